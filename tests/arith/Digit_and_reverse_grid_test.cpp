// X = A ? N and X = A @ N through the whole compiler onto the simulator: every pair of
// operand kinds that a member serves, into every integer destination and in place, with the
// library's routines behind the calls; the routines written once; and the refused pairs
// reported at their line.

#include "compiler/arith/Digit_and_reverse.h"
#include "support/Compile_fixture.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The member's kind letters of a statement operand.
std::string member_kind(Kind kind) {
    // Signedness and place are dropped here: a signed word, an unsigned word and a 16-bit register
    // share the letters WD. Constants, the negative ones included, have no case of their own and
    // take NM from the default.
    switch (kind) {
    case Kind::byte:
    case Kind::sbyte:
        return "BT";
    case Kind::word:
    case Kind::sword:
    case Kind::wreg:
        return "WD";
    case Kind::dword:
    case Kind::sdword:
    case Kind::dwreg:
        return "DW";
    case Kind::bit:
        return "BI";
    default:
        return "NM";
    }
}

// Answers through member_kind's default, so a kind added without its own case there would count as
// a constant here.
bool is_constant_kind(Kind kind) {
    return member_kind(kind) == "NM";
}

// One operator under test: the symbol goes into the source statement, the operation starts the
// member's name, and rows is a view of the library's table, not a copy.
struct Operator {
    const char* symbol;
    const char* operation;
    std::span<const Routine_row> rows;
};

const Operator digit{"?", "DIG", integer_dig_rows()};
const Operator reversal{"@", "REV", integer_reversebits_rows()};

// The row that does the work: a forwarder's target.
const Routine_row* working_row(const Operator& op, const std::string& name) {
    // A linear search by full name. The pointer it returns goes into the operator's own table, so
    // it stays usable after the lambda ends.
    const auto find = [&](std::string_view n) -> const Routine_row* {
        for (const Routine_row& row : op.rows)
            if (row.name == n) return &row;
        return nullptr;
    };
    // Follows forward_to until a row does its own work. An unknown name, or a target that is not
    // in the table, ends the walk with null; a cycle of forwarders would never end.
    const Routine_row* row = find(name);
    while (row != nullptr && row->form == Routine_form::forward) row = find(row->forward_to);
    return row;
}

// Counts digits from zero at the right: for 12345 and n = 2 the divisions leave 1234, then 123,
// and the result is 3. Past the last digit the value is 0, which also ends the loop early for a
// count such as 255.
std::uint64_t decimal_digit(std::uint64_t value, std::uint64_t n) {
    for (std::uint64_t k = 0; k < n && value != 0; ++k) value /= 10;
    return value % 10;
}

// n - 1 rounds; past the width each round shifts in the 1 the count's decrement leaves.
std::uint64_t reversed_bits(std::uint64_t value, std::uint64_t n, unsigned width) {
    // Without the mask, rounds past the width would keep bits that the routine's 16-bit or 32-bit
    // result has no room for.
    const std::uint64_t mask = width == 32 ? 0xFFFFFFFF : 0xFFFF;
    std::uint64_t result = 0;
    // Counts 0 and 1 run no round and give 0. With value 1 and width 16, n = 5 gives 8, n = 17
    // gives 32768, the full reversal, and n = 18 pushes that bit out and brings in a 1, giving 1.
    for (std::uint64_t k = 1; k < n; ++k) {
        result = ((result << 1) | (value & 1)) & mask;
        // The 1 enters at the top bit and needs width - 1 further shifts to reach bit 0, so it
        // first shows in the result in round width + 1.
        value = (value >> 1) | (1ull << (width - 1));
    }
    return result;
}

// The value as the routine gets it: 16 bits, or 32 in a wide member and for the digit of a
// constant outside -32768 to 65535 (as a signed 32-bit number); a byte or word by its
// declared sign.
Reference result_of(const Operator& op, Kind left, bool wide) {
    // Compares the text through a string_view, since comparing two char pointers would compare
    // addresses. The returned lambda captures this flag, the kind and the width by value and keeps
    // no reference to op.
    const bool is_digit = std::string_view(op.operation) == "DIG";
    return [=](const Operands& v) -> std::int64_t {
        // A fresh copy for each call: a constant may widen one calculation without changing the
        // next one made with the same lambda.
        bool wide_value = wide;
        // Constants reach the members as signed 32-bit numbers: 4294967295 is -1.
        const std::int64_t k = static_cast<std::int32_t>(static_cast<std::uint32_t>(v[0].v));
        // 70000 has to widen, or the mask below would cut it to 4464 and digit 4 would be 0
        // instead of 7. 4294967295 reads as -1, which is in range, so it stays narrow and becomes
        // 65535.
        if (is_digit && is_constant_kind(left) && (k < -32768 || k > 65535)) wide_value = true;
        const std::uint64_t value =
            static_cast<std::uint64_t>(v[0].v) & (wide_value ? 0xFFFFFFFF : 0xFFFF);
        // The count is its low byte whatever its type: 256 counts as 0, 260 as 4, 261 as 5 and
        // 65569 as 33.
        const std::uint64_t n = static_cast<std::uint64_t>(v[1].v) & 0xFF;
        return static_cast<std::int64_t>(is_digit ? decimal_digit(value, n)
                                                  : reversed_bits(value, n, wide_value ? 32 : 16));
    };
}

// Values at the decimal and bit widths' edges, counts at the digits' end and around the
// widths; a byte in a signed variable reads as negative.
std::vector<std::string> values_of(const Operator& op, Kind kind, bool count) {
    const bool is_digit = std::string_view(op.operation) == "DIG";
    const std::string k = member_kind(kind);
    // Bits and negative constants are settled before the letters are looked at: BI has no list
    // below, and a negative constant would otherwise take the NM list.
    if (kind == Kind::bit) return {"0", "1"};
    if (kind == Kind::negative)
        return count ? std::vector<std::string>{"1"}
                     : std::vector<std::string>{"1", "32768", "32769", "70000"};
    if (is_digit && !count) {
        if (k == "NM") return {"0", "9", "65535", "70000", "123456", "2147483648", "4294967295"};
        if (k == "BT") return {"0", "9", "200", "255"};
        if (k == "WD") return {"0", "12345", "65535"};
        return {"0", "70000", "123456", "4294967295"};
    }
    // A 16-bit value has five digits and a 32-bit value ten, so positions 4 and 9 are the last
    // that can be nonzero; 5 and 10 lie just past them. 65792 has a low byte of 0.
    if (is_digit) {
        if (k == "NM") return {"0", "1", "4", "5", "9", "10", "255", "256"};
        if (k == "BT") return {"0", "2", "5", "9", "255"};
        if (k == "WD") return {"0", "4", "260"};
        return {"3", "65792"};
    }
    if (!count) {
        if (k == "NM") return {"1", "40961", "70000", "4294967295"};
        if (k == "BT") return {"1", "129", "255"};
        if (k == "WD") return {"1", "42435", "65535"};
        return {"1", "2768506625", "4294967295"};
    }
    // 17 is the full reversal at 16 bits and 33 at 32 bits; one less stops a round short, and one
    // more shifts in the first extra 1.
    if (k == "NM") return {"0", "1", "5", "16", "17", "18", "33", "34", "261"};
    if (k == "BT") return {"0", "1", "5", "17", "18", "34", "255"};
    if (k == "WD") return {"1", "17", "33", "261"};
    return {"0", "33", "65569"};
}

const Kind value_kinds[] = {Kind::byte,  Kind::sbyte,  Kind::word,     Kind::sword,
                            Kind::dword, Kind::sdword, Kind::constant, Kind::negative,
                            Kind::bit,   Kind::wreg,   Kind::dwreg};
// The signed kinds are left out as counts: the expected result uses a count's low byte alone, and
// sign extension leaves that byte unchanged.
const Kind count_kinds[] = {Kind::byte,     Kind::word, Kind::dword, Kind::constant,
                            Kind::negative, Kind::bit,  Kind::wreg,  Kind::dwreg};

// Every pair a member serves (two constants are the constant evaluator's, two registers
// the harness's one place), into the destination or in place.
std::vector<Grid> statements(const Operator& op, Kind dest, bool in_place) {
    std::vector<Grid> grids;
    for (Kind l : value_kinds) {
        // In place the left operand is the destination variable itself, so its kind must be the
        // destination's; the right operand still runs through its kinds.
        if (in_place && l != dest) continue;
        for (Kind r : count_kinds) {
            if (is_constant_kind(l) && is_constant_kind(r)) continue;
            if (is_register_kind(l) && is_register_kind(r)) continue;
            // A register destination takes up the one register place too, which leaves memory
            // operands, bits and constants for it.
            if (is_register_kind(dest) && (is_register_kind(l) || is_register_kind(r))) continue;
            const std::string d = dest == Kind::bit    ? "BI"
                                  : dest == Kind::wreg ? "WD"
                                                       : member_kind(dest);
            // For a byte value, a constant count and a word destination this builds
            // DIG__BT__NM__WD.
            const std::string name = std::string(op.operation) + "__" + member_kind(l) + "__" +
                                     member_kind(r) + "__" + d;
            const Routine_row* row = working_row(op, name);
            // A pair with no row, or one whose working row is refused, drops out silently here;
            // the refusals have their own test below.
            if (row == nullptr || row->form == Routine_form::refused) continue;
            // The width comes from the working row but the kind from the statement: a dword sent
            // to a narrow member is expected to lose its upper 16 bits.
            grids.push_back({dest,
                             std::string("{L} ") + op.symbol + " {R}",
                             {l, r},
                             result_of(op, l, row->form == Routine_form::wide),
                             in_place,
                             false,
                             {values_of(op, l, false), values_of(op, r, true)}});
        }
    }
    return grids;
}

std::string test_name(const ::testing::TestParamInfo<Kind>& info) {
    // A copy, because the spaces are replaced in place; GoogleTest does not accept a space in a
    // parameter's name.
    std::string name = kind_name(info.param);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

// Two suites, so that a failure names both the operator and the destination kind.
class DigitStatements : public ::testing::TestWithParam<Kind> {};
class ReverseStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(DigitStatements, EveryServedPairOfOperandKinds) {
    run_grids(statements(digit, GetParam(), false));
}

TEST_P(ReverseStatements, EveryServedPairOfOperandKinds) {
    run_grids(statements(reversal, GetParam(), false));
}

INSTANTIATE_TEST_SUITE_P(Destinations, DigitStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::sdword,
                                           Kind::bit, Kind::wreg, Kind::dwreg),
                         test_name);
INSTANTIATE_TEST_SUITE_P(Destinations, ReverseStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::sdword,
                                           Kind::bit, Kind::wreg, Kind::dwreg),
                         test_name);

TEST(DigitAndReverseStatementsInPlace, TheDestinationAsItsValue) {
    std::vector<Grid> grids;
    // Pointers to the two constants avoid copying them. Both operators' grids are gathered first
    // and go through a single run.
    for (const Operator* op : {&digit, &reversal})
        for (Kind dest : {Kind::byte, Kind::sbyte, Kind::word, Kind::dword, Kind::sdword})
            for (Grid& grid : statements(*op, dest, true)) grids.push_back(std::move(grid));
    run_grids(grids);
}

class DigitAndReverseProgram : public Compile_fixture, public ::testing::Test {};

TEST_F(DigitAndReverseProgram, EachRoutineIsWrittenOnceBehindItsCalls) {
    prepare_installed("24FJ64GA002");
    // Each routine is reached by two statements. The word and byte values go to the 16-bit digit
    // routine; the dword and the constant 70000 go to the 32-bit one. The reversals split
    // likewise, the last one going wide with a word value because its count and destination are
    // dwords.
    ASSERT_TRUE(compile({"    Dim Nb As Byte", "    Dim Nw As Word", "    Dim Nd As Dword",
                         "    Nw = Nw ? Nb", "    Nb = Nd ? Nb", "    Nw = Nb ? Nb",
                         "    Nw = 70000 ? Nb", "    Nw = Nw @ 9", "    Nb = Nb @ Nb",
                         "    Nd = Nd @ Nb", "    Nd = Nw @ Nd", "    Stop"}))
        << report_bytes();
    EXPECT_EQ(asm_file_count("call _dig__16_"), 2);
    EXPECT_EQ(asm_file_count("call _dig__32_"), 2);
    EXPECT_EQ(asm_file_count("call _revbits__16"), 2);
    EXPECT_EQ(asm_file_count("call _revbits__32"), 2);
    // The colon makes the text match a routine's label and not the calls to it, so a count of 1
    // means that the body was written once.
    for (const char* label :
         {"_dig__16_:", "_dig__32_:", "__unsigned__divide32_:", "_revbits__16:", "_revbits__32:"})
        EXPECT_EQ(asm_file_count(label), 1) << label;
}

TEST_F(DigitAndReverseProgram, ARefusedPairIsReportedOnceAtItsLine) {
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {"    Nw = Nd ? Nw", "Unsupported Digit operation"},
        {"    Nd = Nt @ Nd", "Unsupported Reverse operation"},
    };
    for (const auto& c : cases) {
        // Prepared anew for each case, since each statement is compiled as a program of its own.
        prepare_installed("24FJ64GA002");
        EXPECT_FALSE(compile({"    Dim Nw As Word", "    Dim Nd As Dword", "    Dim Nt As Bit",
                              c.statement, "    Stop"}));
        const std::string report = report_bytes();
        const std::size_t first = report.find(c.message);
        // Must stop the test when nothing is found: npos + 1 wraps to 0, and the next search would
        // start again from the beginning.
        ASSERT_NE(first, std::string::npos) << report;
        EXPECT_EQ(report.find(c.message, first + 1), std::string::npos) << report;
        EXPECT_NE(report.find("Error at Line [4]"), std::string::npos) << report;
    }
}

} // namespace
