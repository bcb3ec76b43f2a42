#include "tools/common/Listing.h"

#include "platform/Char_class.h"

#include <algorithm>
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

void append_listing_line(std::string& out, int line, bool has_address, std::uint32_t address,
                         bool code, std::span<const std::uint8_t> bytes, int bytes_per_line,
                         std::string_view source) {
    static constexpr char digit[] = "0123456789abcdef";
    const std::size_t line_start = out.size();
    // The number, right-aligned in four columns (wider when it needs more).
    char number[16];
    std::size_t n = 0;
    if (line > 0)
        for (unsigned v = static_cast<unsigned>(line); v != 0; v /= 10)
            number[n++] = static_cast<char>('0' + v % 10);
    // The line is laid out in place in one step, blanks first: a listing has a line for every
    // line of its text. Bytes beyond the line's columns are cut off.
    const std::size_t data_width =
        static_cast<std::size_t>(bytes_per_line < 3 ? 3 : bytes_per_line) * 3;
    const std::size_t number_width = n < 4 ? 4 : n;
    const std::size_t columns = number_width + 1 + 6 + 2 + data_width + 1;
    out.resize(line_start + columns + source.size(), ' ');
    char* const start = out.data() + line_start;
    char* at = start + number_width - n;
    while (n > 0) *at++ = number[--n];
    ++at;
    if (has_address) {
        const int digits = code ? 6 : 4;
        for (int i = digits - 1; i >= 0; --i) *at++ = digit[(address >> (4 * i)) & 15];
        at += 6 - digits;
    } else {
        at += 6;
    }
    at += 2;
    // Three columns a byte, as many bytes as the columns hold.
    const std::size_t shown = std::min(bytes.size(), data_width / 3);
    for (std::size_t i = 0; i < shown; ++i) {
        at[0] = digit[bytes[i] >> 4];
        at[1] = digit[bytes[i] & 15];
        at += 3;
    }
    if (!source.empty()) std::memcpy(start + columns, source.data(), source.size());
    std::size_t kept = out.size();
    while (kept > line_start && out[kept - 1] == ' ') --kept;
    out.resize(kept);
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
    const std::size_t width = listing_symbol_name_column - 2; // one blank before the name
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


Listing_source_line read_listing_line(std::string_view text, int bytes_per_line) {
    Listing_source_line out;
    // The number field is four wide, wider for line numbers past 9999; every later column
    // moves with it. Four blanks: a continuation line without a number.
    std::size_t width = 4;
    if (text.size() < 4) return out;
    if (text.substr(0, 4) != "    ") {
        std::size_t at = 0;
        while (at < text.size() && text[at] == ' ') ++at;
        const std::size_t digits_at = at;
        int line = 0;
        while (at < text.size() && is_digit(text[at]) && line < 100000000) {
            line = line * 10 + (text[at] - '0');
            ++at;
        }
        if (at == digits_at || at < 4) return out;
        width = at;
        out.line = line;
    }
    if (text.size() > width && text[width] != ' ') return out;
    // Address: six hex digits in program memory, four in data memory, else blanks.
    const std::size_t address_at = width + 1;
    std::size_t hex_digits = 0;
    std::uint32_t address = 0;
    while (address_at + hex_digits < text.size() && hex_digits < 6) {
        const int v = hex_digit_value(text[address_at + hex_digits]);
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

} // namespace coff
