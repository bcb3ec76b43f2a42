// X = A << B and X = A >> B through the whole compiler onto the simulator: every pair of
// operand kinds into every integer destination, the signed shifts where a signed variable
// makes the expression signed, the destination as its own left operand, and two loops in
// one program.

#include "support/Compile_and_run.h"
#include "support/Member_matrix.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool is_signed_kind(Kind kind) {
    return kind == Kind::sbyte || kind == Kind::sword || kind == Kind::sdword;
}

// The member kind letters of an operand or destination kind.
std::string letters(Kind kind) {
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

// The member the dispatcher reaches, and its result for the operands' values.
Reference shift_of(bool left, Kind l, Kind r, Kind dest) {
    const bool signed_expression = is_signed_kind(l) || is_signed_kind(r);
    const std::string member = std::string(signed_expression ? "S" : "") +
                               (left ? "SHL__" : "SHR__") + letters(l) + "__" + letters(r) + "__" +
                               letters(dest);
    return [member, l](const Operands& v) -> std::int64_t {
        const auto raw = [](const Value& x) {
            return static_cast<std::uint64_t>(x.v) & 0xFFFFFFFF;
        };
        return static_cast<std::int64_t>(
            shift_result(member, {raw(v[0]), raw(v[1]), is_signed_kind(l)}));
    };
}

const std::vector<std::string> byte_values = {"1", "128", "255"};
const std::vector<std::string> word_values = {"1", "32768", "65535"};
const std::vector<std::string> dword_values = {"1", "65535", "2147483648", "4294967295"};
const std::vector<std::string> constant_values = {"1", "255", "32768", "70000", "4294967295"};
const std::vector<std::string> byte_counts = {"0", "1", "8", "15", "16", "31", "32", "255"};
const std::vector<std::string> word_counts = {"0", "1", "17", "33", "256", "32769"};
const std::vector<std::string> dword_counts = {"0", "9", "65536", "4294967295"};
const std::vector<std::string> constant_counts = {"0",  "1",  "7",  "8",  "15", "16",
                                                  "17", "24", "31", "32", "256"};

std::vector<std::string> values_of(Kind kind, bool count) {
    const std::string k = letters(kind);
    if (kind == Kind::bit) return {"0", "1"};
    if (k == "BT") return count ? byte_counts : byte_values;
    if (k == "WD") return count ? word_counts : word_values;
    if (k == "DW") return count ? dword_counts : dword_values;
    return count ? constant_counts : constant_values;
}

// A bit count is served by a byte or word shifted left into a dword and a signed word
// shifted right into one.
bool bit_count_served(bool left, Kind l, Kind dest) {
    const std::string k = letters(l);
    if (letters(dest) != "DW") return false;
    return left ? k == "BT" || k == "WD" : l == Kind::sword;
}

const Kind values[] = {Kind::byte,   Kind::sbyte,    Kind::word, Kind::sword, Kind::dword,
                       Kind::sdword, Kind::constant, Kind::wreg, Kind::dwreg};
const Kind counts[] = {Kind::byte, Kind::word, Kind::dword, Kind::constant, Kind::wreg, Kind::bit};

std::vector<Grid> shifts_into(Kind dest, bool left, bool in_place) {
    std::vector<Grid> grids;
    for (Kind l : values) {
        if (in_place && l != dest) continue;
        for (Kind r : counts) {
            if (l == Kind::constant && r == Kind::constant) continue;
            if (is_register_kind(l) && is_register_kind(r)) continue;
            if (r == Kind::bit && !bit_count_served(left, l, dest)) continue;
            grids.push_back({dest,
                             left ? "{L} << {R}" : "{L} >> {R}",
                             {l, r},
                             shift_of(left, l, r, dest),
                             in_place,
                             false,
                             {values_of(l, false), values_of(r, true)}});
        }
    }
    return grids;
}

std::string test_name(const ::testing::TestParamInfo<Kind>& info) {
    std::string name = kind_name(info.param);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

class ShiftStatements : public ::testing::TestWithParam<Kind> {};

TEST_P(ShiftStatements, LeftEveryPairOfOperandKinds) {
    run_grids(shifts_into(GetParam(), true, false));
}

TEST_P(ShiftStatements, RightEveryPairOfOperandKinds) {
    run_grids(shifts_into(GetParam(), false, false));
}

INSTANTIATE_TEST_SUITE_P(Destinations, ShiftStatements,
                         ::testing::Values(Kind::byte, Kind::word, Kind::dword, Kind::bit,
                                           Kind::wreg, Kind::dwreg),
                         test_name);

TEST(ShiftStatementsInPlace, TheDestinationAsItsLeftOperand) {
    std::vector<Grid> grids;
    for (Kind dest : {Kind::byte, Kind::sbyte, Kind::word, Kind::sword, Kind::dword, Kind::sdword})
        for (const bool left : {true, false})
            for (Grid& grid : shifts_into(dest, left, true)) grids.push_back(std::move(grid));
    run_grids(grids);
}

// Two counted loops in one program, each with its own local labels, and a signed value into
// a dword keeping its sign.
TEST(ShiftProgram, TwoLoopsAndASignedValue) {
    const Compiled_run run =
        compile_and_run({"    Dim Nb As Byte", "    Dim Minus As SByte", "    Dim Nw As Word",
                         "    Dim Da As Dword", "    Dim Db As Dword", "    Dim Sd As SDword",
                         "    Nb = 5", "    Minus = -1", "    Nw = 40000", "    Da = Nw << Nb",
                         "    Db = Da >> Nb", "    Sd = Minus << 1", "    Stop"},
                        "24FJ64GA002");
    ASSERT_TRUE(run.built && run.errors.empty()) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    const auto dword_at = [&](const std::string& name) {
        return run.state().ram_word(name) | std::uint32_t{run.state().ram_word(name + "HH")} << 16;
    };
    EXPECT_EQ(dword_at("Da"), 40000u << 5);
    EXPECT_EQ(dword_at("Db"), 40000u);
    EXPECT_EQ(dword_at("Sd"), 0xFFFFFFFEu);
}

} // namespace
