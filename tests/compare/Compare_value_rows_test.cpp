// The compare-to-value table: its 216 rows, each registered once under the name the
// comparison selector calls in value mode, the mirrors and jump members it names, and the
// required flags that its float members set.

#include "compiler/blocks/Comparison_keys.h"
#include "compiler/compare/Compares.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

// The map holds pointers to the rows and views of their names, so it relies on the table outliving
// the call.
std::map<std::string_view, const Compare_value_row*> rows_by_name() {
    std::map<std::string_view, const Compare_value_row*> by_name;
    for (const Compare_value_row& row : compare_value_rows()) by_name[row.name] = &row;
    return by_name;
}

TEST(CompareValueTable, TheValueMembersOfTheUnsignedIntegerAndFloatKeysOnceEach) {
    // Registration comes first, since the loop below asks the registry about every row's name.
    register_generator_members();
    const auto rows = compare_value_rows();
    // Six operators times six left kinds times six right kinds: 6 x 6 x 6 = 216.
    EXPECT_EQ(rows.size(), 216u);
    const auto by_name = rows_by_name();
    // A repeated name overwrites its entry in the map, so one duplicate among the 216 rows would
    // leave 215 here.
    EXPECT_EQ(by_name.size(), rows.size()) << "a name twice";
    std::set<std::string> selected;
    // Keys that share a value member collapse into one entry of the set, and keys of other
    // families are left out.
    for (const Comparison_key_row& key : comparison_key_rows())
        if (key.family == Comparison_family::unsigned_integer ||
            key.family == Comparison_family::unsigned_float)
            selected.insert(key.value);
    std::set<std::string> names;
    for (const Compare_value_row& row : rows) {
        names.insert(std::string(row.name));
        EXPECT_TRUE(member_registered(row.name)) << row.name;
    }
    // Comparing whole sets fails both for a row that no key selects and for a selected name that
    // has no row.
    EXPECT_EQ(names, selected);
}

TEST(CompareValueTable, MirrorsCallARowOfTheirOperatorWithTheKindsExchanged) {
    const auto by_name = rows_by_name();
    // Counted so that the loop cannot pass by meeting no mirror at all: 6 for <> between integers
    // plus 2 x 5 for = and <> with a float gives 16.
    int mirrors = 0;
    for (const Compare_value_row& row : compare_value_rows()) {
        if (row.body != Value_body::mirror) continue;
        ++mirrors;
        // Exchanging the operands keeps the result only for = and <>; an ordering would need the
        // opposite operator as well, since a < b is b > a.
        EXPECT_TRUE(row.op == Compare_operator::eq || row.op == Compare_operator::ne) << row.name;
        const auto callee = by_name.find(row.mirror_of);
        // Fatal when the name has no row, because the checks below read through the iterator.
        ASSERT_NE(callee, by_name.end()) << row.name;
        EXPECT_EQ(callee->second->op, row.op) << row.name;
        EXPECT_EQ(callee->second->left, row.right) << row.name;
        EXPECT_EQ(callee->second->right, row.left) << row.name;
        // One step must reach a real body: routine_of below follows mirror_of once and takes the
        // routine it finds there.
        EXPECT_NE(callee->second->body, Value_body::mirror) << row.name;
    }
    // <>: six integer pairs; = and <>: the float on the left of the five other kinds.
    EXPECT_EQ(mirrors, 16);
}

TEST(CompareValueTable, IntegerRowsNameTheJumpMemberOfTheirOwnKeyAndFloatRowsTheirRoutine) {
    register_generator_members();
    const std::map<Compare_operator, std::string_view> routines{
        {Compare_operator::eq, "___beqsf2"}, {Compare_operator::ne, "___bnesf2"},
        {Compare_operator::ge, "___bgesf2"}, {Compare_operator::le, "___blesf2"},
        {Compare_operator::gt, "___bgtsf2"}, {Compare_operator::lt, "___bltsf2"}};
    std::map<std::string, std::string> jump_of_value;
    for (const Comparison_key_row& key : comparison_key_rows())
        if (key.family == Comparison_family::unsigned_integer)
            jump_of_value[key.value] = key.jump_when_true;
    for (const Compare_value_row& row : compare_value_rows()) {
        const bool float_row = row.left == Compare_kind::fl || row.right == Compare_kind::fl;
        if (float_row) {
            // Float rows with another body are passed over; a mirror, for example, uses the
            // routine of the row it calls.
            if (row.body == Value_body::float_routine) {
                EXPECT_EQ(row.placement.routine, routines.at(row.op)) << row.name;
            }
            continue;
        }
        // For a row that no key names, operator[] yields an empty string, which shows up here as a
        // mismatch with the jump member's name.
        EXPECT_EQ(compare_value_jump_member(row), jump_of_value[std::string(row.name)]) << row.name;
        EXPECT_TRUE(member_registered(compare_value_jump_member(row))) << row.name;
    }
}

// ---- Required flags ----

const char* const float_routines[] = {"___beqsf2", "___bnesf2", "___bgesf2",
                                      "___blesf2", "___bgtsf2", "___bltsf2"};

// The variables are added in pass 1 and the pass then goes to 4, the value flags_set also returns
// to. The addresses lie one 4-byte float apart: 0x880 + 4 = 0x884.
void float_symbols() {
    emission_symbols();
    current_pass = 1;
    add_test_variable("F1", type_float, 0x880);
    add_test_variable("F2", type_float, 0x884);
    current_pass = 4;
    show_expression_parts = 0;
    register_generator_members();
}

// The routine flags set while the member runs in the pass (the flags cleared before).
std::set<std::string> flags_set(int pass, const std::string& member, const Member_arguments& a) {
    current_pass = pass;
    // Without this, a routine needed by an earlier row would still be reported for this one.
    clear_routine_required_flags();
    call_member(member, a);
    current_pass = 4;
    std::set<std::string> set;
    // Only these six are asked about, so a conversion routine that the member also calls does not
    // enter the set.
    for (const char* routine : float_routines)
        if (is_library_routine_required(routine)) set.insert(routine);
    return set;
}

// A mirror is answered for by the row it names: bool_cmpeq__FL__BT__DS gives the routine of
// bool_cmpeq__BT__FL__DS. If mirror_of names no row, at() throws.
std::string routine_of(const Compare_value_row& row) {
    const auto by_name = rows_by_name();
    const Compare_value_row* at = &row;
    if (at->body == Value_body::mirror) at = by_name.at(at->mirror_of);
    return std::string(at->placement.routine);
}

// Each kind has one operand text whatever the operator. The bit numbers 3 and 5 are passed for the
// other kinds too; they differ so that two bit operands, B2 on the left and B2 on the right of the
// right kind, are not one and the same bit.
Member_arguments operands_of(const Compare_value_row& row, bool same_float) {
    const auto text = [&](Compare_kind kind, bool left) -> std::string {
        switch (kind) {
        case Compare_kind::bt:
            return "B1";
        case Compare_kind::nm:
            return "2.5";
        case Compare_kind::bi:
            return "B2";
        case Compare_kind::wd:
            return "WV";
        case Compare_kind::dw:
            return "DV";
        default:
            // Floats end up here. The left one is F1 either way; the right one is F2, or F1 when
            // same_float asks for one variable on both sides.
            return left || same_float ? "F1" : "F2";
        }
    };
    return Member_arguments{text(row.left, true), 3, text(row.right, false), 5, "", 0, ""};
}

TEST(CompareValueFlags, AFloatMemberSetsItsOwnRoutineInEveryPassAndASettledOneNone) {
    float_symbols();
    for (const Compare_value_row& row : compare_value_rows()) {
        if (row.left != Compare_kind::fl && row.right != Compare_kind::fl) continue;
        const std::string name(row.name);
        // Passes 2 and 3 count as well, because the flag has to be set even while the member
        // writes no lines. Comparing the whole set also catches a second routine.
        for (const int pass : {2, 3, 4})
            EXPECT_EQ(flags_set(pass, name, operands_of(row, false)),
                      std::set<std::string>{routine_of(row)})
                << name << " in pass " << pass;
        // Only a row with floats on both sides can be given one float twice.
        if (row.left != Compare_kind::fl || row.right != Compare_kind::fl) continue;
        // One float on both sides: = and <> still call (a NaN is unequal to itself).
        const bool equality = row.op == Compare_operator::eq || row.op == Compare_operator::ne;
        const std::set<std::string> expected =
            equality ? std::set<std::string>{routine_of(row)} : std::set<std::string>{};
        for (const int pass : {2, 4})
            EXPECT_EQ(flags_set(pass, name, operands_of(row, true)), expected)
                << name << " with F1 on both sides, pass " << pass;
    }
}

TEST(CompareValueFlags, IntegerMembersSetNoFloatRoutine) {
    float_symbols();
    for (const Compare_value_row& row : compare_value_rows()) {
        if (row.left == Compare_kind::fl || row.right == Compare_kind::fl) continue;
        // An empty set is expected for two constants as well, where both operands are 2.5.
        EXPECT_TRUE(flags_set(4, std::string(row.name), operands_of(row, false)).empty())
            << row.name;
    }
}

} // namespace
