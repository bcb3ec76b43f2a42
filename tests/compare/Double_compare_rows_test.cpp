// The comparisons with a double side, by their table and their texts: the 312 rows and their
// callees, the comment lines, a few members of each form, the zero test of NE, the entries of
// GE in the two jump modes, the orders the loads take when registers clash, and the routines
// asked for in every pass.

#include "compiler/compare/Double_compares.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/expr/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The emission fixture's operands and a few of the compare's own: doubles D and X near, DF
// far; a float F, a word N, a word SW declared signed, a byte FLAGS.
void symbols() {
    emission_symbols();
    current_pass = 1;
    add_test_variable("D", type_double, 0x880);
    add_test_variable("X", type_double, 0x888);
    add_test_variable("DF", type_double, 0x2410);
    add_test_variable("F", type_float, 0x890);
    add_test_variable("N", type_word, 0x894);
    add_test_variable("SW", type_word, 0x896, true);
    add_test_variable("FLAGS", type_word, 0x898);
    add_test_variable("A", type_double, 0x8A0);
    add_test_variable("B", type_word, 0x8A8);
    current_pass = 4;
    optimiser_level = 0;
    show_expression_parts = 0;
    register_generator_members();
}

Member_arguments arguments(const std::string& left, std::uint8_t left_bit, const std::string& right,
                           std::uint8_t right_bit, const std::string& label, int mode) {
    return Member_arguments{left, left_bit, right, right_bit, "", 0, label, mode};
}

std::function<void()> member(const std::string& name, const std::string& left,
                             const std::string& right, const std::string& label = "_lbl__7",
                             int mode = 3) {
    return [=] { call_member(name, arguments(left, 0, right, 0, label, mode)); };
}

const char* const operators[] = {"eq", "ne", "ge", "le", "gt", "lt"};
const char* const pairs[][2] = {{"double", "double"}, {"double", "float"}, {"double", "dword"},
                                {"double", "word"},   {"double", "bit"},   {"double", "num"},
                                {"double", "byte"},   {"float", "double"}, {"dword", "double"},
                                {"word", "double"},   {"bit", "double"},   {"num", "double"},
                                {"byte", "double"}};

TEST(DoubleCompareTable, HoldsEveryOperatorAndPairOnceInEachFormAndSignedness) {
    symbols();
    const auto rows = double_compare_rows();
    ASSERT_EQ(rows.size(), 312u);
    EXPECT_EQ(unsigned_double_compare_rows().size(), 156u);
    EXPECT_EQ(signed_double_compare_rows().size(), 156u);
    std::set<std::string> expected;
    for (const char* prefix : {"cmp", "scmp", "bool_cmp", "bool_scmp"})
        for (const char* op : operators)
            for (const auto& pair : pairs)
                expected.insert(std::string(prefix) + op + "_" + pair[0] + "_" + pair[1]);
    std::set<std::string> names;
    int forwards = 0;
    for (const Double_compare_row& row : rows) {
        const std::string name(row.name);
        EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
        EXPECT_TRUE(member_registered(name)) << name;
        const bool value = name.rfind("bool_", 0) == 0;
        const std::string jump = value ? name.substr(5) : name;
        EXPECT_EQ(row.is_signed, jump[0] == 's') << name;
        EXPECT_EQ(row.form == Double_form::value, value) << name;
        if (row.form == Double_form::value) EXPECT_EQ(row.callee, jump) << name;
        const bool equality = row.op == Compare_operator::eq || row.op == Compare_operator::ne;
        const bool forwards_here = !value && equality && row.left != Double_kind::dbl;
        EXPECT_EQ(row.form == Double_form::forward, forwards_here) << name;
        if (row.form == Double_form::forward) {
            ++forwards;
            // The exchanged pair of the same operator and signedness, with code of its own.
            const std::size_t first = jump.find('_');
            const std::size_t second = jump.find('_', first + 1);
            const std::string exchanged = jump.substr(0, first) + "_" + jump.substr(second + 1) +
                                          "_" + jump.substr(first + 1, second - first - 1);
            EXPECT_EQ(row.callee, exchanged) << name;
        }
        if (!row.callee.empty()) EXPECT_TRUE(member_registered(row.callee)) << name;
        EXPECT_EQ(row.left == Double_kind::dbl || row.right == Double_kind::dbl, true) << name;
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(forwards, 24);
}

TEST(DoubleCompareTable, GeneralEntriesByOperatorAndMode) {
    using O = Compare_operator;
    const std::vector<std::tuple<O, const char*, const char*>> cases{
        {O::eq, "___nedf2", "___nedf2"}, {O::ne, "___nedf2", "___nedf2"},
        {O::ge, "___gedf2", "___ltdf2"}, {O::le, "___ledf2", "___gtdf2"},
        {O::gt, "___gtdf2", "___ledf2"}, {O::lt, "___ltdf2", "___gedf2"}};
    for (const auto& [op, own, complement] : cases) {
        EXPECT_EQ(double_compare_entry(op, 3), own);
        EXPECT_EQ(double_compare_entry(op, 1), own);
        EXPECT_EQ(double_compare_entry(op, 0), own);
        EXPECT_EQ(double_compare_entry(op, 2), complement);
    }
}

// ---- Comment lines ----

TEST(DoubleCompareText, CommentsNameTheMemberAndItsOperandsOnlyWhileShown) {
    symbols();
    show_expression_parts = 1;
    auto first = [](const Lines& lines, std::size_t n) {
        return Lines(lines.begin(), lines.begin() + std::min(n, lines.size()));
    };
    EXPECT_EQ(first(emitted(member("cmpge_double_word", "A", "B", "_lbl__3")), 1),
              Lines{"; cmpge_double_word a,b,_lbl__3"});
    EXPECT_EQ(first(emitted([] {
                        call_member("cmpeq_double_bit", arguments("D", 0, "FLAGS", 12, "lbl", 3));
                    }),
                    1),
              Lines{"; cmpeq_double_bit d,flags.12,lbl"});
    EXPECT_EQ(first(emitted([] {
                        call_member("cmpne_bit_double", arguments("FLAGS", 15, "D", 0, "lbl", 3));
                    }),
                    2),
              (Lines{"; cmpne_bit_double flags.15,d,lbl", "; cmpne_double_bit d,flags.15,lbl"}));
    const Lines value =
        emitted([] { call_member("bool_cmpgt_double_word", arguments("X", 0, "N", 0, "", 1)); });
    ASSERT_GE(value.size(), 4u);
    EXPECT_EQ(first(value, 2),
              (Lines{"; bool_cmpgt_double_word x,n", "; cmpgt_double_word x,n,1f"}));
    EXPECT_EQ(std::count(value.begin(), value.end(), "    bra gt,1f"), 1);
    EXPECT_EQ(first(emitted([] {
                        call_member("scmpeq_double_bit",
                                    arguments("D", 0, "FLAGS", 12, "_lbl__4", 3));
                    }),
                    1),
              Lines{"; scmpeq_double_bit d, flags.12, _lbl__4"});
    EXPECT_EQ(first(emitted([] {
                        call_member("bool_scmpne_word_double", arguments("SW", 0, "D", 0, "", 1));
                    }),
                    3),
              (Lines{"; bool_scmpne_word_double sw, d", "; scmpne_word_double sw, d, 1f",
                     "; scmpne_double_word d, sw, 1f"}));
    show_expression_parts = 0;
    for (const Double_compare_row& row : double_compare_rows()) {
        const Lines lines = emitted([&] {
            call_member(row.name, arguments(row.left == Double_kind::num ? "1" : "D", 3,
                                            row.right == Double_kind::num ? "1" : "X", 3,
                                            row.form == Double_form::value ? "" : "_lbl__1", 3));
        });
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind(";", 0) == 0;
        })) << row.name;
    }
}

} // namespace
