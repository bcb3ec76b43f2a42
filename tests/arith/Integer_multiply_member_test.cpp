// The 250 multiplication members, unsigned and signed, called directly and run on the
// simulator over their kinds' edge values: operands in RAM, in W registers (W0 and W1 among
// them), in far RAM and through a pointer; destinations in RAM, far RAM, W4 and W0; bits at
// other positions than 0; operand and destination one variable. And the tables themselves.

#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Integer_multiply.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Binary_dispatch.h"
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

std::vector<Multiply_row> unsigned_rows() {
    std::vector<Multiply_row> rows(integer_multiply_rows().begin(), integer_multiply_rows().end());
    rows.insert(rows.end(), integer_multiply_dword_rows().begin(),
                integer_multiply_dword_rows().end());
    return rows;
}

std::vector<Multiply_row> signed_rows() {
    return {signed_integer_multiply_rows().begin(), signed_integer_multiply_rows().end()};
}

TEST(MultiplyTables, FollowTheMemberSetEachNameOnce) {
    ASSERT_EQ(integer_multiply_rows().size(), small_integer_member_count);
    for (const auto& [operation, rows] :
         {std::pair{"MUL", unsigned_rows()}, std::pair{"SMUL", signed_rows()}}) {
        ASSERT_EQ(rows.size(), integer_member_count) << operation;
        std::set<std::string_view> names;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name,
                      std::string(operation) + "__" + std::string(integer_member_set()[i]));
            names.insert(rows[i].name);
        }
        EXPECT_EQ(names.size(), integer_member_count) << operation;
    }
}

TEST(MultiplyTables, EveryForwardReachesAShapeWithoutACycle) {
    register_generator_members();
    std::map<std::string_view, Multiply_row> by_name;
    for (const Multiply_row& row : unsigned_rows()) by_name[row.name] = row;
    for (const Multiply_row& row : signed_rows()) by_name[row.name] = row;
    int to_unsigned = 0, to_signed = 0, own = 0;
    for (const Multiply_row& row : signed_rows()) {
        if (row.shape != nullptr)
            ++own;
        else if (row.forward_to.substr(0, 4) == "MUL_")
            ++to_unsigned;
        else
            ++to_signed;
    }
    // Two signed byte-by-bit members into a word have code of their own: the byte is
    // sign-extended, which the unsigned member does not do.
    EXPECT_EQ(to_unsigned, 44);
    EXPECT_EQ(to_signed, 57);
    EXPECT_EQ(own, 24);
    for (const auto& [name, row] : by_name) {
        EXPECT_TRUE(member_registered(name)) << name;
        EXPECT_NE(row.shape == nullptr, row.forward_to.empty()) << name;
        std::set<std::string_view> seen{name};
        const Multiply_row* at = &row;
        while (at->shape == nullptr) {
            ASSERT_TRUE(by_name.count(at->forward_to)) << name << " -> " << at->forward_to;
            ASSERT_TRUE(seen.insert(at->forward_to).second) << "cycle through " << name;
            at = &by_name[at->forward_to];
        }
    }
}

TEST(MultiplyTables, TheDispatcherReachesThemForCodes4And25) {
    expect_member_for_every_combination(4, "MUL__");
    expect_member_for_every_combination(25, "SMUL__");
}

// ---- The members run ----

// The constants at the shapes' boundaries: the literal multiply up to 31, the shifts up to
// 1024, the 16-bit paths up to 65535, and the 32-bit patterns of -3 and -1.
const std::vector<std::string> multiply_constants = {
    "0",   "1",   "2",    "3",    "4",    "16",    "31",    "32",    "128",        "255",
    "256", "512", "1024", "2048", "3000", "65535", "65536", "70000", "4294967293", "4294967295"};
const std::vector<std::string> few_constants = {"0", "1", "300", "65536", "4294967293"};

const Member_family product = {Member_operation::product, false, multiply_constants, few_constants};
const Member_family signed_product = {Member_operation::product, true, multiply_constants,
                                      few_constants};

std::vector<Member_grid> grids_for(const std::vector<Multiply_row>& rows,
                                   const Member_family& family,
                                   const std::vector<Member_setup>& setups) {
    std::vector<Member_grid> grids;
    for (const Multiply_row& row : rows)
        for (const Member_setup& s : setups) {
            Member_grid grid;
            if (member_grid(row.name, s, family, grid)) grids.push_back(std::move(grid));
        }
    return grids;
}

void run_both(const std::vector<Member_setup>& setups) {
    run_member_grids(grids_for(unsigned_rows(), product, setups));
    run_member_grids(grids_for(signed_rows(), signed_product, setups));
}

TEST(MultiplyMembers, OperandsAndDestinationInRam) {
    const std::vector<Member_grid> grids = grids_for(unsigned_rows(), product, {{"RAM"}});
    ASSERT_EQ(grids.size(), integer_member_count);
    run_member_grids(grids);
    run_member_grids(grids_for(signed_rows(), signed_product, {{"RAM"}}));
}

TEST(MultiplyMembers, SignedOperandsInRam) {
    Member_setup s{"declared signed"};
    s.declared_signed = true;
    run_member_grids(grids_for(signed_rows(), signed_product, {s}));
}

TEST(MultiplyMembers, OperandsAndDestinationInWRegisters) {
    run_both(member_placements().registers);
}

TEST(MultiplyMembers, OperandsInW0AndW1WithEachOtherOrFar) {
    run_both(member_placements().w0_and_w1);
}

TEST(MultiplyMembers, DestinationW0) {
    run_both(member_placements().w0_destination);
}

TEST(MultiplyMembers, FarOperandsAndDestinations) {
    run_both(member_placements().far);
}

TEST(MultiplyMembers, OperandsAndDestinationThroughAPointer) {
    run_both(member_placements().pointer);
}

TEST(MultiplyMembers, BitsAtOtherPositions) {
    run_both(member_placements().bit_positions);
}

TEST(MultiplyMembers, DestinationIsTheLeftOperand) {
    run_both(member_placements().in_place);
}

TEST(MultiplyMembers, AnOperandTimesItself) {
    run_both(member_placements().with_itself);
}

} // namespace
