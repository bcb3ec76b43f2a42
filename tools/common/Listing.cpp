#include "tools/common/Listing.h"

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

void append_hex_byte(std::string& out, std::uint8_t b) {
    static constexpr char digit[] = "0123456789abcdef";
    out += digit[b >> 4];
    out += digit[b & 15];
}

} // namespace

std::string listing_line(int line, bool has_address, std::uint32_t address, bool code,
                         std::span<const std::uint8_t> bytes, int bytes_per_line,
                         std::string_view source) {
    std::string out = line > 0 ? std::to_string(line) : std::string();
    if (out.size() < 4) out.insert(0, 4 - out.size(), ' ');
    out.reserve(out.size() + 32 + source.size());
    out += ' ';
    std::string address_text = has_address ? hex(address, code ? 6 : 4) : std::string();
    address_text.resize(6, ' ');
    out += address_text;
    out += "  ";
    const std::size_t data_start = out.size();
    for (std::uint8_t b : bytes) {
        append_hex_byte(out, b);
        out += ' ';
    }
    out.resize(data_start + static_cast<std::size_t>(bytes_per_line < 3 ? 3 : bytes_per_line) * 3,
               ' ');
    out += ' ';
    out += source;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string listing_symbol_line(std::string_view file, int line, std::string_view section,
                                std::uint32_t value, std::string_view name) {
    std::string left;
    if (!file.empty()) left = std::string(file) + ":" + std::to_string(line) + "  ";
    left += std::string(section) + ":" + hex(value, 8);
    const std::size_t width = listing_symbol_name_column - 2; // one blank before the name
    if (left.size() > width) left.erase(0, left.size() - width);
    return std::string(width - left.size(), ' ') + left + " " + std::string(name);
}

} // namespace coff
