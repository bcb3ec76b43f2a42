#pragma once
// The exchanges of two scalar operands that SWAP writes, one per pair of operand types (first
// operand's type first). Where the widths differ, the narrower operand receives the low part of
// the wider one and the wider receives the narrower value widened; a bit receives bit 0 of the
// other's low byte and gives 0 or 1 with the upper bytes cleared. The widening exchanges take
// each operand's sign as its value holds it (a view's own).

#include <cstdint>
#include <string>

void emit_swap_byte_byte(const std::string& a, const std::string& b);
void emit_swap_byte_bit(const std::string& byte, const std::string& bitvar, std::uint8_t bit);
void emit_swap_byte_word(const std::string& byte, bool byte_signed, const std::string& word,
                         bool word_signed);
void emit_swap_byte_dword(const std::string& byte, bool byte_signed, const std::string& dword,
                          bool dword_signed);
void emit_swap_bit_byte(const std::string& bitvar, std::uint8_t bit, const std::string& byte);
void emit_swap_bit_bit(const std::string& a, std::uint8_t abit, const std::string& b,
                       std::uint8_t bbit);
void emit_swap_bit_word(const std::string& bitvar, std::uint8_t bit, const std::string& word);
void emit_swap_bit_dword(const std::string& bitvar, std::uint8_t bit, const std::string& dword);
void emit_swap_word_byte(const std::string& word, bool word_signed, const std::string& byte,
                         bool byte_signed);
void emit_swap_word_bit(const std::string& word, const std::string& bitvar, std::uint8_t bit);
void emit_swap_word_word(const std::string& a, const std::string& b);
void emit_swap_word_dword(const std::string& word, bool word_signed, const std::string& dword,
                          bool dword_signed);
void emit_swap_dword_byte(const std::string& dword, bool dword_signed, const std::string& byte,
                          bool byte_signed);
void emit_swap_dword_bit(const std::string& dword, const std::string& bitvar, std::uint8_t bit);
void emit_swap_dword_word(const std::string& dword, bool dword_signed, const std::string& word,
                          bool word_signed);
void emit_swap_dword_dword(const std::string& a, const std::string& b);
// Floats (with floats or dwords) are exchanged bit for bit, as dwords.
void emit_swap_dword_dword_2(const std::string& a, const std::string& b);
void emit_swap_qword_qword(const std::string& a, const std::string& b);
void emit_swap_double_double(const std::string& a, const std::string& b);
