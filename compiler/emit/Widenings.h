#pragma once
// Widening moves of bits, bytes and words with zero or sign extension, and their conversions
// to float and double through the soft-float routines.

#include <cstdint>
#include <string>

// The signs of a move's two operands, as the caller's values hold them: a view's own, and for
// a temporary or a register the sign of the value worked out into it.
struct Move_signs {
    bool source = false;
    bool dest = false;
};

void move_byte_to_24bit(const std::string& src, const std::string& dst);
void move_byte_to_word(const std::string& src, const std::string& dst, Move_signs signs);
void move_byte_to_dword(const std::string& src, const std::string& dst, Move_signs signs);
void move_byte_to_qword(const std::string& src, const std::string& dst, bool source_signed);
void move_word_to_dword(const std::string& src, const std::string& dst, Move_signs signs);
void move_word_to_qword(const std::string& src, const std::string& dst, bool source_signed);
void move_bit_to_w0(const std::string& var, std::uint8_t bit);
void move_bit_to_byte(const std::string& var, std::uint8_t bit, const std::string& dst);
void move_bit_to_word(const std::string& var, std::uint8_t bit, const std::string& dst);
void move_bit_to_dword(const std::string& var, std::uint8_t bit, const std::string& dst);
void move_bit_to_qword(const std::string& var, std::uint8_t bit, const std::string& dst);
void move_byte_to_word_signed(const std::string& src, const std::string& dst, bool source_signed);
void move_byte_to_dword_signed(const std::string& src, const std::string& dst, bool source_signed);
void move_word_to_dword_signed(const std::string& src, const std::string& dst, bool source_signed);
// The high word of var := the sign of its low word.
void sign_extend_word_to_high_word(const std::string& var);

void convert_byte_to_float(const std::string& src, const std::string& dst, bool source_signed);
void convert_byte_to_double(const std::string& src, const std::string& dst, bool source_signed);
void convert_word_to_float(const std::string& src, const std::string& dst, bool source_signed);
void convert_word_to_double(const std::string& src, const std::string& dst, bool source_signed);
void convert_bit_to_float(const std::string& var, std::uint8_t bit, const std::string& dst);
void convert_bit_to_double(const std::string& var, std::uint8_t bit, const std::string& dst);
void load_immediate_to_float(const std::string& text, const std::string& dst);
void load_immediate_to_double(const std::string& text, const std::string& dst);
