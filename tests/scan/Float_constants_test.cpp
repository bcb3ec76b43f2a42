/*
 * Checks how the text of a floating point constant becomes its bit pattern, bytes, 16-bit words
 * and hex text. The split calls leave their result in a shared structure that the next split
 * overwrites, while the hex calls return text. Single precision reads as much of the text as forms
 * a number; double precision insists on the whole text.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Float_constants.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

TEST(FloatConstants, SplitsSinglePrecisionPatterns) {
    struct Case {
        const char* text;
        std::uint32_t bits;
        std::int32_t integer;
        const char* hex;
    };
    // The integer column is the value cut towards zero and kept to 32 bits: 3E9 gives 3000000000 -
    // 4294967296 = -1294967296, and 1E20 as a float is a multiple of 2^43, so its low 32 bits are
    // 0. Text after the number is ignored, so "1,5" reads as 1. Too large a value becomes
    // infinity, and 1E-40 stays as a denormal.
    const Case cases[] = {
        {"1.0", 0x3F800000, 1, "3F800000"},
        {"-2.5", 0xC0200000, -2, "C0200000"},
        {"1.5", 0x3FC00000, 1, "3FC00000"},
        {"0.1", 0x3DCCCCCD, 0, "3DCCCCCD"},
        {"-0.9", 0xBF666666, 0, "BF666666"},
        {"1E20", 0x60AD78EC, 0, "60AD78EC"},
        {"3E9", 0x4F32D05E, -1294967296, "4F32D05E"},
        {"1.5X", 0x3FC00000, 1, "3FC00000"},
        {"1,5", 0x3F800000, 1, "3F800000"},
        {"  2", 0x40000000, 2, "40000000"},
        {".5", 0x3F000000, 0, "3F000000"},
        {"0", 0x00000000, 0, "00000000"},
        {"-0", 0x80000000, 0, "80000000"},
        {"1E50", 0x7F800000, 0, "7F800000"},
        {"1E-50", 0x00000000, 0, "00000000"},
        {"1E-40", 0x000116C2, 0, "000116C2"},
        {"X", 0x00000000, 0, "00000000"},
        // Rounded straight from the text: through a double this would round to 0x3F800000.
        {"1.0000000596046448", 0x3F800001, 1, "3F800001"},
    };
    // Sets up a one-line program for reports to refer to; the x is not parsed by the calls under
    // test, which take their own text.
    scan_text("x");
    for (const Case& c : cases) {
        EXPECT_EQ(split_float_constant(c.text), c.integer) << c.text;
        // Reads the shared structure that the split call just above has filled, so that call must
        // come first.
        EXPECT_EQ(float_constant_parts.bits, c.bits) << c.text;
        EXPECT_EQ(convert_float_text_to_hex(c.text), c.hex) << c.text;
    }
    EXPECT_TRUE(message_list.empty());
}

// Parts are stored lowest first. 0.1 is 3DCCCCCD, so the bytes are CD, CC, CC, 3D = 205, 204, 204,
// 61 and the words are CCCD = 52429 and 3DCC = 15820.
TEST(FloatConstants, FillsBytesWordsAndTheirTexts) {
    scan_text("x");
    split_float_constant("0.1");
    // A reference, so the second split below shows through it without fetching the structure
    // again.
    const Float_constant_parts& p = float_constant_parts;
    EXPECT_EQ(p.byte_value, (std::array<std::int32_t, 4>{205, 204, 204, 61}));
    EXPECT_EQ(p.byte_text, (std::array<std::string, 4>{"205", "204", "204", "61"}));
    EXPECT_EQ(p.word_value, (std::array<std::int32_t, 2>{52429, 15820}));
    EXPECT_EQ(p.low_word_text, "52429");

    split_float_constant("1.5");
    EXPECT_EQ(p.byte_text, (std::array<std::string, 4>{"0", "0", "192", "63"}));
    EXPECT_EQ(p.word_value, (std::array<std::int32_t, 2>{0, 16320}));
    EXPECT_EQ(p.low_word_text, "0");
}

TEST(FloatConstants, DoublePatternsAndWords) {
    struct Case {
        const char* text;
        const char* hex;
    };
    // The four words are written lowest first, while the digits inside a word keep their usual
    // order: 0.1 is 3FB999999999999A and comes out as 999A 9999 9999 3FB9. Blanks around the
    // number and a leading plus are accepted; anything else left over, or an empty text, gives a
    // single "0" and not sixteen digits.
    const Case cases[] = {
        {"1.0", "0000000000003FF0"},
        {"0.1", "999A999999993FB9"},
        {" -2.5 ", "000000000000C004"},
        {"1e3", "000000004000408F"},
        {"1.5X", "0"},
        {"1,5", "0"},
        {"", "0"},
        {"+1", "0000000000003FF0"},
    };
    scan_text("x");
    for (const Case& c : cases) EXPECT_EQ(convert_double_text_to_hex(c.text), c.hex) << c.text;
    // Word 1 is the lowest and word 4 the highest, which holds the sign and exponent.
    EXPECT_EQ(extract_double_hex_word1("1.0"), "0000");
    EXPECT_EQ(extract_double_hex_word2("1.0"), "0000");
    EXPECT_EQ(extract_double_hex_word3("1.0"), "0000");
    EXPECT_EQ(extract_double_hex_word4("1.0"), "3FF0");
    EXPECT_EQ(extract_double_hex_word1("0.1"), "999A");
    EXPECT_EQ(extract_double_hex_word4("bad"), "0");

    split_double_constant("0.1");
    EXPECT_EQ(double_constant_parts.word_value,
              (std::array<std::int32_t, 4>{39322, 39321, 39321, 16313}));
    EXPECT_TRUE(message_list.empty());
}

// A rejected text reports one error and leaves the words of the earlier 0.1 in place, so a caller
// cannot tell from the words alone that the split failed.
TEST(FloatConstants, TextThatIsNotWhollyANumberFailsTheDoubleSplit) {
    scan_text("x");
    split_double_constant("0.1");
    split_double_constant("1.5X");
    EXPECT_EQ(double_constant_parts.word_value,
              (std::array<std::int32_t, 4>{39322, 39321, 39321, 16313}));
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_EQ(message_list[0],
              "Error at Line [1]\tIn file [main.bas]\t*** Incorrect floating point "
              "value. Possibly too many digits! ***");
}
