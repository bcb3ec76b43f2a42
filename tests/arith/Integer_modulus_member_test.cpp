// The 250 remainder members, unsigned and signed, called directly and run on the simulator
// over their kinds' edge values with operands and destinations in every place; the constant
// divisor 0; and the tables themselves.

#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Integer_modulus.h"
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

// ---- The tables ----

TEST(ModulusTables, FollowTheMemberSetEachNameOnce) {
    register_generator_members();
    // Both tables go through the same checks; the operation text is the prefix that turns an entry
    // of the member set into a row's name.
    for (const auto& [operation, rows] : {std::pair{"MOD", integer_modulus_rows()},
                                          std::pair{"SMOD", signed_integer_modulus_rows()}}) {
        ASSERT_EQ(rows.size(), integer_member_count) << operation;
        std::set<std::string_view> names;
        std::map<std::string_view, const Modulus_row*> by_name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name,
                      std::string(operation) + "__" + std::string(integer_member_set()[i]));
            names.insert(rows[i].name);
            by_name[rows[i].name] = &rows[i];
        }
        // A set drops duplicates, so its size matches only when no name occurs twice.
        EXPECT_EQ(names.size(), integer_member_count) << operation;
        for (const Modulus_row& row : rows) {
            EXPECT_TRUE(member_registered(row.name)) << row.name;
            // A row has either a shape or a name to forward to, not both and not neither: with a
            // null shape the left side is true, so forward_to must hold a name, and with a shape
            // it must be empty.
            EXPECT_NE(row.shape == nullptr, row.forward_to.empty()) << row.name;
            // Follows the forwarding names until a row has a shape. The row's own name is in the
            // set from the start, so a row that forwards to itself fails at its first step.
            std::set<std::string_view> seen{row.name};
            for (const Modulus_row* at = &row; at->shape == nullptr;) {
                // Ends the test before by_name[] below could insert a null pointer for an unknown
                // name, which the loop condition would then read through.
                ASSERT_TRUE(by_name.count(at->forward_to)) << row.name;
                ASSERT_TRUE(seen.insert(at->forward_to).second) << "cycle through " << row.name;
                at = by_name[at->forward_to];
            }
        }
    }
}

TEST(ModulusTables, TheDispatcherReachesThemForCodes3And24) {
    expect_member_for_every_combination(3, "MOD__");
    expect_member_for_every_combination(24, "SMOD__");
}

// ---- The members run ----

// The divisors at the forms' boundaries: 1, the masks' powers of two, 255/256, the 16-bit
// limits either side, the high-byte masks, and as 32-bit patterns -1, -2, -32768, -2^31.
const std::vector<std::string> divisors = {
    "1",     "2",     "3",          "7",          "8",          "64",         "128",
    "255",   "256",   "4096",       "32767",      "32768",      "65535",      "65536",
    "65537", "70000", "2147483647", "2147483648", "4294934528", "4294967294", "4294967295"};
// Holds 0, which divisors leaves out: the members do not agree on the result for a constant 0, so
// AConstantDivisorZero covers it by member. As 32-bit patterns 4294967289 is -7 and 4294967295 is
// -1.
const std::vector<std::string> few_constants = {"0",     "1",          "7",          "65536",
                                                "70000", "2147483648", "4294967289", "4294967295"};

const Member_family remainder = {Member_operation::remainder, false, divisors, few_constants};
const Member_family signed_remainder = {Member_operation::remainder, true, divisors, few_constants};

// The library's 32-bit division routines, which the members call.
std::vector<Host_routine> division_routines() {
    return {{"__unsigned__divide32_", {}, write_unsigned_divide32_routine},
            {"__signed__divide32_", {}, write_signed_divide32_routine}};
}

// True for a bit divisor when neither the dividend nor the destination is a dword: MOD__WD__BI__WD
// is refused, MOD__WD__BI__DW runs.
bool refused(std::string_view name) {
    const Member_kinds k = kinds_of(name);
    return k.right == "BI" && k.left != "DW" && k.dest != "DW";
}

// Builds one grid for each row and setup that member_grid accepts; where it returns false the pair
// is passed over. Each grid gets both division routines, whether or not its member calls one.
std::vector<Member_grid> grids_for(std::span<const Modulus_row> rows, const Member_family& family,
                                   const std::vector<Member_setup>& setups) {
    std::vector<Member_grid> grids;
    for (const Modulus_row& row : rows) {
        if (refused(row.name)) continue;
        for (const Member_setup& s : setups) {
            Member_grid grid;
            if (!member_grid(row.name, s, family, grid)) continue;
            grid.routines = division_routines();
            grids.push_back(std::move(grid));
        }
    }
    return grids;
}

void run_both(const std::vector<Member_setup>& setups) {
    run_member_grids(grids_for(integer_modulus_rows(), remainder, setups));
    run_member_grids(grids_for(signed_integer_modulus_rows(), signed_remainder, setups));
}

TEST(ModulusMembers, OperandsAndDestinationInRam) {
    const std::vector<Member_grid> grids = grids_for(integer_modulus_rows(), remainder, {{"RAM"}});
    // The 16 are the refused rows: four left kinds (byte, constant, bit, word) by four destination
    // kinds (W0, byte, bit, word). The exact count also shows that member_grid passed over no
    // other row.
    ASSERT_EQ(grids.size(), integer_member_count - 16);
    run_member_grids(grids);
    run_member_grids(grids_for(signed_integer_modulus_rows(), signed_remainder, {{"RAM"}}));
}

TEST(ModulusMembers, SignedOperandsInRam) {
    Member_setup s{"declared signed"};
    s.declared_signed = true;
    run_member_grids(grids_for(signed_integer_modulus_rows(), signed_remainder, {s}));
}

TEST(ModulusMembers, OperandsAndDestinationInWRegisters) {
    run_both(member_placements().registers);
}

// The word divide fills W2, W0 and W1 in turn, so an operand that already lies in W0 or W1 must be
// read before a load overwrites it.
TEST(ModulusMembers, OperandsInW0AndW1WithEachOtherOrFar) {
    run_both(member_placements().w0_and_w1);
}

TEST(ModulusMembers, DestinationW0) {
    run_both(member_placements().w0_destination);
}

TEST(ModulusMembers, FarOperandsAndDestinations) {
    run_both(member_placements().far);
}

TEST(ModulusMembers, OperandsAndDestinationThroughAPointer) {
    run_both(member_placements().pointer);
}

TEST(ModulusMembers, BitsAtOtherPositions) {
    run_both(member_placements().bit_positions);
}

TEST(ModulusMembers, DestinationIsTheLeftOperand) {
    run_both(member_placements().in_place);
}

TEST(ModulusMembers, AnOperandByItself) {
    run_both(member_placements().with_itself);
}

} // namespace
