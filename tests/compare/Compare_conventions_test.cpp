// What the compare-and-branch members share: the comment line of each argument shape, the
// value tail, the reading of constants and the classes of operand addresses.

#include "compiler/compare/Compare_conventions.h"

#include "compiler/procedures/Declare_settings.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A bit operand prints its number after its name because of its kind, not because the number is
// nonzero: the last row still prints "b1,0", while a byte or word operand's 0 is left out. The
// label comes last and the whole line is in lower case.
TEST(CompareConventions, TheCommentLineOfEachArgumentShape) {
    emission_symbols();
    struct Case {
        Branch_compare_row row;
        Member_arguments a;
        const char* line;
    };
    const Case cases[] = {
        {{"CMPEQ__BT__WD__DS", Compare_operator::eq, Compare_kind::bt, Compare_kind::wd},
         {"B1", 0, "WV", 0, "", 0, "_lbl__2"},
         "; cmpeq__bt__wd__ds b1,wv,_lbl__2"},
        {{"CMPEQ__BT__BI__DS", Compare_operator::eq, Compare_kind::bt, Compare_kind::bi},
         {"B1", 0, "B2", 7, "", 0, "1f"},
         "; cmpeq__bt__bi__ds b1,b2,7,1f"},
        {{"CMPGT__BI__WD__DS", Compare_operator::gt, Compare_kind::bi, Compare_kind::wd},
         {"B1", 3, "WV", 0, "", 0, "L"},
         "; cmpgt__bi__wd__ds b1,3,wv,l"},
        {{"CMPNE__BI__BI__DS", Compare_operator::ne, Compare_kind::bi, Compare_kind::bi},
         {"B1", 0, "B2", 5, "", 0, "L"},
         "; cmpne__bi__bi__ds b1,0,b2,5,l"},
    };
    for (const Case& c : cases) {
        // The switch is a global, so each pass sets it for the first check and clears it for the
        // second, which also leaves it off for later tests.
        show_expression_parts = 1;
        EXPECT_EQ(emitted([&] { emit_compare_comment(c.row, c.a); }), Lines{c.line});
        show_expression_parts = 0;
        EXPECT_TRUE(emitted([&] { emit_compare_comment(c.row, c.a); }).empty());
    }
}

TEST(CompareConventions, TheValueTail) {
    emission_symbols();
    // Falling in from above gives 0, and the branch skips the load of 1: instructions are two
    // address units long, so $+4 lands just past it. A jump to "1f" enters at the label and gives
    // 1.
    EXPECT_EQ(emitted([] { emit_compare_value_tail(); }),
              program({"Mov.w #0,W0", "Bra $+4", "1:", "Mov.w #1,W0"}));
    expect_assembled("value tail", emitted([] { emit_compare_value_tail(); }));
}

TEST(CompareConventions, ConstantTexts) {
    struct Case {
        const char* text;
        std::int64_t value;
        std::uint32_t u32;
    };
    // Reading stops at the first character that does not fit, so "12x" is 12 and "abc" is 0. The
    // u32 column is the value modulo 2^32: 4294967296 becomes 0 and -16 becomes 0xFFFFFFF0.
    const Case cases[] = {
        {"5", 5, 5},
        {"-1", -1, 0xFFFFFFFFu},
        {"  +7", 7, 7},
        {"abc", 0, 0},
        {"12x", 12, 12},
        {"4294967295", 4294967295, 0xFFFFFFFFu},
        {"4294967296", 4294967296, 0},
        {"-2147483648", -2147483648, 0x80000000u},
        {"$10", 16, 16},
        {"-$10", -16, 0xFFFFFFF0u},
        {"%101", 5, 5},
        {"0x1F", 31, 31},
        {"1.5", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_compare_constant(c.text), c.value) << c.text;
        EXPECT_EQ(compare_constant_u32(c.text), c.u32) << c.text;
    }
    // Unlike the integer reading, which cuts "1.5" to 1, this one keeps the fraction and applies
    // the exponent.
    EXPECT_DOUBLE_EQ(read_compare_number("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(read_compare_number("-2.5e1"), -25.0);
    EXPECT_DOUBLE_EQ(read_compare_number("3"), 3.0);
    EXPECT_DOUBLE_EQ(read_compare_number("$10"), 16.0);
}

TEST(CompareConventions, OperandPlaces) {
    emission_symbols();
    struct Case {
        const char* text;
        Operand_place place;
        int wreg;
    };
    // Only a bare W name carries a register number; the bracketed forms give -1, so wreg means
    // something only when the place is wreg.
    const Case cases[] = {
        {"W0", Operand_place::wreg, 0},          {"W5", Operand_place::wreg, 5},
        {"W15", Operand_place::wreg, 15},        {"[W3]", Operand_place::indirect, -1},
        {"[W2++]", Operand_place::indirect, -1}, {"B1", Operand_place::ram, -1},
        {"FAR", Operand_place::ram, -1},         {"SR", Operand_place::ram, -1},
    };
    for (const Case& c : cases) {
        const Operand_class k = classify_compare_operand(c.text);
        EXPECT_EQ(k.place, c.place) << c.text;
        EXPECT_EQ(k.wreg, c.wreg) << c.text;
    }
    EXPECT_EQ(wreg_text(3), "W3");
}

} // namespace
