// The walk of the dispatcher over every combination with a float operand or destination (and
// no double) under the arithmetic operators: each member it names is registered, and so is
// every member that the NEXT steps, INC and DEC and the double members call by name. The
// ten tables hold their sizes, their targets are registered, and no
// chain of mirrors comes back to where it began.

#include "compiler/arith/Float_divide.h"
#include "compiler/arith/Float_member_frame.h"
#include "compiler/arith/Float_modulus.h"
#include "compiler/arith/Float_multiply.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using K = Operand_kind;

class FloatMemberWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        register_generator_members();
    }
    void TearDown() override { release_compile_state(); }
};

const int arithmetic_codes[] = {0, 1, 2, 3, 4, 21, 22, 23, 24, 25};

// The name's family: the text before its first "__".
std::string family_of(const std::string& name) {
    return name.substr(0, name.find("__"));
}

std::map<std::string, std::set<std::string>> float_members_named() {
    std::map<std::string, std::set<std::string>> named;
    const K operands[] = {K::B, K::C, K::T, K::W, K::D, K::F};
    const K dests[] = {K::A, K::B, K::T, K::W, K::D, K::F};
    for (const int code : arithmetic_codes)
        for (const K l : operands)
            for (const K r : operands)
                for (const K d : dests) {
                    if (l != K::F && r != K::F && d != K::F) continue;
                    const Operand_combination c{l, r, d};
                    if (!has_binary_row(c)) continue;
                    const Binary_outcome outcome = resolve_binary_operation(c, code);
                    if (!outcome.member.empty())
                        named[family_of(outcome.member)].insert(outcome.member);
                }
    const char* called_by_name[] = {
        // the NEXT steps
        "ADD__DW__FL__DW", "ADD__FL__BT__FL", "ADD__FL__WD__FL", "ADD__FL__DW__FL",
        "ADD__FL__FL__FL", "ADD__FL__NM__FL", "SADD__DW__FL__DW", "SADD__FL__BT__FL",
        "SADD__FL__WD__FL", "SADD__FL__DW__FL", "SUB__FL__BT__FL", "SUB__FL__WD__FL",
        "SUB__FL__DW__FL", "SUB__DW__FL__DW", "SSUB__FL__BT__FL", "SSUB__FL__WD__FL",
        "SSUB__FL__DW__FL", "SSUB__DW__FL__DW", "SUB__FL__FL__FL", "SUB__FL__NM__FL",
        // INC and DEC, and the double members
        "MUL__BT__FL__FL", "SMUL__BT__FL__FL"};
    for (const char* name : called_by_name) named[family_of(name)].insert(name);
    return named;
}

TEST_F(FloatMemberWalk, EveryFloatMemberNamedIsRegistered) {
    std::string missing;
    for (const auto& [family, names] : float_members_named())
        for (const std::string& name : names)
            if (!member_registered(name)) missing += " " + name;
    EXPECT_EQ(missing, "");
}

TEST_F(FloatMemberWalk, SignedOperatorsOfTheUnsignedRowsUseTheUnsignedMembers) {
    // Rows whose signed code would equal the unsigned one name the unsigned member; the others
    // their signed twin.
    const struct {
        Operand_combination c;
        int code;
        const char* member;
    } cases[] = {
        {{K::F, K::F, K::F}, 21, "ADD__FL__FL__FL"},  {{K::T, K::C, K::F}, 21, "ADD__BI__NM__FL"},
        {{K::C, K::F, K::F}, 22, "SUB__NM__FL__FL"},  {{K::T, K::F, K::T}, 22, "SUB__BI__FL__BI"},
        {{K::F, K::F, K::W}, 22, "SSUB__FL__FL__WD"}, {{K::B, K::F, K::F}, 21, "SADD__BT__FL__FL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve_binary_operation(c.c, c.code).member, c.member)
            << combination_text(c.c) << " " << c.code;
}

TEST_F(FloatMemberWalk, TablesHoldTheirSizesAndRegisteredTargetsWithoutCycles) {
    using namespace float_frame;
    const struct {
        std::span<const Float_row> rows;
        std::size_t size;
    } units[] = {{float_addition_rows(), 91},       {signed_float_addition_rows(), 88},
                 {float_multiply_rows(), 91},       {signed_float_multiply_rows(), 88},
                 {float_subtraction_rows(), 91},    {signed_float_subtraction_rows(), 85},
                 {float_divide_rows(), 91},         {signed_float_divide_rows(), 85},
                 {float_modulus_rows(), 90},        {signed_float_modulus_rows(), 90}};
    std::map<std::string_view, const Float_row*> by_name;
    for (const auto& unit : units) {
        EXPECT_EQ(unit.rows.size(), unit.size) << unit.rows.front().name;
        for (const Float_row& row : unit.rows) {
            EXPECT_TRUE(by_name.emplace(row.name, &row).second) << row.name << " twice";
            EXPECT_TRUE(member_registered(row.name)) << row.name;
            const Member_kinds k = kinds_of_member(row.name);
            EXPECT_TRUE(k.left == Kind::fl || k.right == Kind::fl || k.dest == Kind::fl)
                << row.name;
            if (row.shape == Shape::call || row.shape == Shape::fold) {
                EXPECT_TRUE(row.target.empty()) << row.name;
            } else {
                EXPECT_TRUE(member_registered(row.target)) << row.name << " -> " << row.target;
            }
            if (row.shape == Shape::intermediate) {
                EXPECT_TRUE(row.width == 8 || row.width == 16 || row.width == 32) << row.name;
                EXPECT_EQ(k.dest, Kind::fl) << row.name;
            }
            if (row.shape == Shape::swapped) {
                // The mirror has the operands' kinds exchanged and the destination kept.
                const Member_kinds t = kinds_of_member(row.target);
                EXPECT_TRUE(t.left == k.right && t.right == k.left && t.dest == k.dest)
                    << row.name << " -> " << row.target;
            }
            // Subtraction does not commute: none of its rows exchanges the operands.
            if (row.name.starts_with("SUB") || row.name.starts_with("SSUB")) {
                EXPECT_NE(row.shape, Shape::swapped) << row.name;
            }
        }
    }
    for (const auto& [name, first] : by_name) {
        const Float_row* row = first;
        for (int step = 0;
             row != nullptr && (row->shape == Shape::forward || row->shape == Shape::swapped);
             ++step) {
            ASSERT_LT(step, 4) << name << " forwards in a circle";
            const auto next = by_name.find(row->target);
            row = next == by_name.end() ? nullptr : next->second;
        }
    }
}

} // namespace
