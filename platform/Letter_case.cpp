/*
 * Changes and compares letter case byte by byte, without the C locale. The Windows-1252 functions
 * share one rule, upper_cp1252, which whole texts reach through a table built from it; the ASCII
 * functions leave bytes from 0x80 up as they are.
 */
#include "platform/Letter_case.h"

#include <array>

char upper_cp1252(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    // Accented small letters a-grave .. thorn, except the division sign.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    // These four capitals do not lie 32 below their small letters: 0xFF - 32 would be 0xDF, the
    // sharp s.
    switch (u) {
    case 0x9A:
        return static_cast<char>(0x8A); // s caron
    case 0x9C:
        return static_cast<char>(0x8C); // oe ligature
    case 0x9E:
        return static_cast<char>(0x8E); // z caron
    case 0xFF:
        return static_cast<char>(0x9F); // y diaeresis
    default:
        return c;
    }
}

namespace {

// upper_cp1252 of every byte, for the texts upper-cased whole.
const std::array<char, 256>& cp1252_upper_table() {
    // Built once, at the first call; later calls only look up.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> built{};
        for (int i = 0; i < 256; ++i)
            built[static_cast<std::size_t>(i)] = upper_cp1252(static_cast<char>(i));
        return built;
    }();
    return table;
}

} // namespace

std::string to_upper_cp1252(std::string_view text) {
    std::string out(text);
    to_upper_cp1252_in_place(out);
    return out;
}

void to_upper_cp1252_in_place(std::string& text) {
    const std::array<char, 256>& table = cp1252_upper_table();
    // A plain char may be negative, so the cast keeps the index within 0 to 255.
    for (char& c : text) c = table[static_cast<unsigned char>(c)];
}

char upper_ascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
std::string to_upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper_ascii(c);
    return out;
}

std::string to_lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower_ascii(c);
    return out;
}

int compare_ascii_nocase(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII.
        const unsigned char x = static_cast<unsigned char>(upper_ascii(a[i]));
        const unsigned char y = static_cast<unsigned char>(upper_ascii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With an equal common part the shorter text comes first: "ab" before "ABC".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equal_ascii_nocase(std::string_view a, std::string_view b) {
    // Differing lengths settle it without looking at a letter.
    return a.size() == b.size() && compare_ascii_nocase(a, b) == 0;
}
