// The 250 digit and reversal members called directly and run on the simulator with the
// library's own routines behind their calls, over values and counts at the routines' edges
// with operands and destinations in every place; and the tables themselves.

#include "compiler/arith/Digit_and_reverse.h"
#include "compiler/arith/Integer_member_set.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/library/Integer_routines.h"
#include "compiler/shell/State_creation.h"
#include "support/Member_matrix.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace {

// An operation's name prefix with a view of its rows. The view owns nothing, so whatever holds the
// rows must outlive the Family.
struct Family {
    const char* operation;
    std::span<const Routine_row> rows;
};

const Family families[] = {{"DIG", integer_dig_rows()}, {"REV", integer_reversebits_rows()}};

// ---- The tables ----

TEST(DigitAndReverseTables, FollowTheMemberSetEachNameOnce) {
    // The registry has to be filled before member_registered is asked about any row below.
    register_generator_members();
    for (const Family& family : families) {
        // Fatal on a mismatch, because the loop below indexes the member set with the row's
        // position.
        ASSERT_EQ(family.rows.size(), integer_member_count) << family.operation;
        std::map<std::string_view, const Routine_row*> by_name;
        for (std::size_t i = 0; i < family.rows.size(); ++i) {
            // Checks order as well as spelling: row i must be the operation, two underscores and
            // entry i of the member set.
            EXPECT_EQ(family.rows[i].name,
                      std::string(family.operation) + "__" + std::string(integer_member_set()[i]));
            // A repeated name would overwrite its earlier entry and leave the map smaller than the
            // table, which the size check after the loop catches.
            by_name[family.rows[i].name] = &family.rows[i];
        }
        EXPECT_EQ(by_name.size(), integer_member_count) << family.operation;
        for (const Routine_row& row : family.rows) {
            EXPECT_TRUE(member_registered(row.name)) << row.name;
            // Holds in both directions: a forwarder must name a target, and a row of another form
            // must not.
            EXPECT_EQ(row.form == Routine_form::forward, !row.forward_to.empty()) << row.name;
            if (row.form != Routine_form::forward) continue;
            // A forwarder runs a member of the 16-bit routine with a word in the dword's place.
            ASSERT_TRUE(by_name.count(row.forward_to)) << row.name;
            // A narrow target also means that forwarding ends after one step, so chains and cycles
            // are ruled out. The ASSERT before it matters, as operator[] on a missing name would
            // insert a null pointer.
            EXPECT_EQ(by_name[row.forward_to]->form, Routine_form::narrow) << row.name;
        }
    }
}

TEST(DigitAndReverseTables, FormsByMember) {
    const auto count = [](std::span<const Routine_row> rows, Routine_form form) {
        return std::count_if(rows.begin(), rows.end(),
                             [form](const Routine_row& r) { return r.form == form; });
    };
    const std::span<const Routine_row> dig = integer_dig_rows(), rev = integer_reversebits_rows();
    // Each family's four counts add up to its 125 members: 80 + 4 + 3 + 38 for the digit and 80 +
    // 27 + 17 + 1 for the reversal. A row that changes form therefore upsets two of them.
    EXPECT_EQ(count(dig, Routine_form::narrow), 80);
    EXPECT_EQ(count(dig, Routine_form::wide), 4);
    EXPECT_EQ(count(dig, Routine_form::forward), 3);
    EXPECT_EQ(count(dig, Routine_form::refused), 38);
    EXPECT_EQ(count(rev, Routine_form::narrow), 80);
    EXPECT_EQ(count(rev, Routine_form::wide), 27);
    EXPECT_EQ(count(rev, Routine_form::forward), 17);
    EXPECT_EQ(count(rev, Routine_form::refused), 1);
    // Both families fit in one map because their prefixes keep the names apart.
    std::map<std::string_view, const Routine_row*> by_name;
    for (const Family& family : families)
        for (const Routine_row& row : family.rows) by_name[row.name] = &row;
    // Samples where the form turns on a single kind: with a dword value and a byte count, the
    // digit is wide into a word but refused into a dword. The totals above would miss two rows
    // that swapped forms.
    const struct {
        const char* name;
        Routine_form form;
        const char* forward_to;
    } rows[] = {
        {"DIG__DW__BT__WD", Routine_form::wide, ""},
        {"DIG__DW__BT__DW", Routine_form::refused, ""},
        {"DIG__BT__DW__WD", Routine_form::forward, "DIG__BT__WD__WD"},
        {"DIG__BT__DW__BT", Routine_form::refused, ""},
        {"DIG__NM__NM__DW", Routine_form::narrow, ""},
        {"REV__BT__DW__DW", Routine_form::wide, ""},
        {"REV__DW__BT__WD", Routine_form::forward, "REV__WD__BT__WD"},
        {"REV__DW__BT__DW", Routine_form::wide, ""},
        {"REV__BI__DW__WR", Routine_form::forward, "REV__BI__WD__WR"},
        {"REV__BI__DW__DW", Routine_form::refused, ""},
        {"REV__NM__DW__WR", Routine_form::wide, ""},
        {"REV__NM__DW__WD", Routine_form::forward, "REV__NM__WD__WD"},
    };
    for (const auto& r : rows) {
        // Stops at a missing name, since the lookups below would otherwise go through a null
        // pointer.
        ASSERT_TRUE(by_name.count(r.name)) << r.name;
        EXPECT_EQ(by_name[r.name]->form, r.form) << r.name;
        EXPECT_EQ(by_name[r.name]->forward_to, r.forward_to) << r.name;
    }
}

TEST(DigitAndReverseTables, TheDispatcherReachesThemForCodes18And17) {
    register_generator_members();
    using K = Operand_kind;
    // Five left kinds, five right kinds and five destinations make 125 combinations for each code.
    for (const auto& [code, prefix] : {std::pair{18, "DIG__"}, std::pair{17, "REV__"}})
        for (K l : {K::B, K::C, K::T, K::W, K::D})
            for (K r : {K::B, K::C, K::T, K::W, K::D})
                for (K d : {K::A, K::B, K::T, K::W, K::D}) {
                    const Binary_outcome outcome = resolve_binary_operation({l, r, d}, code);
                    // With start position 0, rfind can match only at the beginning, so 0 means
                    // that the name starts with the prefix and anything else is npos.
                    EXPECT_EQ(outcome.member.rfind(prefix, 0), 0u) << outcome.member;
                    EXPECT_TRUE(member_registered(outcome.member)) << outcome.member;
                }
}

// ---- The members run ----

// Values at the edges of the decimal positions and of 16 and 32 bits; counts at the digits'
// end, at and past each width, and a count's low byte (256, 261).
struct Operand_values {
    // One list for each of the letters NM, BT, WD and DW, in that order; the tables below rely on
    // it, as they are filled by position. Bits have no list.
    std::vector<std::string> constant, byte, word, dword;
};

const Operand_values digit_values = {
    {"0", "9", "10", "12345", "65535", "70000", "123456", "2147483648", "4294967295"},
    {"0", "9", "10", "200", "255"},
    {"0", "10", "12345", "65535"},
    {"0", "10", "65535", "70000", "123456", "4294967295"},
};
// Counts above 255 test that the low byte alone is used: 256 and 65792 act as 0, 260 as 4, and
// 4294967041 as 1.
const Operand_values digit_counts = {
    {"0", "1", "2", "3", "4", "5", "9", "10", "255", "256"},
    {"0", "1", "4", "5", "9", "255"},
    {"0", "4", "9", "256", "260"},
    {"0", "4", "9", "65792", "4294967041"},
};
// The value 1 shows where a bit lands: a count of 17 takes it to 32768 in 16 bits, and 33 takes it
// to 2147483648 in 32 bits.
const Operand_values reversal_values = {
    {"1", "40961", "70000", "4294967295"},
    {"1", "129", "255"},
    {"1", "32769", "42435"},
    {"1", "2147483649", "2768506625", "4294967295"},
};
// 17 and 33 reverse the whole of 16 and 32 bits, and 18 and 34 go one round further. 261 acts as
// 5, 65569 as 33 and 4294967041 as 1.
const Operand_values reversal_counts = {
    {"0", "1", "2", "5", "16", "17", "18", "32", "33", "34", "255", "261"},
    {"0", "1", "2", "9", "17", "18", "33", "34", "255"},
    {"0", "1", "5", "17", "33", "256", "261"},
    {"0", "17", "33", "65569", "4294967041"},
};

// Fewer where the placement, not the value, is under test.
const Operand_values few_digit_values = {
    {"12345", "123456"}, {"9", "200"}, {"12345", "65535"}, {"123456", "4294967295"}};
// Even the short lists keep a wide count with something above its low byte: 260 acts as 4 and
// 65792 as 0.
const Operand_values few_digit_counts = {{"0", "2"}, {"1", "4"}, {"1", "260"}, {"2", "65792"}};
const Operand_values few_reversal_values = {
    {"40961", "70000"}, {"1", "129"}, {"1", "42435"}, {"1", "2768506625"}};
const Operand_values few_reversal_counts = {
    {"5", "33"}, {"5", "33"}, {"17", "261"}, {"33", "65569"}};

const std::vector<std::string>& values_of(const Operand_values& values, std::string_view kind) {
    // Static, because the function returns a reference and the empty list must outlive the call.
    // An empty result tells the caller that the kind, such as a bit, has no list here.
    static const std::vector<std::string> none;
    return kind == "NM"   ? values.constant
           : kind == "BT" ? values.byte
           : kind == "WD" ? values.word
           : kind == "DW" ? values.dword
                          : none;
}

// The library's routines, their texts behind the calls.
std::vector<Host_routine> library_routines() {
    // Each entry pairs the label that a call names with the function that writes the routine's
    // text.
    return {{"_dig__16_", {}, write_dig16_routine},
            {"_dig__32_", {}, write_dig32_routine},
            {"__unsigned__divide32_", {}, write_unsigned_divide32_routine},
            {"_revbits__16", {}, write_revbits16_routine},
            {"_revbits__32", {}, write_revbits32_routine}};
}

// The grids of one family's members that the setup applies to; a forwarder reads its dword
// as the member it runs does.
std::vector<Member_grid> grids_for(const Family& family, const std::vector<Member_setup>& setups,
                                   bool few) {
    const bool is_digit = std::string_view(family.operation) == "DIG";
    std::vector<Member_grid> grids;
    for (const Routine_row& row : family.rows) {
        // A refused member has no result to compare; its form is checked in the table tests.
        if (row.form == Routine_form::refused) continue;
        Member_family reference;
        reference.operation = is_digit ? Member_operation::digit : Member_operation::reversal;
        // A forwarder's own form is not wide, so its expected result is the 16-bit one, in
        // agreement with the narrow target that the table test demands.
        reference.wide = row.form == Routine_form::wide;
        const Member_kinds k = kinds_of(row.name);
        for (const Member_setup& s : setups) {
            Member_grid grid;
            // False means that this placement does not suit the member's operand kinds, and the
            // pair is skipped without a failure.
            if (!member_grid(row.name, s, reference, grid)) continue;
            grid.routines = library_routines();
            // The value's and the count's own lists, unless the setup names one operand twice.
            if (!s.same) {
                // With one operand named twice, value and count are the same variable and cannot
                // take separate lists, so the grid keeps the values it already has.
                const Operand_values& values = is_digit
                                                   ? (few ? few_digit_values : digit_values)
                                                   : (few ? few_reversal_values : reversal_values);
                const Operand_values& counts = is_digit
                                                   ? (few ? few_digit_counts : digit_counts)
                                                   : (few ? few_reversal_counts : reversal_counts);
                const std::vector<std::string>& value = values_of(values, k.left);
                const std::vector<std::string>& count = values_of(counts, k.right);
                // An empty list leaves the grid's own values in place; clearing them would leave a
                // bit operand with nothing to run.
                if (!value.empty()) grid.values[0] = value;
                if (!count.empty()) grid.values[1] = count;
            }
            grids.push_back(std::move(grid));
        }
    }
    return grids;
}

// The short lists are the default because the placements multiply the runs; the plain RAM test
// asks for the full ones.
void run_both(const std::vector<Member_setup>& setups, bool few = true) {
    for (const Family& family : families) run_member_grids(grids_for(family, setups, few));
}

// The members whose value is a byte or a word, which widen by their declared type.
Family narrow_values(const Family& family, std::vector<Routine_row>& rows) {
    // The selected rows go into the caller's vector, and the Family returned is a view of it. The
    // vector must stay alive and unchanged while that Family is in use.
    for (const Routine_row& row : family.rows) {
        const std::string left = kinds_of(row.name).left;
        if (left == "BT" || left == "WD") rows.push_back(row);
    }
    return {family.operation, rows};
}

TEST(DigitAndReverseMembers, OperandsAndDestinationInRam) {
    // The one run with the full lists, so the arithmetic edges are covered here and the later
    // tests vary the placement.
    run_both({{"RAM"}}, false);
}

TEST(DigitAndReverseMembers, SignedBytesAndWordsWidenWithTheirSign) {
    Member_setup s{"declared signed"};
    // 200 in a signed byte is -56 and widens to 65480, whose digit 1 is 8; widened without the
    // sign, digit 1 of 200 would be 0.
    s.declared_signed = true;
    for (const Family& family : families) {
        // Declared inside the loop so that each family starts with an empty vector, and outside
        // the call so that the view into it holds until the grids are built.
        std::vector<Routine_row> rows;
        run_member_grids(grids_for(narrow_values(family, rows), {s}, true));
    }
}

TEST(DigitAndReverseMembers, OperandsAndDestinationInWRegisters) {
    run_both(member_placements().registers);
}

TEST(DigitAndReverseMembers, OperandsInW0AndW1WithEachOtherOrFar) {
    run_both(member_placements().w0_and_w1);
}

TEST(DigitAndReverseMembers, DestinationW0) {
    run_both(member_placements().w0_destination);
}

TEST(DigitAndReverseMembers, FarOperandsAndDestinations) {
    run_both(member_placements().far);
}

TEST(DigitAndReverseMembers, OperandsAndDestinationThroughAPointer) {
    run_both(member_placements().pointer);
}

TEST(DigitAndReverseMembers, BitsAtOtherPositions) {
    run_both(member_placements().bit_positions);
}

TEST(DigitAndReverseMembers, DestinationIsTheLeftOperand) {
    // The result goes where the value came from, so a member that stored part of it before reading
    // the whole value would fail here.
    run_both(member_placements().in_place);
}

TEST(DigitAndReverseMembers, AnOperandByItself) {
    // One variable serves as value and count, so the value's low byte is also the count: 9 asks
    // for digit 9 of 9, which is 0.
    run_both(member_placements().with_itself);
}

} // namespace
