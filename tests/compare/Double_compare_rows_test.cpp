// The comparisons with a double side, by their table and their texts: the 312 rows and their
// callees, the comment lines, a few members of each form, the zero test of NE, the entries of
// GE in the two jump modes, the orders the loads take when registers clash, and the routines
// asked for in every pass.

#include "compiler/compare/Double_compares.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/library/Library_generator.h"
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
    add_test_variable("DA", type_double, 0x8A0);
    add_test_variable("DX", type_double, 0x8B0);
    add_test_variable("NW", type_word, 0x8A8);
    add_test_variable("FV", type_float, 0x8B8);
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
        if (row.form == Double_form::value) {
            EXPECT_EQ(row.callee, jump) << name;
        }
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
        if (!row.callee.empty()) {
            EXPECT_TRUE(member_registered(row.callee)) << name;
        }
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

namespace {

// ---- Texts where the text is the contract ----

// The double's four words and another's, as the movers write them.
Lines moves(const std::string& name, int first) {
    Lines lines;
    for (int k = 0; k < 4; ++k)
        lines.push_back("    mov.w " + name + std::string(2 * k, 'h') + ",w" +
                        std::to_string(first + k));
    return lines;
}

Lines then(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

TEST(DoubleCompareText, OwnMembersLoadTheW4OperandFirstCallTheirEntryAndBranch) {
    symbols();
    // An unsigned word on the left of a double: the double into W4..W7, the word converted by
    // its declaration in W0..W3.
    EXPECT_EQ(emitted(member("cmpgt_word_double", "NW", "DA")),
              then(moves("da", 4), {"    mov.w nw,w0", "    call __u16_double_",
                                    "    call ___gtdf2", "    bra gt,_lbl__7"}));
    // Signed: the word as a two's complement number; in mode 2 GE calls the entry of LT.
    EXPECT_EQ(emitted(member("scmpge_word_double", "NW", "DA", "_lbl__3", 2)),
              then(moves("da", 4), {"    mov.w nw,w0", "    call __s16_double_",
                                    "    call ___ltdf2", "    bra ge,_lbl__3"}));
    // A constant by its 64-bit pattern, lowest word first: 1.5 is 0x3FF8 0 0 0.
    EXPECT_EQ(
        emitted(member("cmpeq_num_double", "1.5", "DA")),
        then(moves("da", 4), {"    mov.w #0,w0", "    mov.w #0,w1", "    mov.w #0,w2",
                              "    mov.w #16376,w3", "    call ___nedf2", "    bra z,_lbl__7"}));
}

TEST(DoubleCompareText, GreaterOrEqualCallsItsOwnEntryExceptInMode2) {
    symbols();
    const Lines loads = then(moves("dx", 4), moves("da", 0));
    for (const int mode : {1, 3})
        EXPECT_EQ(emitted(member("cmpge_double_double", "DA", "DX", "_lbl__7", mode)),
                  then(loads, {"    call ___gedf2", "    bra ge,_lbl__7"}));
    EXPECT_EQ(emitted(member("cmpge_double_double", "DA", "DX", "_lbl__7", 2)),
              then(loads, {"    call ___ltdf2", "    bra ge,_lbl__7"}));
    // Against zero too: a test of the sign bit alone would find -0.0 below 0 and a NaN with a
    // clear sign above it.
    EXPECT_EQ(
        emitted(member("cmpge_double_num", "DA", "0")),
        then(Lines{"    mov.w #0,w4", "    mov.w #0,w5", "    mov.w #0,w6", "    mov.w #0,w7"},
             then(moves("da", 0), {"    call ___gedf2", "    bra ge,_lbl__7"})));
}

TEST(DoubleCompareText, OneVariableOnBothSidesIsComparedAtRunTime) {
    symbols();
    // A NaN equals nothing, itself included.
    EXPECT_EQ(
        emitted(member("cmpeq_double_double", "DA", "DA")),
        then(then(moves("da", 4), moves("da", 0)), {"    call ___nedf2", "    bra z,_lbl__7"}));
}

TEST(DoubleCompareText, NotEqualToZeroTestsTheWordsWithoutTheSignBit) {
    symbols();
    const Lines zero_test{"    mov.d [++w0],w2",    "    mov.d [--w0],w0",
                          "    bclr.w w3,#15",      "    sub.w w0,#0,[w15]",
                          "    subb.w w1,#0,[w15]", "    subb.w w2,#0,[w15]",
                          "    subb.w w3,#0,[w15]", "    bra nz,_lbl__7"};
    for (const char* zero : {"0", "-0", "0.0"}) {
        EXPECT_EQ(emitted(member("cmpne_double_num", "DA", zero)),
                  then({"    mov.w #da,w0"}, zero_test));
        EXPECT_EQ(emitted(member("cmpne_double_num", "DF", zero)),
                  then({"    mov.w #df,w0"}, zero_test));
    }
    // A double held in W registers, and the signed member, take the routine.
    const Lines general{"    mov.w #0,w0", "    mov.w #0,w1",   "    mov.w #0,w2",
                        "    mov.w #0,w3", "    call ___nedf2", "    bra nz,_lbl__7"};
    EXPECT_EQ(emitted(member("cmpne_double_num", "WREG4", "0")), general);
    EXPECT_EQ(emitted(member("scmpne_double_num", "DA", "0")), then(moves("da", 4), general));
    EXPECT_EQ(emitted(member("cmpne_double_num", "DA", "0.5")).size(), 10u);
}

TEST(DoubleCompareText, ClashingRegistersTakeTheOtherOrderOrTheStack) {
    symbols();
    // The double in W4..W7 bound for W0..W3, the other one in W0..W3 bound for W4..W7.
    EXPECT_EQ(emitted(member("cmpge_double_double", "WREG4", "WREG0")),
              (Lines{"    push.w w4", "    push.w w5", "    push.w w6", "    push.w w7",
                     "    mov.d w0,w4", "    mov.d w2,w6", "    pop.w w3", "    pop.w w2",
                     "    pop.w w1", "    pop.w w0", "    call ___gedf2", "    bra ge,_lbl__7"}));
    // A word converted into W4..W7 overwrites the double in W0..W3 meanwhile.
    EXPECT_EQ(emitted(member("cmpge_double_word", "WREG0", "WREG5")),
              (Lines{"    push.w w0", "    push.w w1", "    push.w w2", "    push.w w3",
                     "    mov.w w5,w0", "    call __u16_double_", "    mov.d w0,w4",
                     "    mov.d w2,w6", "    pop.w w3", "    pop.w w2", "    pop.w w1",
                     "    pop.w w0", "    call ___gedf2", "    bra ge,_lbl__7"}));
    // A word in W6 bound for W0..W3 beside the double in W0..W3 bound for W4..W7: either
    // load overwrites what the other reads, so the word waits on the stack.
    EXPECT_EQ(emitted(member("cmpeq_double_word", "WREG0", "WREG6")),
              (Lines{"    push.w w6", "    mov.d w0,w4", "    mov.d w2,w6", "    pop.w w0",
                     "    call __u16_double_", "    call ___nedf2", "    bra z,_lbl__7"}));
    // The double in W4..W7 bound for W0..W3 and a constant bound for W4..W7: the other order.
    EXPECT_EQ(emitted(member("cmpge_double_num", "WREG4", "1.5")),
              (Lines{"    mov.d w4,w0", "    mov.d w6,w2", "    mov.w #0,w4", "    mov.w #0,w5",
                     "    mov.w #0,w6", "    mov.w #16376,w7", "    call ___gedf2",
                     "    bra ge,_lbl__7"}));
}

} // namespace

namespace {

// ---- Routines asked for ----

struct Requested_case {
    const char* member;
    const char* left;
    const char* right;
    int mode;
    std::vector<std::string> required;     // blocks by a label of theirs
    std::vector<std::string> not_required; // and those that must stay out
};

TEST(DoubleCompareRoutines, EachPathAsksForTheEntriesItCallsInEveryPass) {
    symbols();
    const std::vector<Requested_case> cases{
        {"cmpge_double_double", "DA", "DX", 3, {"___gedf2"}, {"___ledf2", "___nedf2"}},
        {"cmple_double_double", "DA", "DX", 2, {"___gtdf2"}, {"___ledf2", "___nedf2"}},
        {"cmple_double_double", "DA", "DX", 3, {"___ledf2"}, {"___gtdf2"}},
        {"cmpge_double_num", "DA", "0", 2, {"___ltdf2"}, {"___gedf2"}},
        {"cmpeq_double_double", "DA", "DA", 3, {"___nedf2"}, {"___gtdf2", "___ledf2"}},
        {"cmpne_double_num", "DA", "-0", 3, {}, {"___nedf2", "___gtdf2", "___ledf2"}},
        {"scmpne_double_num", "DA", "0", 3, {"___nedf2"}, {}},
        {"cmpgt_word_double", "NW", "DA", 3, {"___gtdf2", "__u16_Double_"}, {"__s16_Double_"}},
        {"scmplt_float_double", "FV", "DA", 3, {"___ltdf2", "___extendsfdf2"}, {}},
        {"bool_scmpeq_word_double", "NW", "DA", 1, {"___nedf2", "__s16_Double_"}, {}},
    };
    for (const Requested_case& c : cases)
        for (const int pass : {2, 3, 4}) {
            current_pass = pass;
            clear_routine_required_flags();
            asm_lines.clear();
            call_member(c.member,
                        arguments(c.left, 0, c.right, 0, c.mode == 1 ? "" : "_lbl__1", c.mode));
            for (const std::string& label : c.required)
                EXPECT_TRUE(is_library_routine_required(label))
                    << c.member << " mode " << c.mode << " pass " << pass << ": " << label;
            for (const std::string& label : c.not_required)
                EXPECT_FALSE(is_library_routine_required(label))
                    << c.member << " mode " << c.mode << " pass " << pass << ": " << label;
            EXPECT_EQ(asm_lines.empty(), pass != 4) << c.member;
        }
    current_pass = 4;
}

TEST(DoubleCompareRoutines, AfterPass4TheLibraryHoldsTheTextsCalled) {
    symbols();
    clear_routine_required_flags();
    call_member("cmplt_double_double", arguments("DA", 0, "DX", 0, "_lbl__1", 2));
    library_lines.clear();
    write_required_routine_blocks();
    const auto has = [](const std::string& label) {
        return std::find(library_lines.begin(), library_lines.end(), label + ":") !=
               library_lines.end();
    };
    EXPECT_TRUE(has("___gedf2"));
    EXPECT_TRUE(has("___gtdf2"));
    EXPECT_TRUE(has("__dcompare"));
    EXPECT_FALSE(has("___ltdf2"));
    EXPECT_FALSE(has("___nedf2"));
}

} // namespace
