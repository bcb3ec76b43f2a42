/*
 * Checks the conversion between floating-point numbers and text in both directions. Writing is
 * held to 15 significant digits and a fixed choice of notation; reading is tested on a leading
 * number with its length, and on a text that must be a number as a whole. The last test repeats
 * one case each way under a locale with a decimal comma.
 */
#include "platform/Number_text.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

TEST(NumberText, GeneralFormatWith15Digits) {
    struct Case {
        long double value;
        const char* text;
    };
    // Plain notation runs from 0.00001 to just below 1E15, and values outside use an exponent:
    // 0.0000099 gives 9.9E-6. Trailing zeros are dropped and negative zero loses its sign.
    const Case cases[] = {
        {3.0L, "3"},
        {2.5L, "2.5"},
        {2.75L, "2.75"},
        {1.0L / 3.0L, "0.333333333333333"},
        {-3.5L, "-3.5"},
        {0.0L, "0"},
        {-0.0L, "0"},
        {4294967295.0L, "4294967295"},
        {0.00001L, "0.00001"},
        {0.0000123L, "0.0000123"},
        {0.0000099L, "9.9E-6"},
        {999999999999999.0L, "999999999999999"},
        {1e15L, "1E15"},
        {123456789012345678.0L, "1.23456789012346E17"},
        {9999999999999999.0L, "1E16"},
        {-1e20L, "-1E20"},
        {1.5e-7L, "1.5E-7"},
        {100.0L, "100"},
        {0.1L, "0.1"},
        {1234.5678L, "1234.5678"},
        // Rounding to 15 digits can carry into the next power of ten and change the notation.
        {999999999999999.9L, "1E15"},
        {0.0000099999999999999999L, "0.00001"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_general_15(c.value), c.text) << c.text;
    EXPECT_EQ(format_general_15(INFINITY), "INF");
    EXPECT_EQ(format_general_15(-INFINITY), "-INF");
    EXPECT_EQ(format_general_15(NAN), "NAN");
}

TEST(NumberText, FormattedTextsReadBackToTheirValue) {
    for (long double v : {1e-30L, 3.25e100L, -7.5e-6L, 1.0L / 7.0L, 12345.0625L}) {
        const std::string text = format_general_15(v);
        // Dividing makes the error relative, so 1e-30 and 3.25e100 share one tolerance. Rounding
        // to 15 digits costs at most 5e-15, within the 1e-14 allowed.
        EXPECT_NEAR(static_cast<double>(read_extended_prefix(text) / v), 1.0, 1e-14) << text;
    }
}

TEST(NumberText, ReadsTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double value;
        std::size_t length;
    };
    // The length includes leading blanks, so "  -2.5e2," gives 2 + 6 = 8. An exponent without
    // digits is left unread, and length 0 tells "no number" from a real zero. Overflow gives
    // infinity and underflow zero, with the whole number still consumed.
    const Case cases[] = {
        {"1.5X", 1.5, 3},
        {"  -2.5e2,", -250.0, 8},
        {"1.5E-3", 0.0015, 6},
        {"1.5E", 1.5, 3},
        {"1.5E+", 1.5, 3},
        {".5", 0.5, 2},
        {"5.", 5.0, 2},
        {"+7", 7.0, 2},
        {".", 0.0, 0},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"1,5", 1.0, 1},
        {"0x1F", 0.0, 1},
        {"1e400", INFINITY, 5},
        {"-1e400", -INFINITY, 6},
        {"1e-400", 0.0, 6},
        {"0.000e999", 0.0, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_double_prefix(c.text), c.value) << c.text;
        EXPECT_EQ(decimal_prefix_length(c.text), c.length) << c.text;
    }
}

TEST(NumberText, WholeTextNumbers) {
    EXPECT_EQ(read_whole_double(" 2.5 "), 2.5);
    EXPECT_EQ(read_whole_double("-1E3"), -1000.0);
    EXPECT_EQ(read_whole_double("+.5"), 0.5);
    // Blanks around the number are accepted, but anything else left over rejects the whole text
    // instead of giving the part that could be read.
    EXPECT_FALSE(read_whole_double("1.5X"));
    EXPECT_FALSE(read_whole_double("1,5"));
    EXPECT_FALSE(read_whole_double(""));
    EXPECT_FALSE(read_whole_double("  "));
    EXPECT_FALSE(read_whole_double("1 2"));
}

TEST(NumberText, IgnoresTheMachinesLocale) {
    // A locale with ',' as its separator must not change what is read or written.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(read_double_prefix("2.5"), 2.5);
    EXPECT_EQ(format_general_15(2.5L), "2.5");
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one. A failed EXPECT does not return, so this line is still reached.
    std::setlocale(LC_ALL, "C");
}
