// The walk of the dispatcher over every combination with a double operand or destination
// under the five operators and their signed forms: each member it names is registered, and so
// is every member that the NEXT steps, INC and DEC call by name. The tables hold their sizes,
// their rows' marks agree with the members the signed operator reaches, their targets are
// registered, and no chain of mirrors comes back to where it began.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Binary_dispatch.h"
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

// A signed unit's name: SADD, SSUB ... (SUB itself is the unsigned subtraction).
bool is_signed_name(std::string_view name) {
    return name.starts_with("S") && !name.starts_with("SUB__");
}

struct Unit_table {
    std::span<const Double_row> rows;
    std::size_t size;
    bool signed_unit;
};

// One operation: its operator codes, its two tables, the members called by name, and whether
// the signed operator reaches every signed twin itself (with mirrors, a twin may serve only the
// signed mirror that forwards to it: the dispatcher sends a constant plus a float or a double
// to the unsigned addition members, which their signed twins would write alike).
struct Operation {
    const char* prefix;
    int codes[2];
    Unit_table rows, signed_rows;
    std::vector<std::string> callers;
    bool twins_reached;
};

std::vector<Operation> operations() {
    return {
        {"ADD__",
         {0, 21},
         {double_addition_rows(), 121, false},
         {signed_double_addition_rows(), 109, true},
         // The NEXT steps and INC.
         {"ADD__DW__DB__DW", "SADD__DW__DB__DW", "ADD__FL__DB__FL", "ADD__DB__BT__DB",
          "ADD__DB__WD__DB", "ADD__DB__DW__DB", "SADD__DB__BT__DB", "SADD__DB__WD__DB",
          "SADD__DB__DW__DB", "ADD__DB__FL__DB", "ADD__DB__DB__DB", "ADD__DB__NM__DB"},
         false},
        {"SUB__",
         {1, 22},
         {double_subtraction_rows(), 115, false},
         {signed_double_subtraction_rows(), 100, true},
         // The NEXT steps and DEC.
         {"SUB__DW__DB__DW", "SSUB__DW__DB__DW", "SUB__FL__DB__FL", "SUB__DB__BT__DB",
          "SUB__DB__WD__DB", "SUB__DB__DW__DB", "SSUB__DB__BT__DB", "SSUB__DB__WD__DB",
          "SSUB__DB__DW__DB", "SUB__DB__FL__DB", "SUB__DB__DB__DB", "SUB__DB__NM__DB"},
         true},
        {"MUL__",
         {4, 25},
         {double_multiply_rows(), 121, false},
         {signed_double_multiply_rows(), 109, true},
         {},
         false},
        {"DIV__",
         {2, 23},
         {double_divide_rows(), 115, false},
         {signed_double_divide_rows(), 100, true},
         {},
         true},
        {"MOD__",
         {3, 24},
         {double_modulus_rows(), 115, false},
         {signed_double_modulus_rows(), 115, true},
         {},
         true},
    };
}

std::vector<Unit_table> unit_tables() {
    std::vector<Unit_table> tables;
    for (const Operation& op : operations()) {
        tables.push_back(op.rows);
        tables.push_back(op.signed_rows);
    }
    return tables;
}

// Every combination with a double that has a row, with the member each code names.
std::set<std::string> double_members_named(const int (&codes)[2]) {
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

// Every member the walk names under an operation's codes, with its callers', is registered and
// one of its tables' rows; the walk reaches every row but those that only their mirrors call.
TEST_F(DoubleMemberWalk, EveryMemberNamedIsRegisteredAndEveryRowReached) {
    for (const Operation& op : operations()) {
        std::set<std::string> named = double_members_named(op.codes);
        for (const std::string& name : op.callers) named.insert(name);
        std::string missing;
        for (const std::string& name : named)
            if (!member_registered(name)) missing += " " + name;
        EXPECT_EQ(missing, "") << op.prefix;
        std::set<std::string> rows;
        std::set<std::string> mirrored;
        for (const Unit_table* unit : {&op.rows, &op.signed_rows})
            for (const Double_row& row : unit->rows) {
                rows.insert(std::string(row.name));
                if (row.shape == Shape::swapped) mirrored.insert(std::string(row.target));
            }
        for (const std::string& name : named) EXPECT_TRUE(rows.contains(name)) << name;
        for (const std::string& name : rows)
            EXPECT_TRUE(named.contains(name) || mirrored.contains(name)) << name << " unreached";
    }
}

// A twin row's combination reaches the signed member under the signed operator; a shared row's
// reaches the unsigned member itself; an unsigned-only row's is never reached by it.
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
    for (const Operation& op : operations()) {
        std::map<std::string, Mark> signed_rows;
        for (const Double_row& row : op.signed_rows.rows)
            signed_rows[std::string(row.name)] = row.mark;
        for (const Double_row& row : op.rows.rows) {
            const Member_kinds k = kinds_of_member(row.name);
            const Operand_combination c{kind_of(k.left), kind_of(k.right), kind_of(k.dest)};
            const std::string twin = "S" + std::string(row.name);
            EXPECT_EQ(signed_rows.contains(twin),
                      row.mark == Mark::twin || row.mark == Mark::same_code)
                << row.name;
            if (!has_binary_row(c)) continue;
            const std::string reached = resolve_binary_operation(c, op.codes[1]).member;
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
            EXPECT_EQ(is_signed_name(row.name), unit.signed_unit) << row.name;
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
                EXPECT_EQ(is_signed_name(row.target), unit.signed_unit) << row.name;
            }
            if (row.shape == Shape::swapped) {
                // The mirror has the operands' kinds exchanged and the destination kept.
                const Member_kinds t = kinds_of_member(row.target);
                EXPECT_TRUE(t.left == k.right && t.right == k.left && t.dest == k.dest)
                    << row.name << " -> " << row.target;
                EXPECT_EQ(is_signed_name(row.target), unit.signed_unit) << row.name;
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
