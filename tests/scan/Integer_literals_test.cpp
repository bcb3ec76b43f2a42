/*
 * Checks how decimal, hexadecimal and binary literals become unsigned 32-bit values, and when a
 * bad one is reported. The main parser picks the base from the prefix; two helpers take digits
 * that have no prefix. Text that cannot be read gives 0, and a report depends on the current pass.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/shell/State_creation.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

TEST(IntegerLiterals, AllFormsWrapModulo2To32) {
    struct Case {
        std::string text;
        std::uint32_t value;
    };
    // Values keep their low 32 bits: 4294967297 gives 1, -5 gives 4294967296 - 5 = 4294967291, and
    // $123456789 loses its top digit. Reading stops at the first character that does not fit, so
    // 12AB gives 12 and 2.5 gives 2.
    const Case cases[] = {
        {"$1F", 31},
        {"$1f", 31},
        {"0X1F", 31},
        {"0x1F", 0}, // the prefix letter is upper case only; decimal stops at 'x'
        {"%101", 5},
        {"0B101", 5},
        {"%", 0},
        {"%" + std::string(32, '1'), 4294967295u},
        {"0B" + std::string(31, '1'), 2147483647u},
        {"%1" + std::string(32, '0'), 0},  // weight 2^32 adds nothing
        {"%11" + std::string(32, '0'), 0}, // beyond 33 characters only the low 32 bits count
        {"$FFFFFFFF", 4294967295u},
        {"$123456789", 0x23456789u},
        {"$", 0},
        {"$G", 0},
        {"-1", 4294967295u},
        {"-5", 4294967291u},
        {"4294967296", 0},
        {"4294967297", 1},
        {"+7", 7},
        {"  42", 42},
        {"12AB", 12},
        {"2.5", 2},
        {"", 0},
        {"ABC", 0},
        {"0", 0},
        {"007", 7},
    };
    create_compile_state();
    current_pass = 3;
    for (const Case& c : cases) EXPECT_EQ(parse_integer_literal(c.text), c.value) << c.text;
    // A literal with no usable digits gives 0 silently, even in pass 3; this must be read before
    // the state is released.
    EXPECT_TRUE(message_list.empty());
    release_compile_state();
}

// A wrong binary digit voids the whole literal: %102 gives 0 and not the 2 of its leading "10".
// Eight calls leave one message, because passes 1, 2 and 4 stay silent and the second bad literal
// in pass 3 falls on a line that already has an error.
TEST(IntegerLiterals, InvalidBinaryDigitIsReportedInPass3AndGivesZero) {
    scan_text("x", 1);
    for (int pass = 1; pass <= 4; ++pass) {
        current_pass = pass;
        EXPECT_EQ(parse_integer_literal("%102"), 0u);
        EXPECT_EQ(parse_integer_literal("0B12"), 0u);
    }
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_EQ(message_list[0],
              "Error at Line [1]\tIn file [main.bas]\t*** Not a Valid binary number! ***");
}

// The helpers skip leading blanks, and the hex one takes either letter case and stops at the blank
// in "3C zz".
TEST(IntegerLiterals, DigitHelpers) {
    EXPECT_EQ(parse_hex_digits("  7fFf"), 0x7FFFu);
    EXPECT_EQ(parse_hex_digits("3C zz"), 0x3Cu);
    EXPECT_EQ(parse_binary_digits("  101"), 5u);
}
