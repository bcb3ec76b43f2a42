#pragma once
// Locale-free character classes. Every class is ASCII only: a byte from 0x80 up (the
// Windows-1252 letters among them) is in none of the letter, digit or blank classes, whether
// char is signed or not. The readers differ in what they skip as blank, so each of those sets
// has its own name; "blank" alone is a space or a tab, as in C's isblank.

#include <string_view>

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_octal_digit(char c) {
    return c >= '0' && c <= '7';
}
constexpr bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// 0 to 15 for a hex digit of either case, else -1.
constexpr int hex_digit_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

constexpr bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool is_ascii_letter_or_underscore(char c) {
    return is_ascii_letter(c) || c == '_';
}
constexpr bool is_ascii_alnum(char c) {
    return is_ascii_letter(c) || is_digit(c);
}

constexpr bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}
// The printable ASCII characters other than the space, '!' to '~'.
constexpr bool is_visible_ascii(char c) {
    return c > ' ' && c < '\x7F';
}

constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
constexpr bool is_blank_or_line_break(char c) {
    return is_blank(c) || c == '\r' || c == '\n';
}
constexpr bool is_blank_line_break_or_form_feed(char c) {
    return is_blank_or_line_break(c) || c == '\f';
}
// The space and '\t' to '\r', the C library's isspace in the "C" locale.
constexpr bool is_c_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
// The space and every control character below it (codes 0 to 32; DEL is not one).
constexpr bool is_blank_or_control(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// True when the text holds no character above the space, the empty text too.
constexpr bool is_blank_or_control_text(std::string_view text) {
    for (char c : text)
        if (!is_blank_or_control(c)) return false;
    return true;
}
