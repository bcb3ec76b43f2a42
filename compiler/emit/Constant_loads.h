#pragma once
// Constants and immediates into bit, byte, word, 32-bit, 64-bit, float and double
// destinations. Set A reads the value text as a whole number (else 0); set B reads its
// leading number, as where a float constant meets an integer destination.

#include <cstdint>
#include <string>

// Set A.
void load_byte_constant_to_w0(const std::string& value);
void load_byte_constant(const std::string& value, const std::string& dst);
void load_bit_constant(const std::string& value, const std::string& var, std::uint8_t bit);
void load_word_constant(const std::string& value, const std::string& dst);
void load_dword_constant(const std::string& value, const std::string& dst);
void load_qword_constant(const std::string& value, const std::string& dst);
void load_float_constant(const std::string& value, const std::string& dst);
void load_double_constant(const std::string& value, const std::string& dst);

// Set B.
void load_real_constant_to_w0(const std::string& value);
void load_real_constant_to_byte(const std::string& value, const std::string& dst);
void load_real_constant_to_bit(const std::string& value, const std::string& var, std::uint8_t bit);
void load_real_constant_to_word(const std::string& value, const std::string& dst);
void load_real_constant_to_dword(const std::string& value, const std::string& dst);
void load_float_constant_high_first(const std::string& value, const std::string& dst);
void load_double_constant_high_first(const std::string& value, const std::string& dst);

// Immediates: assembler operand texts copied as they are.
void load_immediate_to_word(const std::string& text, const std::string& dst);
void load_immediate_to_dword(const std::string& text, const std::string& dst);
void load_immediate_to_bit(const std::string& text, const std::string& var, std::uint8_t bit);
void load_address_to_byte(const std::string& name, const std::string& dst);

// The value of a constant text truncated toward zero, as 64 bits. A text of decimal digits is
// read exactly; any other number through a double. whole: the text must be a number as a
// whole (else 0); otherwise its leading number counts.
std::uint64_t constant_text_value(const std::string& text, bool whole);
