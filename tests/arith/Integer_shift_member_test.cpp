// The 500 shift members, left and right, unsigned and signed, called directly and run on the
// simulator over counts at and past every width, with operands and destinations in every
// place; the refused bit operands; and the tables themselves.

#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Integer_shift_left.h"
#include "compiler/arith/Integer_shift_right.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Member_matrix.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace {

// One table of shift members with what the tests need to judge it: the name prefix, the operation
// to reckon by and the text of its refusal.
struct Family {
    const char* operation;
    // A view only: the rows belong to the table behind it, which must outlive the Family.
    std::span<const Shift_row> rows;
    Member_operation shift;
    // Set for SSHR alone; SSHL goes without it although its members are signed too.
    bool arithmetic;
    const char* refusal;
};

std::vector<Family> families() {
    return {
        {"SHL", integer_shift_left_rows(), Member_operation::shift_left, false,
         "*** Unsupported Shift Left operation! ***"},
        {"SSHL", signed_integer_shift_left_rows(), Member_operation::shift_left, false,
         "*** Unsupported Shift Left operation! ***"},
        {"SHR", integer_shift_right_rows(), Member_operation::shift_right, false,
         "*** Unsupported Shift Right operation! ***"},
        {"SSHR", signed_integer_shift_right_rows(), Member_operation::shift_right, true,
         "*** Unsupported Shift Right operation! ***"},
    };
}

// The refused members: a bit value, and a bit count except a byte or word shifted into a
// dword (left; right only the signed word).
bool refused(std::string_view name) {
    // The kinds come from the name alone, never from the row, so the table test can hold a row's
    // error field against this rule independently.
    const Member_kinds k = kinds_of(name);
    if (k.left == "BI") return true;
    if (k.right != "BI") return false;
    // SHL__BT__BI__DW is served, while SHL__BT__BI__WD and SHL__DW__BI__DW are refused. Both
    // prefixes are tested because the signed one begins with an extra S.
    if (name.substr(0, 3) == "SHL" || name.substr(0, 4) == "SSHL")
        return k.dest != "DW" || (k.left != "BT" && k.left != "WD");
    // Leaves a single served member here, SSHR__WD__BI__DW; every SHR member with a bit count is
    // refused.
    return !(name.substr(0, 4) == "SSHR" && k.left == "WD" && k.dest == "DW");
}

// ---- The tables ----

TEST(ShiftTables, FollowTheMemberSetEachNameOnce) {
    register_generator_members();
    for (const Family& family : families()) {
        // Stops the test on a wrong size, since the loop below uses the same index into the member
        // set.
        ASSERT_EQ(family.rows.size(), integer_member_count) << family.operation;
        std::map<std::string_view, const Shift_row*> by_name;
        std::size_t errors = 0;
        for (std::size_t i = 0; i < family.rows.size(); ++i) {
            const Shift_row& row = family.rows[i];
            EXPECT_EQ(row.name,
                      std::string(family.operation) + "__" + std::string(integer_member_set()[i]));
            // A repeated name would overwrite its earlier entry and show up as a map smaller than
            // the table.
            by_name[row.name] = &row;
            EXPECT_EQ(row.error != 0, refused(row.name)) << row.name;
            errors += row.error != 0;
        }
        EXPECT_EQ(by_name.size(), integer_member_count) << family.operation;
        // Of 5 * 5 * 5 kinds, a bit value accounts for 25 refusals and a bit count with one of the
        // other four values for 4 * 5 = 20, so 45. SHL and SSHL each serve two of these, leaving
        // 43, and SSHR serves one, leaving 44.
        EXPECT_EQ(errors, std::string(family.operation) == "SSHR"  ? 44u
                          : std::string(family.operation) == "SHR" ? 45u
                                                                   : 43u);
        // A second pass, because a row may forward to a later one and the map must be complete
        // before chains are followed.
        for (const Shift_row& row : family.rows) {
            EXPECT_TRUE(member_registered(row.name)) << row.name;
            // A row has exactly one of a shape, a forward or an error; two at once, or none, would
            // leave its meaning open.
            const int ways = (row.shape != nullptr) + !row.forward_to.empty() + (row.error != 0);
            EXPECT_EQ(ways, 1) << row.name;
            // Starting with the row's own name also catches a row that forwards to itself. The
            // assertions end the test at an unknown name, before the lookup could yield a null
            // pointer, and at a repeated one, where the loop would otherwise run forever. The map
            // holds one family, so a forward into another fails too.
            std::set<std::string_view> seen{row.name};
            for (const Shift_row* at = &row; !at->forward_to.empty();) {
                ASSERT_TRUE(by_name.count(at->forward_to)) << row.name;
                ASSERT_TRUE(seen.insert(at->forward_to).second) << "cycle through " << row.name;
                at = by_name[at->forward_to];
            }
        }
    }
}

TEST(ShiftTables, TheDispatcherReachesThemForCodes10_28_11And29) {
    register_generator_members();
    using K = Operand_kind;
    for (const auto& [code, prefix] : {std::pair{10, "SHL__"}, std::pair{28, "SSHL__"},
                                       std::pair{11, "SHR__"}, std::pair{29, "SSHR__"}})
        for (K l : {K::B, K::C, K::T, K::W, K::D})
            for (K r : {K::B, K::C, K::T, K::W, K::D})
                for (K d : {K::A, K::B, K::T, K::W, K::D}) {
                    const Binary_outcome outcome = resolve_binary_operation({l, r, d}, code);
                    // A match at position 0 is a prefix test, so an SSHL member does not pass for
                    // SHL.
                    EXPECT_EQ(outcome.member.rfind(prefix, 0), 0u) << outcome.member;
                    EXPECT_TRUE(member_registered(outcome.member)) << outcome.member;
                }
}

TEST(ShiftErrors, ABitOperandIsRefusedOnceInPassThreeAndWritesNothing) {
    for (const Family& family : families())
        for (const Shift_row& row : family.rows) {
            if (row.error == 0) continue;
            const Member_kinds k = kinds_of(row.name);
            // Operand texts follow the kinds in the name: a constant gets a number, and a WR
            // destination gets no variable name.
            expect_refused_in_pass_3(std::string(row.name), k.left == "NM" ? "3" : "WV", 1,
                                     k.right == "NM" ? "3" : "B1", 2, k.dest == "WR" ? "" : "DV",
                                     family.refusal);
        }
}

// ---- The members run ----

// The values a grid takes: counts at and past every width and the loop's signed word; as
// values, constants over 16 bits and negative patterns too. The placements other than RAM
// take fewer of them: what they try is the places, not the counts.
struct Grid_values {
    // The constants go to member_grid through the family; the counts replace the right operand's
    // values and the last three lists the left operand's.
    std::vector<std::string> constants, few_constants;
    std::vector<std::string> byte_counts, word_counts, dword_counts;
    std::vector<std::string> bytes, words, dwords;
};

// Counts such as 256 and 65536 have a zero low byte or low word, so code that looked at only that
// part would shift by 0 instead of past the width. The lists for byte and word values are empty,
// and grids_for passes them on that way.
const Grid_values all_values = {
    .constants = {"0",   "1",     "2",     "7",     "8",          "9",          "15",        "16",
                  "17",  "23",    "24",    "25",    "31",         "32",         "33",        "255",
                  "256", "32768", "32769", "70000", "2147483648", "4294934528", "4294967295"},
    .few_constants = {"0", "1", "31", "32", "33", "255", "2147483648", "4294967295"},
    .byte_counts = {"0", "1", "7", "8", "9", "15", "16", "17", "31", "32", "33", "255"},
    .word_counts = {"0", "1", "8", "15", "16", "17", "31", "32", "33", "255", "256", "32768",
                    "32769", "65535"},
    .dword_counts = {"0", "1", "16", "31", "32", "33", "256", "65536", "4294967295"},
    .bytes = {},
    .words = {},
    .dwords = {"0", "1", "255", "32768", "65535", "2147483648", "2147483649", "4294967295"},
};

const Grid_values few_values = {
    .constants = {"0", "1", "8", "16", "17", "24", "70000"},
    .few_constants = {"1", "33", "4294967295"},
    .byte_counts = {"0", "1", "8", "15", "16", "31", "32", "255"},
    .word_counts = {"0", "1", "16", "17", "32", "256", "32769"},
    .dword_counts = {"0", "17", "32", "65536", "4294967295"},
    .bytes = {"1", "128", "255"},
    .words = {"1", "255", "32768", "65535"},
    .dwords = {"1", "32768", "2147483649", "4294967295"},
};

// Builds a grid for each served row and each setup that member_grid accepts, then puts this file's
// value lists in place of the ones it chose. Refused rows are left out, since they have no result
// to compare.
std::vector<Member_grid> grids_for(const Family& family, const std::vector<Member_setup>& setups,
                                   const Grid_values& g) {
    const Member_family reading = {family.shift, family.arithmetic, g.constants, g.few_constants};
    std::vector<Member_grid> grids;
    for (const Shift_row& row : family.rows) {
        if (row.error != 0) continue;
        const Member_kinds k = kinds_of(row.name);
        for (const Member_setup& s : setups) {
            Member_grid grid;
            if (!member_grid(row.name, s, reading, grid)) continue;
            // A bit count falls through to the empty list; constants never get here, as the two
            // conditions below keep the lists member_grid gave them.
            const auto values = [&](const std::string& kind, bool count) {
                if (kind == "BT") return count ? g.byte_counts : g.bytes;
                if (kind == "WD") return count ? g.word_counts : g.words;
                if (kind == "DW") return count ? g.dword_counts : g.dwords;
                return std::vector<std::string>{};
            };
            if (k.left != "NM") grid.values[0] = values(k.left, false);
            // With one variable as both operands there is no separate count to set, so the left
            // operand's values serve as counts too.
            if (!s.same && k.right != "NM") grid.values[1] = values(k.right, true);
            grids.push_back(std::move(grid));
        }
    }
    return grids;
}

// Runs the four families one after another, with the shorter lists unless the caller passes
// others.
void run_all(const std::vector<Member_setup>& setups, const Grid_values& g = few_values) {
    for (const Family& family : families()) run_member_grids(grids_for(family, setups, g));
}

TEST(ShiftMembers, OperandsAndDestinationInRam) {
    run_all({{"RAM"}}, all_values);
}

TEST(ShiftMembers, SignedOperandsInRam) {
    Member_setup s{"declared signed"};
    s.declared_signed = true;
    run_all({s}, all_values);
}

TEST(ShiftMembers, OperandsAndDestinationInWRegisters) {
    run_all(member_placements().registers);
}

TEST(ShiftMembers, OperandsInW0AndW1WithEachOtherOrFar) {
    run_all(member_placements().w0_and_w1);
}

TEST(ShiftMembers, DestinationW0) {
    run_all(member_placements().w0_destination);
}

TEST(ShiftMembers, FarOperandsAndDestinations) {
    run_all(member_placements().far);
}

TEST(ShiftMembers, OperandsAndDestinationThroughAPointer) {
    run_all(member_placements().pointer);
}

// Bit values are refused, so the bits that can be placed here are destinations and the counts of
// five members: two each in SHL and SSHL, one in SSHR.
TEST(ShiftMembers, BitsAtOtherPositions) {
    run_all(member_placements().bit_positions);
}

TEST(ShiftMembers, DestinationIsTheLeftOperand) {
    run_all(member_placements().in_place);
}

TEST(ShiftMembers, AnOperandByItself) {
    run_all(member_placements().with_itself);
}

} // namespace
