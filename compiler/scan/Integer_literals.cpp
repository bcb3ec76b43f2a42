#include "compiler/scan/Integer_literals.h"

#include "compiler/scan/Diagnostics.h"
#include "platform/Char_class.h"

#include <string>

namespace {

std::size_t skip_c_space(std::string_view text, std::size_t i) {
    while (i < text.size() && is_c_space(text[i])) ++i;
    return i;
}

// Decimal as the C library's atol reads it, accumulating in 32 bits so that it wraps.
std::uint32_t parse_decimal(std::string_view text) {
    std::size_t i = skip_c_space(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && is_digit(text[i]); ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    return negative ? 0u - value : value;
}

} // namespace

std::uint32_t parse_hex_digits(std::string_view text) {
    std::uint32_t value = 0;
    for (std::size_t i = skip_c_space(text, 0); i < text.size(); ++i) {
        const int digit = hex_digit_value(text[i]);
        if (digit < 0) break;
        value = (value << 4) | static_cast<std::uint32_t>(digit); // keeps the low 32 bits
    }
    return value;
}

std::uint32_t parse_binary_digits(std::string_view text) {
    const std::size_t length = text.size();
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '1') {
            // Only the low 32 bits of each weight count: positions of weight 2^32 and up add
            // nothing.
            const std::size_t power = length - 1 - i;
            if (power < 32) value += std::uint32_t{1} << power;
        } else if (c != '0' && c != ' ') {
            report_error_text_pass3(error_code::text, "Not a Valid binary number");
            return 0;
        }
    }
    return value;
}

std::uint32_t parse_integer_literal(std::string_view text) {
    // The prefix is passed over as the blank it reads as: both digit readers skip a leading
    // blank, and a binary digit's weight counts from the end of the text.
    if (text.empty()) return 0;
    if (text[0] == '$') return parse_hex_digits(text.substr(1));
    if (text[0] == '%') return parse_binary_digits(text.substr(1));
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'X')
        return parse_hex_digits(text.substr(2));
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'B')
        return parse_binary_digits(text.substr(2));
    return parse_decimal(text);
}
