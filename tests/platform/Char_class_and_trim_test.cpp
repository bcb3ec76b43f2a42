/*
 * Checks the character predicates and the trimming functions at the edges of their sets. A table
 * of named predicates lets one loop run them over the high half of the byte range, while the ASCII
 * half is compared with the C library or listed in full and compared with a literal. The trimming
 * tests then hand some of the same predicates to trim_view as the set to strip.
 */
#include "platform/Char_class.h"
#include "platform/Text_trim.h"

#include <cctype>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

using Char_test = bool (*)(char);

struct Named_class {
    const char* name;
    Char_test test;
};

// The high-half test loops over this table, so a new predicate goes untested there until it has a
// row.
const Named_class every_class[] = {
    {"is_digit", is_digit},
    {"is_octal_digit", is_octal_digit},
    {"is_hex_digit", is_hex_digit},
    {"is_ascii_letter", is_ascii_letter},
    {"is_ascii_letter_or_underscore", is_ascii_letter_or_underscore},
    {"is_ascii_alnum", is_ascii_alnum},
    {"is_ascii", is_ascii},
    {"is_visible_ascii", is_visible_ascii},
    {"is_blank", is_blank},
    {"is_blank_or_line_break", is_blank_or_line_break},
    {"is_blank_line_break_or_form_feed", is_blank_line_break_or_form_feed},
    {"is_c_space", is_c_space},
    {"is_blank_or_control", is_blank_or_control},
};

// The members of a class among the ASCII codes, as a string.
std::string members(Char_test test) {
    // Codes are tried in rising order, so an expected string must be sorted by code too: tab (9)
    // comes before space (32).
    std::string out;
    for (int code = 0; code < 0x80; ++code)
        if (test(static_cast<char>(code))) out += static_cast<char>(code);
    return out;
}

} // namespace

static_assert(is_digit('7') && !is_digit('a') && hex_digit_value('e') == 14,
              "the classes are usable at compile time");

TEST(CharClass, BytesFromTheHighHalfAreInNoClass) {
    // Whatever the signedness of char: 0xE9 is a Windows-1252 letter, 0xA0 its no-break space.
    for (int code = 0x80; code <= 0xFF; ++code) {
        // Where char is signed, 0xE9 becomes -23, which a bare "not above space" comparison would
        // accept as a blank.
        const char c = static_cast<char>(code);
        for (const Named_class& k : every_class) EXPECT_FALSE(k.test(c)) << k.name << " " << code;
        EXPECT_EQ(hex_digit_value(c), -1) << code;
    }
}

TEST(CharClass, AgreeWithTheCLibraryInTheCLocale) {
    // The classes that replaced <cctype> calls keep their meaning.
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    for (int code = 0; code < 0x80; ++code) {
        const char c = static_cast<char>(code);
        // The C functions may return any nonzero value for true, hence the comparison with 0
        // before the results are matched.
        EXPECT_EQ(is_digit(c), std::isdigit(code) != 0) << code;
        EXPECT_EQ(is_hex_digit(c), std::isxdigit(code) != 0) << code;
        EXPECT_EQ(is_ascii_letter(c), std::isalpha(code) != 0) << code;
        EXPECT_EQ(is_ascii_alnum(c), std::isalnum(code) != 0) << code;
        EXPECT_EQ(is_blank(c), std::isblank(code) != 0) << code;
        EXPECT_EQ(is_c_space(c), std::isspace(code) != 0) << code;
        EXPECT_EQ(is_visible_ascii(c), std::isgraph(code) != 0) << code;
    }
}

TEST(CharClass, TheBlankSetsEachReaderSkips) {
    EXPECT_EQ(members(is_blank), "\t ");
    EXPECT_EQ(members(is_blank_or_line_break), "\t\n\r ");
    EXPECT_EQ(members(is_blank_line_break_or_form_feed), "\t\n\f\r ");
    EXPECT_EQ(members(is_c_space), "\t\n\v\f\r ");
    // Codes 0 to 32 make 33. The size is compared because a literal starting with code 0 would be
    // read as an empty string.
    EXPECT_EQ(members(is_blank_or_control).size(), 33u);
    EXPECT_FALSE(is_blank_or_control('\x7F'));
    EXPECT_EQ(members(is_octal_digit), "01234567");
    EXPECT_EQ(members(is_ascii_letter_or_underscore),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");

    EXPECT_TRUE(is_blank_or_control_text(""));
    EXPECT_TRUE(is_blank_or_control_text(" \t\r\n\x01"));
    EXPECT_FALSE(is_blank_or_control_text("  x "));
    EXPECT_FALSE(is_blank_or_control_text(" \xA0"));
}

TEST(CharClass, HexDigitValues) {
    const std::string digits = "0123456789abcdef";
    for (int v = 0; v < 16; ++v) {
        const char digit = digits[static_cast<std::size_t>(v)];
        EXPECT_EQ(hex_digit_value(digit), v);
        // toupper leaves 0 to 9 as they are, so this adds the capitals A to F.
        EXPECT_EQ(hex_digit_value(static_cast<char>(std::toupper(digit))), v);
    }
    // Mostly the direct neighbours of the valid ranges: '/' and ':' around the digits, '@' and 'G'
    // around A to F, '`' and 'g' around a to f.
    for (char c : std::string("/:@G`g x")) EXPECT_EQ(hex_digit_value(c), -1) << c;
}

TEST(TextTrim, EndsAndSets) {
    // The space after \x01 also ends the escape, which would otherwise swallow the hex digits
    // "Ab".
    const std::string text = "\t\x01 Ab\xE9 \r\n";
    EXPECT_EQ(trim_controls(text), "Ab\xE9");
    EXPECT_EQ(trim_leading_controls(text), "Ab\xE9 \r\n");
    EXPECT_EQ(trim_trailing_controls(text), "\t\x01 Ab\xE9");
    EXPECT_EQ(trim_blanks_and_tabs(" \tA B\t "), "A B");
    EXPECT_EQ(trim_trailing_blanks_and_tabs(" \tA B\t "), " \tA B");
    EXPECT_EQ(trim_leading_controls("   "), "");

    // The views keep the caller's set and point into the text.
    const std::string_view source = "\f\t x y\n\f";
    // The form feeds at both ends are outside this set, so trimming stops at once and the blanks
    // inside them stay.
    EXPECT_EQ(trim_view(source, is_blank_or_line_break), "\f\t x y\n\f");
    EXPECT_EQ(trim_view(source, is_blank_line_break_or_form_feed), "x y");
    // Form feed, tab and space are dropped, so the view starts at offset 3 of the caller's own
    // buffer.
    EXPECT_EQ(trim_view(source, is_blank_line_break_or_form_feed).data(), source.data() + 3);
    EXPECT_EQ(trim_view(" \v ", is_c_space), "");
    EXPECT_EQ(trim_view("", is_blank), "");
}
