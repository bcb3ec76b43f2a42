// The walk of the dispatcher over every combination with a double operand or destination
// under the addition and division operators: each member it names is registered, and so is every
// member that the NEXT steps and INC call by name. The tables hold their sizes, their rows' marks
// agree with the members the signed operator reaches, their targets are registered, and no
// chain of mirrors comes back to where it began.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/expr/Member_registry.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using K = Operand_kind;
using namespace double_frame;

class DoubleMemberWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        register_generator_members();
    }
    void TearDown() override { release_compile_state(); }
};

// The units built so far, by the operator codes that reach them.
const int built_codes[] = {0, 21, 2, 23};

struct Unit_table {
    std::span<const Double_row> rows;
    std::size_t size;
    bool signed_unit;
};

std::vector<Unit_table> unit_tables() {
    return {{double_addition_rows(), 121, false},
            {signed_double_addition_rows(), 109, true},
            {double_divide_rows(), 115, false},
            {signed_double_divide_rows(), 100, true}};
}

// The unsigned and signed table of each operation, with the signed operator's code, and
// whether the signed operator reaches every signed twin. (It sends a constant plus a float
// or a double to the unsigned addition members, which their signed twins would write alike.)
struct Operation_tables {
    std::span<const Double_row> rows, signed_rows;
    int signed_code;
    bool twins_reached;
};

std::vector<Operation_tables> operation_tables() {
    return {{double_addition_rows(), signed_double_addition_rows(), 21, false},
            {double_divide_rows(), signed_double_divide_rows(), 23, true}};
}

// Every combination with a double that has a row, with the member each code names.
std::set<std::string> double_members_named(std::span<const int> codes) {
    std::set<std::string> named;
    const K operands[] = {K::B, K::C, K::T, K::W, K::D, K::F, K::X};
    const K dests[] = {K::A, K::B, K::T, K::W, K::D, K::F, K::X};
    for (const int code : codes)
        for (const K l : operands)
            for (const K r : operands)
                for (const K d : dests) {
                    if (l != K::X && r != K::X && d != K::X) continue;
                    const Operand_combination c{l, r, d};
                    if (!has_binary_row(c)) continue;
                    const Binary_outcome outcome = resolve_binary_operation(c, code);
                    if (!outcome.member.empty()) named.insert(outcome.member);
                }
    return named;
}

TEST_F(DoubleMemberWalk, EveryMemberNamedIsRegistered) {
    std::set<std::string> named = double_members_named(built_codes);
    // The NEXT steps and INC.
    for (const char* name :
         {"ADD__DW__DB__DW", "SADD__DW__DB__DW", "ADD__FL__DB__FL", "ADD__DB__BT__DB",
          "ADD__DB__WD__DB", "ADD__DB__DW__DB", "SADD__DB__BT__DB", "SADD__DB__WD__DB",
          "SADD__DB__DW__DB", "ADD__DB__FL__DB", "ADD__DB__DB__DB", "ADD__DB__NM__DB"})
        named.insert(name);
    std::string missing;
    for (const std::string& name : named)
        if (!member_registered(name)) missing += " " + name;
    EXPECT_EQ(missing, "");
    // Every member the walk reaches is one of the tables' rows, and the walk reaches every
    // row but those that only their mirrors call.
    std::set<std::string> rows;
    for (const Unit_table& unit : unit_tables())
        for (const Double_row& row : unit.rows) rows.insert(std::string(row.name));
    for (const std::string& name : named) EXPECT_TRUE(rows.contains(name)) << name;
    std::set<std::string> mirrored;
    for (const Unit_table& unit : unit_tables())
        for (const Double_row& row : unit.rows)
            if (row.shape == Shape::swapped) mirrored.insert(std::string(row.target));
    for (const std::string& name : rows)
        EXPECT_TRUE(named.contains(name) || mirrored.contains(name)) << name << " unreached";
}

// A twin row's combination reaches the signed member under the signed operator; a shared row's
// reaches the unsigned member itself.
TEST_F(DoubleMemberWalk, TheMarksAgreeWithTheSignedOperator) {
    const auto kind_of = [](Kind k) {
        switch (k) {
        case Kind::bt:
            return K::B;
        case Kind::wd:
            return K::W;
        case Kind::dw:
            return K::D;
        case Kind::bi:
            return K::T;
        case Kind::fl:
            return K::F;
        case Kind::db:
            return K::X;
        case Kind::nm:
            return K::C;
        default:
            return K::A;
        }
    };
    for (const Operation_tables& op : operation_tables()) {
        std::map<std::string, Mark> signed_rows;
        for (const Double_row& row : op.signed_rows) signed_rows[std::string(row.name)] = row.mark;
        for (const Double_row& row : op.rows) {
            const Member_kinds k = kinds_of_member(row.name);
            const Operand_combination c{kind_of(k.left), kind_of(k.right), kind_of(k.dest)};
            const std::string twin = "S" + std::string(row.name);
            EXPECT_EQ(signed_rows.contains(twin),
                      row.mark == Mark::twin || row.mark == Mark::same_code)
                << row.name;
            if (signed_rows.contains(twin)) {
                EXPECT_EQ(signed_rows[twin], row.mark) << row.name;
            }
            if (!has_binary_row(c)) continue;
            const std::string reached = resolve_binary_operation(c, op.signed_code).member;
            if (row.mark == Mark::shared) {
                EXPECT_EQ(reached, row.name);
            } else if (row.mark == Mark::unsigned_only) {
                EXPECT_NE(reached, row.name);
            } else if (op.twins_reached) {
                EXPECT_EQ(reached, twin);
            }
        }
    }
}

TEST_F(DoubleMemberWalk, TablesHoldTheirSizesAndRegisteredTargetsWithoutCycles) {
    std::map<std::string_view, const Double_row*> by_name;
    for (const Unit_table& unit : unit_tables()) {
        EXPECT_EQ(unit.rows.size(), unit.size) << unit.rows.front().name;
        for (const Double_row& row : unit.rows) {
            EXPECT_TRUE(by_name.emplace(row.name, &row).second) << row.name << " twice";
            EXPECT_TRUE(member_registered(row.name)) << row.name;
            EXPECT_EQ(row.name.starts_with("S"), unit.signed_unit) << row.name;
            const Member_kinds k = kinds_of_member(row.name);
            EXPECT_TRUE(k.left == Kind::db || k.right == Kind::db || k.dest == Kind::db)
                << row.name;
            if (row.shape == Shape::call || row.shape == Shape::fold) {
                EXPECT_TRUE(row.target.empty()) << row.name;
            } else {
                EXPECT_TRUE(member_registered(row.target)) << row.name << " -> " << row.target;
            }
            if (row.shape == Shape::fold) {
                EXPECT_TRUE(k.left == Kind::nm && k.right == Kind::nm && k.dest == Kind::db)
                    << row.name;
            }
            if (row.zero != Zero::none) {
                EXPECT_TRUE(k.left == Kind::nm || k.right == Kind::nm) << row.name;
            }
            if (row.shape == Shape::intermediate) {
                EXPECT_TRUE(row.width == 8 || row.width == 16 || row.width == 32) << row.name;
                EXPECT_EQ(k.dest, Kind::db) << row.name;
                // No intermediate of a dword: those sums are taken in double.
                EXPECT_TRUE(k.left != Kind::dw && k.right != Kind::dw) << row.name;
                // The integer member of the unit's signedness.
                EXPECT_EQ(row.target.starts_with("S"), unit.signed_unit) << row.name;
            }
            if (row.shape == Shape::swapped) {
                // The mirror has the operands' kinds exchanged and the destination kept.
                const Member_kinds t = kinds_of_member(row.target);
                EXPECT_TRUE(t.left == k.right && t.right == k.left && t.dest == k.dest)
                    << row.name << " -> " << row.target;
                EXPECT_EQ(row.target.starts_with("S"), unit.signed_unit) << row.name;
            }
        }
    }
    for (const auto& [name, first] : by_name) {
        const Double_row* row = first;
        for (int step = 0; row != nullptr && row->shape == Shape::swapped; ++step) {
            ASSERT_LT(step, 4) << name << " forwards in a circle";
            const auto next = by_name.find(row->target);
            row = next == by_name.end() ? nullptr : next->second;
        }
    }
}

} // namespace
