#include "tools/common/Listing.h"

#include "platform/Char_class.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace coff {

namespace {

// The listing is written for every line of large sources: no formatted printing here.
std::string hex(std::uint32_t v, int digits) {
    static constexpr char digit[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0 && v != 0; --i, v >>= 4)
        out[static_cast<std::size_t>(i)] = digit[v & 15];
    return out;
}

} // namespace

std::size_t listing_line_room(int line, int bytes_per_line, std::size_t source_size) {
    return listing_detail::columns_before_source(listing_detail::number_width(line),
                                                 bytes_per_line) +
           source_size;
}

void append_listing_line(std::string& out, int line, bool has_address, std::uint32_t address,
                         bool code, std::span<const std::uint8_t> bytes, int bytes_per_line,
                         std::string_view source) {
    const std::size_t line_start = out.size();
    out.resize(line_start + listing_line_room(line, bytes_per_line, source.size()), ' ');
    out.resize(line_start + lay_out_listing_line(out.data() + line_start, line, has_address,
                                                 address, code, bytes, bytes_per_line, source));
}

std::string listing_line(int line, bool has_address, std::uint32_t address, bool code,
                         std::span<const std::uint8_t> bytes, int bytes_per_line,
                         std::string_view source) {
    std::string out;
    out.reserve(32 + source.size());
    append_listing_line(out, line, has_address, address, code, bytes, bytes_per_line, source);
    return out;
}

void append_listing_symbol_line(std::string& out, std::string_view file, int line,
                                std::string_view section, std::uint32_t value,
                                std::string_view name) {
    const std::size_t width = listing_symbol_name_column - 2; // one blank before the name
    // The left part laid out in place, without a string of its own, where it fits.
    char buffer[256];
    if (file.size() + section.size() + 23 <= sizeof buffer) {
        static constexpr char digit[] = "0123456789abcdef";
        char* at = buffer;
        if (!file.empty()) {
            std::memcpy(at, file.data(), file.size());
            at += file.size();
            *at++ = ':';
            at = std::to_chars(at, buffer + sizeof buffer, line).ptr;
            *at++ = ' ';
            *at++ = ' ';
        }
        if (!section.empty()) std::memcpy(at, section.data(), section.size());
        at += section.size();
        *at++ = ':';
        for (int shift = 28; shift >= 0; shift -= 4) *at++ = digit[(value >> shift) & 15];
        std::string_view left(buffer, static_cast<std::size_t>(at - buffer));
        if (left.size() > width) left.remove_prefix(left.size() - width);
        out.append(width - left.size(), ' ');
        out += left;
        out += ' ';
        out += name;
        return;
    }
    std::string left;
    if (!file.empty()) {
        left += file;
        left += ':';
        left += std::to_string(line);
        left += "  ";
    }
    left += section;
    left += ':';
    left += hex(value, 8);
    if (left.size() > width) left.erase(0, left.size() - width);
    out.append(width - left.size(), ' ');
    out += left;
    out += ' ';
    out += name;
}

std::string listing_symbol_line(std::string_view file, int line, std::string_view section,
                                std::uint32_t value, std::string_view name) {
    std::string out;
    append_listing_symbol_line(out, file, line, section, value, name);
    return out;
}


namespace {

// Each byte's value as a hex digit, -1 for none: the reader asks it of six columns a line.
constexpr std::array<std::int8_t, 256> hex_values = [] {
    std::array<std::int8_t, 256> t{};
    for (std::size_t i = 0; i < 256; ++i)
        t[i] = static_cast<std::int8_t>(hex_digit_value(static_cast<char>(i)));
    return t;
}();

// The width of a listing line's number field (four, or the number's digits when more), its
// number into line once the field reads as one; npos for a line that cannot be a source line
// for what stands up to the blank after the field.
std::size_t number_field_width(std::string_view text, int& line) {
    // The number field is four wide, wider for line numbers past 9999; every later column
    // moves with it. Four blanks: a continuation line without a number.
    std::size_t width = 4;
    if (text.size() < 4) return std::string_view::npos;
    if (text[0] != ' ' || text[1] != ' ' || text[2] != ' ' || text[3] != ' ') {
        std::size_t at = 0;
        while (at < text.size() && text[at] == ' ') ++at;
        const std::size_t digits_at = at;
        int number = 0;
        for (; at < text.size() && number < 100000000; ++at) {
            const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
            if (digit > 9) break;
            number = number * 10 + static_cast<int>(digit);
        }
        if (at == digits_at || at < 4) return std::string_view::npos;
        width = at;
        line = number;
    }
    if (text.size() > width && text[width] != ' ') return std::string_view::npos;
    return width;
}


// unaddressed_only: a line whose address column starts with a hex digit reads as no source
// line, without reading the rest.
Listing_source_line read_line(std::string_view text, int bytes_per_line, bool unaddressed_only) {
    Listing_source_line out;
    int line = 0;
    const std::size_t width = number_field_width(text, line);
    out.line = line;
    if (width == std::string_view::npos) return out;
    if (unaddressed_only && width + 1 < text.size() &&
        hex_values[static_cast<unsigned char>(text[width + 1])] >= 0)
        return out;
    // Address: six hex digits in program memory, four in data memory, else blanks.
    const std::size_t address_at = width + 1;
    std::size_t hex_digits = 0;
    std::uint32_t address = 0;
    while (address_at + hex_digits < text.size() && hex_digits < 6) {
        const int v = hex_values[static_cast<unsigned char>(text[address_at + hex_digits])];
        if (v < 0) break;
        address = address << 4 | static_cast<std::uint32_t>(v);
        ++hex_digits;
    }
    if (hex_digits != 0 && hex_digits != 4 && hex_digits != 6) return out;
    for (std::size_t i = address_at + hex_digits; i < address_at + 6 && i < text.size(); ++i)
        if (text[i] != ' ') return out;
    out.has_address = hex_digits != 0;
    out.code = hex_digits == 6;
    out.address = address;
    const std::size_t source_at =
        address_at + 6 + 2 + static_cast<std::size_t>(bytes_per_line < 3 ? 3 : bytes_per_line) * 3 + 1;
    out.source = source_at < text.size() ? text.substr(source_at) : std::string_view();
    out.source_line = true;
    return out;
}

} // namespace

Listing_source_line read_listing_line(std::string_view text, int bytes_per_line) {
    return read_line(text, bytes_per_line, false);
}

Listing_source_line read_unaddressed_listing_line(std::string_view text, int bytes_per_line) {
    return read_line(text, bytes_per_line, true);
}

} // namespace coff
