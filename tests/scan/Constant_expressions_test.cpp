/*
 * Runs the integer and the floating-point evaluator of constant expressions over tables of
 * expressions with their expected values and messages. The evaluators take their input from global
 * scanner state, so expression_line has to set up the line, the symbols, the pass and the scan
 * position before each evaluation. The result comes back as the return value, errors are collected
 * in message_list, and scan_char and scan_pos tell where the evaluator stopped.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Number_text.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// A line "X = <expression>" in pass 3 with a few symbols, the scan on the expression.
void expression_line(const std::string& expression) {
    scan_text("X = " + expression, 1);
    add_test_wregs();
    add_test_variable("VAR", type_word, 0x800);
    add_test_constant("TEN", "10");
    add_test_constant("HALF", "0.5", type_float_constant);
    add_label_record("START", "Start", 0, 0, 0, 0);
    // Pass 3 is the one that records messages; in pass 1 the same error leaves message_list empty,
    // as the end of the integer error test shows.
    current_pass = 3;
    // Positions count from 0 and "X = " takes up 0 to 3, so 4 is the first character of the
    // expression.
    scan_pos = 4;
}

// Used in failure output, to show which messages an expression raised.
std::string messages_text() {
    std::string all;
    for (const std::string& line : message_list) all += line + "\n";
    return all;
}

} // namespace

TEST(IntegerConstantExpressions, Values) {
    struct Case {
        const char* expression;
        // Results are unsigned 32-bit, so a negative one stands as its wrapped value: -5 * 3 is
        // -15, written 4294967281.
        std::uint32_t value;
    };
    // The rows pin down an order of operators that differs from C. Addition goes before a shift,
    // so 1 << 2 + 1 is 1 << 3 = 8, but & goes before addition, so 6 & 3 + 1 is 2 + 1 = 3. The
    // operators | and ^ run from left to right: 1 | 2 ^ 3 is 3 ^ 3 = 0. Shift counts wrap at 32,
    // so 1 << 33 is 2. The ? operator takes a decimal digit counted from 0 at the right, and 6 @ 4
    // reverses the low three bits, 110 to 011, giving 3.
    const Case cases[] = {
        {"2 + 3 * 4", 14},     {"(2 + 3) * 4", 20},
        {"1 << 2 + 1", 8},     {"6 & 3 + 1", 3},
        {"$FF ^ %1111", 240},  {"-(2+3)", 4294967291u},
        {"~(0)", 4294967295u}, {"-5 * 3", 4294967281u},
        {"10 / 3", 3},         {"-10 / 2", 4294967291u}, // a negative operand divides by its sign
        {"-7 // 2", 4294967295u}, {"300 */ 512", 600},
        {"100 / -3", 4294967263u}, {"4294967295 / 3", 1431655765u},
        {"300 ** 65536", 300}, {"300 */ 0", 0},
        {"1 << 33", 2},        {"-1 >> 28", 15},
        {"5 ? 1", 0},          {"5 @ 1", 0},
        {"5 ? 1 + 2", 2},      {"VAR", 0x800},
        {"123456 ? 0", 6},     {"123456 ? 5", 1},
        {"4294967295 ? 9", 4}, {"4294967295 ? 10", 0},
        {"123 ? 256", 3},      {"12 ? 1 * 1", 1},
        {"1 @ 5", 8},          {"6 @ 4", 3},
        {"1 @ 17", 32768},     {"1 @ 33", 2147483648u},
        {"0 @ 34", 1},         {"1 @ 0", 0},
        {"VAR + 1", 0x801},    {"TEN * TEN", 100},
        {"2.9 + 1", 3},        {"\"A\" + 1", 66},
        {"0X10 | 0B1", 17},    {"4294967295 + 2", 1},
        {"1 | 2 ^ 3", 0},      {"TEN - 11", 4294967295u},
    };
    for (const Case& c : cases) {
        expression_line(c.expression);
        EXPECT_EQ(eval_int_constant_expression(), c.value) << c.expression;
        // Rows with extreme operands, such as a shift by 33 or the digit at place 10, must also
        // give their value without a message.
        EXPECT_TRUE(message_list.empty()) << c.expression << "\n" << messages_text();
    }
}

// A single < ends the expression instead of acting as an operator. The caller finds the stopping
// character in scan_char and the position one past it, so it can go on from there.
TEST(IntegerConstantExpressions, StopsAtAComparisonAndLeavesThePositionOnePast) {
    expression_line("VAR < 3");
    EXPECT_EQ(eval_int_constant_expression(), 0x800u);
    EXPECT_EQ(scan_char, '<');
    EXPECT_EQ(upper_char_at(scan_pos - 1), '<');

    // Here the first < belongs to a shift and must not end the expression: 0x800 << 3 is 0x4000,
    // and the comma is what stops it.
    expression_line("VAR << 3, 7");
    EXPECT_EQ(eval_int_constant_expression(), 0x4000u);
    EXPECT_EQ(scan_char, ',');
    EXPECT_EQ(upper_char_at(scan_pos - 1), ',');

    expression_line("12");
    EXPECT_EQ(eval_int_constant_expression(), 12u);
    EXPECT_EQ(scan_char, '\0');
    // The end of the line counts as a character at index line_length, so one past it is
    // line_length + 1.
    EXPECT_EQ(scan_pos, line_length + 1);
}

TEST(IntegerConstantExpressions, Errors) {
    struct Case {
        const char* expression;
        std::uint32_t value;
        const char* message;
    };
    // An error need not discard the value: with the closing bracket missing or wrong, the sum 3 is
    // still returned. A minus followed by a blank is not taken as a sign, so "- 5" is an error.
    const Case cases[] = {
        {"7 // 0", 0, "Division by Zero error"},
        {"1 / 0", 0, "Division by Zero error"},
        {"- 5", 0, "Value Expected"},
        {"START + 1", 0, "Labels not allowed within a constant expression"},
        {"NOWHERE + 1", 0, "Item ' NOWHERE ' not found"},
        {"(1 + 2", 3,
         "Character ')' Expected, But 'End Of Line' Found Instead. If the line is an expression, "
         "try simplifying or seperating it"},
        {"(1 + 2]", 3,
         "Syntax Error. If the line is an expression, try simplifying or seperating it"},
    };
    for (const Case& c : cases) {
        expression_line(c.expression);
        EXPECT_EQ(eval_int_constant_expression(), c.value) << c.expression;
        // Exactly one message, so a single mistake must not set off further ones.
        ASSERT_EQ(message_list.size(), 1u) << c.expression;
        EXPECT_NE(message_list[0].find(std::string("*** ") + c.message + "! ***"),
                  std::string::npos)
            << message_list[0];
    }
    // In another pass than the reporting one the same input gives the same value silently.
    expression_line("7 // 0");
    EXPECT_EQ(eval_int_constant_expression_in_pass(1), 0u);
    EXPECT_TRUE(message_list.empty());
}

TEST(FloatConstantExpressions, ValuesAndTexts) {
    struct Case {
        const char* expression;
        long double value;
        const char* text;
    };
    // The remainder // rounds the quotient to the nearest whole number, with halves going to the
    // even one, so it can be negative: 7.5 // 2 has quotient 3.75, rounded to 4, and 7.5 - 8 is
    // -0.5. For 9 // 2 the quotient 4.5 goes to 4 and leaves 1. Bit operators first drop the
    // fraction: 3 & 1.9 is 3 & 1 = 1, and 1.5 << 2 is 1 << 2 = 4.
    const Case cases[] = {
        {"1.5 * 2", 3.0L, "3"},
        {"1 / 3", 1.0L / 3.0L, "0.333333333333333"},
        {"2.5 + 0.25", 2.75L, "2.75"},
        {"7.5 / 2.5", 3.0L, "3"},
        {"10 / -2", -5.0L, "-5"},
        {"1 / 0.5", 2.0L, "2"},
        {"1 / 0.25 / 0.1", 40.0L, "40"},
        {"7.5 // 2", -0.5L, "-0.5"},
        {"7 // 0.5", 0.0L, "0"},
        {"5.5 // 0.75", 0.25L, "0.25"},
        {"-7 // 2", 1.0L, "1"},
        {"9 // 2", 1.0L, "1"},
        {"3 & 1.9", 1.0L, "1"},
        {"-1 | 0", 4294967295.0L, "4294967295"},
        {"~0", 4294967295.0L, "4294967295"},
        {"1.5 << 2", 4.0L, "4"},
        {"-(2.5 + 1)", -3.5L, "-3.5"},
        {"\"A\"", 65.0L, "65"},
        {"\"a\"", 97.0L, "97"},
        {"\"\" + 1", 1.0L, "1"},
        {"\"A\" + 0.5", 65.5L, "65.5"},
        {"1.5E3", 1500.0L, "1500"},
        {"1.5E-3", 0.0015L, "0.0015"},
        {"2E+2 - 1", 199.0L, "199"},
        {"TEN * HALF", 5.0L, "5"},
        {"$10 + 0.5", 16.5L, "16.5"},
        {"%11 * 1.5", 4.5L, "4.5"},
        {"1E20", 1e20L, "1E20"},
    };
    for (const Case& c : cases) {
        expression_line(c.expression);
        const long double value = eval_float_constant_expression();
        // Compared as doubles within a few units in the last place, so differences in the extra
        // long double digits do not matter.
        EXPECT_DOUBLE_EQ(static_cast<double>(value), static_cast<double>(c.value)) << c.expression;
        // The text the statements emit for the result.
        EXPECT_EQ(format_general_15(value), c.text) << c.expression;
        EXPECT_TRUE(message_list.empty()) << c.expression << "\n" << messages_text();
    }
}

TEST(FloatConstantExpressions, Errors) {
    struct Case {
        const char* expression;
        long double value;
        const char* message;
    };
    const Case cases[] = {
        {"1 / 0.0", 0, "Division by Zero error"},
        {"7.5 // 0", 0, "Division by Zero error"},
        {"2 */ 3", 0, "Floating point not supported with */"},
        {"2 ** 3", 0, "Floating point not supported with **"},
        {"2 ? 3", 2, "Floating point not supported with Decimal Digit Extract"},
        {"2 @ 3", 2, "Floating point not supported with Reverse"},
        {"VAR * 2", 0, "General Syntax Error"},
        {"START", 0, "Labels not allowed within a constant expression"},
        {"2 + ", 2, "Value Expected"},
    };
    for (const Case& c : cases) {
        expression_line(c.expression);
        EXPECT_EQ(eval_float_constant_expression(), c.value) << c.expression;
        ASSERT_EQ(message_list.size(), 1u) << c.expression << "\n" << messages_text();
        EXPECT_NE(message_list[0].find(std::string("*** ") + c.message + "! ***"),
                  std::string::npos)
            << message_list[0];
    }
}
