/*
 * Turns the text of a floating point constant into its IEEE 754 bit pattern and hands that out as
 * hexadecimal text or as numbers. The text first becomes a raw pattern, which is then cut into
 * words or bytes by shifts, so byte order of the host plays no part. The two split functions leave
 * their pieces in shared variables that the next split overwrites, so callers must read them
 * first.
 */
#include "compiler/scan/Float_constants.h"

#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "platform/Number_text.h"

#include <bit>
#include <cmath>
#include <optional>

Float_constant_parts float_constant_parts;
Double_constant_parts double_constant_parts;

void reset_float_constants_state() {
    float_constant_parts = Float_constant_parts();
    double_constant_parts = Double_constant_parts();
}

namespace {

const char* const hex_digits = "0123456789ABCDEF";

// Fixed width with leading zeros: 0x3F in 4 digits gives "003F". Higher digits that do not fit are
// dropped, and callers rely on the exact length when they cut words out by position.
std::string hex_text(std::uint64_t value, int digits) {
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = hex_digits[value & 0xF];
    return out;
}

// Single precision is rounded straight from the text, never through a double.
std::uint32_t float_pattern(std::string_view text) {
    return std::bit_cast<std::uint32_t>(read_float_prefix(text));
}

std::optional<std::uint64_t> double_pattern(std::string_view text) {
    const std::optional<double> value = read_whole_double(text);
    if (!value) return std::nullopt;
    return std::bit_cast<std::uint64_t>(*value);
}

// The double's words from the least significant up, each as 4 hexadecimal digits.
std::string double_words_hex(std::uint64_t pattern) {
    std::string out;
    for (int word = 0; word < 4; ++word) out += hex_text((pattern >> (16 * word)) & 0xFFFF, 4);
    return out;
}

std::string double_hex_word(std::string_view text, int word) {
    const std::string all = convert_double_text_to_hex(text);
    // A rejected text converts to the single character "0", and taking a word at offset 4 or
    // beyond from it would throw.
    if (all.size() != 16) return "0";
    return all.substr(static_cast<std::size_t>(4 * word), 4);
}

// The integer a float constant stands for: truncated toward zero to 64 bits, low 32 bits kept;
// a value outside the 64-bit range gives 0.
std::int32_t integer_value_of(std::string_view text) {
    const double value = read_double_prefix(text);
    // Written as a negated "less than" so that a NaN also ends here; converting it or an
    // out-of-range value to an integer is undefined.
    if (!(std::fabs(value) < 9223372036854775808.0)) return 0;
    const auto whole = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

} // namespace

std::string convert_float_text_to_hex(std::string_view text) {
    const std::uint32_t p = float_pattern(text);
    return hex_text(p >> 16, 4) + hex_text(p & 0xFFFF, 4);
}

// For "1.0" the pattern is 0x3F800000: the bytes become 0, 0, 128, 63, the words 0 and 16256, and
// the result is 1.
std::int32_t split_float_constant(std::string_view text) {
    const std::int32_t integer = integer_value_of(text);
    const std::uint32_t p = float_pattern(text);
    Float_constant_parts& parts = float_constant_parts;
    for (int k = 0; k < 4; ++k) {
        parts.byte_value[static_cast<std::size_t>(k)] =
            static_cast<std::int32_t>((p >> (8 * k)) & 0xFF);
        parts.byte_text[static_cast<std::size_t>(k)] =
            std::to_string(parts.byte_value[static_cast<std::size_t>(k)]);
    }
    parts.word_value[0] = static_cast<std::int32_t>(p & 0xFFFF);
    parts.word_value[1] = static_cast<std::int32_t>(p >> 16);
    parts.low_word_text = std::to_string(parts.word_value[0]);
    parts.bits = p;
    return integer;
}

// "1.0" has the pattern 0x3FF0000000000000 and gives "0000000000003FF0", so the fourth word holds
// the sign and exponent.
std::string convert_double_text_to_hex(std::string_view text) {
    const std::optional<std::uint64_t> pattern = double_pattern(text);
    return pattern ? double_words_hex(*pattern) : "0";
}

std::string extract_double_hex_word1(std::string_view text) {
    return double_hex_word(text, 0);
}
std::string extract_double_hex_word2(std::string_view text) {
    return double_hex_word(text, 1);
}
std::string extract_double_hex_word3(std::string_view text) {
    return double_hex_word(text, 2);
}
std::string extract_double_hex_word4(std::string_view text) {
    return double_hex_word(text, 3);
}

// A rejected text leaves the words of the previous constant in place.
void split_double_constant(std::string_view text) {
    const std::optional<std::uint64_t> pattern = double_pattern(text);
    if (!pattern) {
        report_error_text_pass3(error_code::text,
                                "Incorrect floating point value. Possibly too many digits");
        return;
    }
    const std::string words = double_words_hex(*pattern);
    for (std::size_t k = 0; k < 4; ++k)
        double_constant_parts.word_value[k] =
            static_cast<std::int32_t>(parse_hex_digits(std::string_view(words).substr(4 * k, 4)));
}
