#pragma once
// Float and double constants as the IEEE 754 bit patterns the assembler text is made of: the
// bytes and words that instructions load, and the hexadecimal texts of data tables.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The single-precision pattern of the constant last split; byte 0 and word 0 are the least
// significant.
struct Float_constant_parts {
    std::array<std::string, 4> byte_text;
    std::string low_word_text;
    std::array<std::int32_t, 4> byte_value{};
    std::array<std::int32_t, 2> word_value{};
    std::uint32_t bits = 0;
};

// The double-precision pattern of the constant last split, in 16-bit words; word 0 the least
// significant, word 3 the sign, the exponent and the top of the mantissa.
struct Double_constant_parts {
    std::array<std::int32_t, 4> word_value{};
};

extern Float_constant_parts float_constant_parts;
extern Double_constant_parts double_constant_parts;

// 8 hexadecimal digits of the single-precision pattern, most significant first.
std::string convert_float_text_to_hex(std::string_view text);
// Fills float_constant_parts; returns the integer value of the text (truncated toward zero,
// low 32 bits).
std::int32_t split_float_constant(std::string_view text);
// 16 hexadecimal digits: the four 16-bit words of the double pattern, word 0 first, each
// written most significant digit first. "0" when the text is not wholly a number.
std::string convert_double_text_to_hex(std::string_view text);
std::string extract_double_hex_word1(std::string_view text);
std::string extract_double_hex_word2(std::string_view text);
std::string extract_double_hex_word3(std::string_view text);
std::string extract_double_hex_word4(std::string_view text);
// Fills double_constant_parts; reports a text that is not wholly a number.
void split_double_constant(std::string_view text);

void reset_float_constants_state();
