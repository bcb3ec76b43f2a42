// The subtraction members, unsigned and signed, called directly and run on the simulator:
// every member over its kinds' edge values with its operands in RAM, in W registers (W0 and
// W1 among them), in far RAM and through a pointer, its destination in RAM, in far RAM, in
// W4 and in W0; bits at other positions than 0; operand and destination one variable. And
// the tables themselves.

#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Integer_subtraction.h"
#include "compiler/arith/Signed_integer_subtraction.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Member_matrix.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>

namespace {

using Texts = std::vector<std::string>;

// ---- The tables ----

std::vector<Subtraction_row> unsigned_rows() {
    std::vector<Subtraction_row> rows(integer_subtraction_rows().begin(),
                                      integer_subtraction_rows().end());
    rows.insert(rows.end(), integer_subtraction_dword_rows().begin(),
                integer_subtraction_dword_rows().end());
    return rows;
}

std::vector<Subtraction_row> signed_rows() {
    return {signed_integer_subtraction_rows().begin(), signed_integer_subtraction_rows().end()};
}

// Both families' rows by name: the signed members forward into the unsigned table.
const std::map<std::string_view, const Subtraction_row*>& rows_by_name() {
    static const std::vector<Subtraction_row> unsigned_table = unsigned_rows();
    static const std::vector<Subtraction_row> signed_table = signed_rows();
    static const auto by_name = [] {
        std::map<std::string_view, const Subtraction_row*> map;
        for (const auto* table : {&unsigned_table, &signed_table})
            for (const Subtraction_row& row : *table) map.emplace(row.name, &row);
        return map;
    }();
    return by_name;
}

void expect_a_table_of_the_member_set(const std::vector<Subtraction_row>& rows,
                                      const std::string& operation) {
    register_generator_members();
    ASSERT_EQ(rows.size(), integer_member_count);
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, operation + "__" + std::string(integer_member_set()[i]));
        EXPECT_TRUE(names.insert(rows[i].name).second) << rows[i].name;
    }
    for (const Subtraction_row& row : rows) {
        EXPECT_TRUE(member_registered(row.name)) << row.name;
        EXPECT_NE(row.shape == nullptr, row.forward_to.empty()) << row.name;
        if (row.shape != nullptr) continue;
        EXPECT_TRUE(member_registered(row.forward_to)) << row.name << " -> " << row.forward_to;
        // A chain of forwarders ends in a shape and never comes back to a member on it.
        std::set<std::string_view> seen{row.name};
        const Subtraction_row* at = &row;
        while (at->shape == nullptr) {
            const auto next = rows_by_name().find(at->forward_to);
            ASSERT_NE(next, rows_by_name().end()) << row.name << " -> " << at->forward_to;
            ASSERT_TRUE(seen.insert(next->first).second) << row.name << " comes back";
            at = next->second;
        }
    }
}

TEST(SubtractionTables, TheUnsignedTableHoldsTheMemberSetInOrder) {
    expect_a_table_of_the_member_set(unsigned_rows(), "SUB");
    EXPECT_EQ(integer_subtraction_rows().size(), small_integer_member_count);
}

TEST(SubtractionTables, TheSignedTableHoldsTheMemberSetInOrder) {
    expect_a_table_of_the_member_set(signed_rows(), "SSUB");
}

TEST(SubtractionTables, TheSignedMembersThatWidenRunTheShapesWithTheSign) {
    for (const Subtraction_row& row : signed_rows()) {
        if (row.shape != nullptr) {
            EXPECT_EQ(row.policy, &sign_extension) << row.name;
        }
    }
    for (const Subtraction_row& row : unsigned_rows()) {
        if (row.shape != nullptr) {
            EXPECT_EQ(row.policy, &zero_extension) << row.name;
        }
    }
    // A byte widened into a word beside a bit takes its sign: no forward to the unsigned
    // member there.
    EXPECT_NE(rows_by_name().at("SSUB__BT__BI__WD")->shape, nullptr);
    EXPECT_NE(rows_by_name().at("SSUB__BI__BT__WD")->shape, nullptr);
    EXPECT_EQ(rows_by_name().at("SSUB__WD__DW__BI")->forward_to, "SSUB__WD__WD__BI");
    EXPECT_EQ(rows_by_name().at("SSUB__DW__DW__DW")->forward_to, "SUB__DW__DW__DW");
}

TEST(SubtractionTables, TheDispatcherFindsAMemberForEverySignature) {
    expect_member_for_every_combination(1);
    expect_member_for_every_combination(22);
}

// ---- The members run ----

// The unsigned family widens its operands with zeros by their declared types, the signed one
// bytes and words with their sign at their width.
const Member_family subtraction[2] = {
    {Member_operation::difference, false, unsigned_member_constants(),
     few_unsigned_member_constants()},
    {Member_operation::difference, true, unsigned_member_constants(),
     few_unsigned_member_constants()},
};

std::vector<Member_grid> grids_for(const std::vector<Member_setup>& setups) {
    std::vector<Member_grid> grids;
    for (const bool sign : {false, true})
        for (const Subtraction_row& row : sign ? signed_rows() : unsigned_rows())
            for (const Member_setup& s : setups) {
                Member_grid grid;
                if (member_grid(row.name, s, subtraction[sign ? 1 : 0], grid))
                    grids.push_back(std::move(grid));
            }
    return grids;
}

TEST(SubtractionMembers, OperandsAndDestinationInRam) {
    const std::vector<Member_grid> grids = grids_for({{"RAM"}});
    ASSERT_EQ(grids.size(), 250u); // every member of both families, forwarders included
    run_member_grids(grids);
}

TEST(SubtractionMembers, OperandsAndDestinationInWRegisters) {
    run_member_grids(grids_for(member_placements().registers));
}

TEST(SubtractionMembers, OperandsInW0AndW1WithEachOtherOrFar) {
    // The scratch registers hold operands: no load may overwrite one before it is read.
    run_member_grids(grids_for(member_placements().w0_and_w1));
}

TEST(SubtractionMembers, DestinationW0) {
    run_member_grids(grids_for(member_placements().w0_destination));
}

TEST(SubtractionMembers, FarOperandsAndDestinations) {
    run_member_grids(grids_for(member_placements().far));
}

TEST(SubtractionMembers, OperandsAndDestinationThroughAPointer) {
    run_member_grids(grids_for(member_placements().pointer));
}

TEST(SubtractionMembers, BitsAtOtherPositions) {
    run_member_grids(grids_for(member_placements().bit_positions));
}

TEST(SubtractionMembers, DestinationIsTheLeftOperand) {
    // The NEXT and DEC steps: the variable is left operand and destination.
    run_member_grids(grids_for(member_placements().in_place));
}

TEST(SubtractionMembers, AnOperandSubtractedFromItself) {
    run_member_grids(grids_for(member_placements().with_itself));
}

TEST(SubtractionMembers, AConstantMinusAWordLeavesTheWholeWordInW0) {
    // The one WR member with a word result, and its dword forwarder.
    const auto call = [](std::string name) {
        return [name](const Texts& t, const std::string&) {
            Member_arguments a;
            a.left = t[0];
            a.right = t[1];
            call_member(name, a);
        };
    };
    const Reference word = [](const Operands& v) {
        return (v[0].v - static_cast<std::int64_t>(v[1].u & 0xFFFF)) & 0xFFFF;
    };
    const std::vector<std::string> constants = {"0", "31", "32", "1000", "65535", "65536"};
    run_member_grids({
        {"SUB__NM__WD__WR",
         Kind::wreg,
         {Kind::constant, Kind::word},
         call("SUB__NM__WD__WR"),
         word,
         {},
         {constants, {}},
         {},
         "W0"},
        {"SUB__NM__DW__WR",
         Kind::wreg,
         {Kind::constant, Kind::dword},
         call("SUB__NM__DW__WR"),
         word,
         {},
         {constants, {}},
         {},
         "W0"},
        {"SSUB__NM__DW__WR",
         Kind::wreg,
         {Kind::constant, Kind::dword},
         call("SSUB__NM__DW__WR"),
         word,
         {},
         {constants, {}},
         {},
         "W0"},
    });
}

} // namespace
