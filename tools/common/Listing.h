#pragma once
// The lines of the assembler listing: source lines with their address and encoded bytes,
// and the symbol table part.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace coff {

// Column (1-based) where a symbol line's name starts; the back end's code-size reader
// relies on it lying past column 30.
constexpr std::size_t listing_symbol_name_column = 41;
constexpr std::string_view listing_symbols_heading = "DEFINED SYMBOLS";
constexpr std::string_view listing_undefined_heading = "UNDEFINED SYMBOLS";

// "   4 000000  42 23 21     mov #0x1234, w2": line number, address (6 hex digits in code,
// 4 in data), the bytes (at most bytes_per_line of them, in memory order), the source text.
// line 0 leaves the number out (a continuation line). No address: a line without code.
std::string listing_line(int line, bool has_address, std::uint32_t address, bool code,
                         std::span<const std::uint8_t> bytes, int bytes_per_line,
                         std::string_view source);
// The same line appended to out (without a line break), for a listing kept as one text.
void append_listing_line(std::string& out, int line, bool has_address, std::uint32_t address,
                         bool code, std::span<const std::uint8_t> bytes, int bytes_per_line,
                         std::string_view source);

// The same for a writer that keeps blanks ahead of its text: lays the line out over room,
// which holds blanks for at least listing_line_room() characters, and returns its length
// (the blanks after it are left as they are). lay_out_listing_line() is below, inline: the
// assembler lays out a line for every line of its text.
std::size_t listing_line_room(int line, int bytes_per_line, std::size_t source_size);

// A source line of the listing read back: what listing_line() wrote, with the same
// bytes_per_line. A line that is not of that shape (the symbol table part, a heading, an
// information block in front) reads as not a source line.
struct Listing_source_line {
    bool source_line = false;
    int line = 0; // 0 on a continuation line that carries no number
    bool has_address = false;
    bool code = false; // a six-digit (program memory) address
    std::uint32_t address = 0;
    std::string_view source;
};
Listing_source_line read_listing_line(std::string_view text, int bytes_per_line);
// The same for a reader that waits for a line without an address: a line whose address
// column starts with a hex digit (an address, or no source line at all) reads as no source
// line, told without reading the rest.
Listing_source_line read_unaddressed_listing_line(std::string_view text, int bytes_per_line);

// "            a.s:12  .text:00000040 __EOF", the name at listing_symbol_name_column. An
// absolute symbol has no file position: "*ABS*:<value>".
std::string listing_symbol_line(std::string_view file, int line, std::string_view section,
                                std::uint32_t value, std::string_view name);
void append_listing_symbol_line(std::string& out, std::string_view file, int line,
                                std::string_view section, std::uint32_t value,
                                std::string_view name);

namespace listing_detail {

// Two characters a byte, hex; and two a number below 100, decimal: the listing's columns are
// laid out a pair at a time.
inline constexpr std::array<char, 512> hex_pairs = [] {
    constexpr char digit[] = "0123456789abcdef";
    std::array<char, 512> t{};
    for (std::size_t i = 0; i < 256; ++i) {
        t[2 * i] = digit[i >> 4];
        t[2 * i + 1] = digit[i & 15];
    }
    return t;
}();
inline constexpr std::array<char, 200> decimal_pairs = [] {
    std::array<char, 200> t{};
    for (std::size_t i = 0; i < 100; ++i) {
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

inline char* put_hex_pair(char* at, std::uint32_t byte) {
    std::memcpy(at, &hex_pairs[2 * (byte & 0xFF)], 2);
    return at + 2;
}

// The number's columns: four, wider for a number that needs more.
inline std::size_t number_width(int line) {
    const auto number = line > 0 ? static_cast<unsigned>(line) : 0u;
    if (number < 10000) return 4;
    std::size_t n = 5;
    for (unsigned v = number / 100000; v != 0; v /= 10) ++n;
    return n;
}

// The columns in front of the source text, the blank before it included.
inline std::size_t columns_before_source(std::size_t number_columns, int bytes_per_line) {
    const std::size_t data_width =
        static_cast<std::size_t>(bytes_per_line < 3 ? 3 : bytes_per_line) * 3;
    return number_columns + 1 + 6 + 2 + data_width + 1;
}

} // namespace listing_detail

inline std::size_t lay_out_listing_line(char* room, int line, bool has_address,
                                        std::uint32_t address, bool code,
                                        std::span<const std::uint8_t> bytes, int bytes_per_line,
                                        std::string_view source) {
    // The line is laid out over the blanks in one step: a listing has a line for every line of
    // its text. Bytes beyond the line's columns are cut off.
    const std::size_t number_columns = listing_detail::number_width(line);
    const std::size_t columns =
        listing_detail::columns_before_source(number_columns, bytes_per_line);
    // The number right-aligned, its digits from the right, two at a time.
    char* digits = room + number_columns;
    unsigned v = line > 0 ? static_cast<unsigned>(line) : 0u;
    for (; v >= 100; v /= 100) {
        digits -= 2;
        std::memcpy(digits, &listing_detail::decimal_pairs[2 * (v % 100)], 2);
    }
    if (v >= 10) {
        digits -= 2;
        std::memcpy(digits, &listing_detail::decimal_pairs[2 * v], 2);
    } else if (v > 0) {
        *--digits = static_cast<char>('0' + v);
    }
    char* at = room + number_columns + 1;
    if (has_address) {
        // Six hex digits in code (the address's low 24 bits), four in data.
        if (code) at = listing_detail::put_hex_pair(at, address >> 16);
        at = listing_detail::put_hex_pair(at, address >> 8);
        listing_detail::put_hex_pair(at, address);
    }
    at = room + number_columns + 1 + 6 + 2;
    // Three columns a byte, as many bytes as the columns hold.
    const std::size_t shown = std::min(bytes.size(), (columns - number_columns - 10) / 3);
    for (std::size_t i = 0; i < shown; ++i, at += 3) listing_detail::put_hex_pair(at, bytes[i]);
    if (!source.empty()) std::memcpy(room + columns, source.data(), source.size());
    std::size_t size = columns + source.size();
    // A source that ends in a blank, or none, leaves blanks to cut at the end.
    if (source.empty() || source.back() == ' ')
        while (size > 0 && room[size - 1] == ' ') --size;
    return size;
}

} // namespace coff
