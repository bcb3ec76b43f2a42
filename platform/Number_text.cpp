/*
 * Reads the decimal number at the start of a text into a floating-point value, and writes a value
 * back as text with 15 significant digits. Reading takes two steps: find_decimal_number marks
 * where the number starts and ends, then convert_number hands just that stretch to
 * std::from_chars, so the scanner alone decides what counts as a number. decimal_prefix_length
 * needs the first step only. No state is kept between calls.
 */
#include "platform/Number_text.h"

#include "platform/Char_class.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace {

std::size_t skip_digits(std::string_view text, std::size_t i) {
    while (i < text.size() && is_digit(text[i])) ++i;
    return i;
}

// Where the number starts (after white space) and where it ends; empty when there is none.
struct Number_span {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Scans from left to right and moves the end forward only past a part that is complete. In "
// -12.5e3x" the span runs from 1 to 8, sign included and the x left out.
Number_span find_decimal_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_c_space(text[i])) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t int_start = i;
    i = skip_digits(text, i);
    bool has_digits = i > int_start;
    if (i < text.size() && text[i] == '.') {
        const std::size_t frac_start = i + 1;
        const std::size_t frac_end = skip_digits(text, frac_start);
        // A point needs a digit on at least one side: "5." and ".5" are numbers, a lone "." is
        // not.
        if (has_digits || frac_end > frac_start) {
            has_digits = true;
            i = frac_end;
        }
    }
    if (!has_digits) return {start, start};
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        // A second index tries the exponent, so that an E without digits stays outside the number:
        // "2e+" ends right after the 2.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t exp_end = skip_digits(text, j);
        if (exp_end > j) i = exp_end;
    }
    return {start, i};
}

// True when a decimal number that lies outside a type's range is too large (rather than too
// small): the decimal order of its first significant digit decides.
bool decimal_order_is_positive(std::string_view number) {
    // The order is the power of ten in 0.d × 10^order: 123 gives 3, 0.001 gives -2. The caller
    // must have removed the sign, because the first loop stops at any character that is not a
    // digit.
    long order = 0;
    std::size_t i = 0;
    bool seen_significant = false;
    for (; i < number.size() && is_digit(number[i]); ++i) {
        if (number[i] != '0') seen_significant = true;
        if (seen_significant) ++order;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && is_digit(number[i]) && !seen_significant; ++i) {
            if (number[i] != '0')
                seen_significant = true;
            else
                --order;
        }
        i = skip_digits(number, i);
    }
    // strtol returns the limit of long for an exponent too big for it; the clamp keeps the sum
    // from overflowing.
    if (i < number.size() && (number[i] == 'E' || number[i] == 'e'))
        order += std::clamp(std::strtol(std::string(number.substr(i + 1)).c_str(), nullptr, 10),
                            -1000000L, 1000000L);
    return order > 0;
}

// from_chars takes no '+' sign; an out-of-range result becomes an infinity or a zero.
template <typename T> T convert_number(std::string_view number) {
    if (number.empty()) return T(0);
    // The sign is put back on whatever value results, so a negative number that underflows returns
    // negative zero.
    const bool negative = number[0] == '-';
    if (number[0] == '+' || number[0] == '-') number.remove_prefix(1);
    T value{};
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    // from_chars reports overflow and underflow with the same code. For a double, 1e400 has order
    // 401 and becomes infinity, while 1e-400 has order -399 and becomes 0.
    if (result.ec == std::errc::result_out_of_range)
        value = decimal_order_is_positive(number) ? std::numeric_limits<T>::infinity() : T(0);
    else if (result.ec != std::errc())
        value = T(0);
    return negative ? -value : value;
}

template <typename T> T read_prefix(std::string_view text) {
    const Number_span span = find_decimal_number(text);
    return convert_number<T>(text.substr(span.start, span.end - span.start));
}

} // namespace

std::size_t decimal_prefix_length(std::string_view text) {
    const Number_span span = find_decimal_number(text);
    // The end offset counts the white space before the number: "  12ab" gives 4, but white space
    // alone gives 0.
    return span.end == span.start ? 0 : span.end;
}

float read_float_prefix(std::string_view text) {
    return read_prefix<float>(text);
}
double read_double_prefix(std::string_view text) {
    return read_prefix<double>(text);
}
long double read_extended_prefix(std::string_view text) {
    return read_prefix<long double>(text);
}

std::optional<double> read_whole_double(std::string_view text) {
    const Number_span span = find_decimal_number(text);
    // This must be tested before converting, since convert_number returns 0 for an empty span and
    // that would look like a real zero.
    if (span.end == span.start) return std::nullopt;
    for (std::size_t i = span.end; i < text.size(); ++i)
        if (!is_blank(text[i])) return std::nullopt;
    return convert_number<double>(text.substr(span.start, span.end - span.start));
}

std::string format_general_15(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Negative zero compares equal too, so it is written without a sign.
    if (value == 0) return "0";

    // Round to 15 significant digits first: the rounded number decides the notation.
    char buffer[64];
    // One digit before the point and 14 after it make 15. Rounding can raise the exponent:
    // 999999999999999.9 becomes 1.00000000000000e+15 and is therefore written as 1E15.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = sci[0] == '-';
    const std::size_t mantissa_start = negative ? 1 : 0;
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    for (std::size_t i = mantissa_start; i < e_pos; ++i)
        if (is_digit(sci[i])) digits += sci[i];
    const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            out += "0.";
            // 0.000012 has the digits 12 and exponent -5, so four zeros go between the point and
            // the digits.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const std::size_t int_digits = static_cast<std::size_t>(exponent) + 1;
            // Zeros stripped above are needed again before the point: 1500 has the digits 15 and
            // exponent 3, so two are appended.
            if (digits.size() <= int_digits) {
                out += digits;
                out.append(int_digits - digits.size(), '0');
            } else {
                out += digits.substr(0, int_digits);
                out += '.';
                out += digits.substr(int_digits);
            }
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
}
