#include "tools/common/Listing.h"

#include <cstdio>

namespace coff {

namespace {

std::string hex(std::uint32_t v, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*x", digits, v);
    return buffer;
}

} // namespace

std::string listing_line(int line, bool has_address, std::uint32_t address, bool code,
                         std::span<const std::uint8_t> bytes, int bytes_per_line,
                         std::string_view source) {
    std::string out;
    if (line > 0) {
        char number[16];
        std::snprintf(number, sizeof number, "%4d", line);
        out = number;
    } else {
        out = "    ";
    }
    out += ' ';
    std::string address_text = has_address ? hex(address, code ? 6 : 4) : std::string();
    address_text.resize(6, ' ');
    out += address_text;
    out += "  ";
    std::string data;
    for (std::uint8_t b : bytes) data += hex(b, 2) + ' ';
    data.resize(static_cast<std::size_t>(bytes_per_line < 3 ? 3 : bytes_per_line) * 3, ' ');
    out += data;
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
