// The 125 signed division members called directly and run on the simulator over their
// kinds' edge values, in every placement of the member grids: operands in RAM, in W
// registers (W0 and W1 among them), in far RAM and through a pointer; destinations in RAM,
// far RAM, W4 and W0; bits at other positions than 0; operand and destination one variable.
// And the table itself.

#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Signed_integer_divide.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/library/Integer_routines.h"
#include "compiler/shell/State_creation.h"
#include "support/Member_matrix.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using S = Signed_divide_shape;

TEST(SignedDivideTable, FollowsTheMemberSetEachNameOnce) {
    const auto rows = signed_integer_divide_rows();
    ASSERT_EQ(rows.size(), integer_member_count);
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, "SDIV__" + std::string(integer_member_set()[i]));
        names.insert(rows[i].name);
    }
    EXPECT_EQ(names.size(), integer_member_count);
}

TEST(SignedDivideTable, RefusesExactlyTheBitDivisorsOfBlockOne) {
    for (const Signed_divide_row& row : signed_integer_divide_rows()) {
        const std::string_view kinds = row.name.substr(6);
        const bool bit_divisor_16 =
            kinds.substr(4, 2) == "BI" && kinds.substr(0, 2) != "DW" && kinds.substr(8, 2) != "DW";
        EXPECT_EQ(row.shape == S::refused, bit_divisor_16) << row.name;
    }
}

TEST(SignedDivideTable, TheDispatcherReachesThemForCode23) {
    register_generator_members();
    using K = Operand_kind;
    for (K l : {K::B, K::C, K::T, K::W, K::D})
        for (K r : {K::B, K::C, K::T, K::W, K::D})
            for (K d : {K::A, K::B, K::T, K::W, K::D}) {
                const Binary_outcome outcome = resolve_binary_operation({l, r, d}, 23);
                EXPECT_EQ(outcome.member.rfind("SDIV__", 0), 0u) << outcome.member;
                EXPECT_TRUE(member_registered(outcome.member)) << outcome.member;
            }
}

// ---- The members run ----

// As 32-bit patterns: -1, -2, -7, -32768 and -32769 among them. The 16-bit divide takes
// -32768 to 32767; 32768 is the one divisor beyond it whose quotient is not always 0; a
// constant dividend beyond it takes the routine. 0 has its own tests.
const std::vector<std::string> divide_constants = {
    "1",     "4294967295", "2",     "4294967294", "3",          "4294967289", "100",
    "255",   "256",        "32767", "32768",      "4294934528", "4294934527", "65535",
    "65536", "65537",      "70000", "2147483647", "2147483648"};
const std::vector<std::string> few_constants = {"7",          "4294967289", "4294934528",
                                                "4294967295", "2147483648", "65536"};

const Member_family quotient = {Member_operation::quotient, true, divide_constants, few_constants};

void run_grids(const std::vector<Member_setup>& setups) {
    std::vector<Member_grid> grids;
    for (const Signed_divide_row& row : signed_integer_divide_rows()) {
        if (row.shape == S::refused) continue;
        for (const Member_setup& s : setups) {
            Member_grid grid;
            if (!member_grid(row.name, s, quotient, grid)) continue;
            grid.routines = {{"__signed__divide32_", {}, write_signed_divide32_routine},
                             {"__unsigned__divide32_", {}, write_unsigned_divide32_routine}};
            grids.push_back(std::move(grid));
        }
    }
    run_member_grids(grids);
}

TEST(SignedDivideMembers, OperandsAndDestinationInRam) {
    run_grids({{"RAM"}});
}

TEST(SignedDivideMembers, SignedOperandsInRam) {
    Member_setup s{"declared signed"};
    s.declared_signed = true;
    run_grids({s});
}

TEST(SignedDivideMembers, OperandsAndDestinationInWRegisters) {
    run_grids(member_placements().registers);
}

TEST(SignedDivideMembers, OperandsInW0AndW1WithEachOtherOrFar) {
    run_grids(member_placements().w0_and_w1);
}

TEST(SignedDivideMembers, DestinationW0) {
    run_grids(member_placements().w0_destination);
}

TEST(SignedDivideMembers, FarOperandsAndDestinations) {
    run_grids(member_placements().far);
}

TEST(SignedDivideMembers, OperandsAndDestinationThroughAPointer) {
    run_grids(member_placements().pointer);
}

TEST(SignedDivideMembers, BitsAtOtherPositions) {
    run_grids(member_placements().bit_positions);
}

TEST(SignedDivideMembers, DestinationIsTheLeftOperand) {
    run_grids(member_placements().in_place);
}

TEST(SignedDivideMembers, AnOperandDividedByItself) {
    run_grids(member_placements().with_itself);
}

} // namespace
