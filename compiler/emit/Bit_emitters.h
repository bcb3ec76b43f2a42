#pragma once
// Instructions on one bit of a variable or register: test and skip, clear, set, toggle.
// The form follows the bit number, the parity of the operand's address and whether it lies
// in far data memory (reached through W0).

#include <cstdint>
#include <string>

void emit_btss_bit(const std::string& operand, std::uint8_t bit); // skip next when the bit is 1
void emit_btsc_bit(const std::string& operand, std::uint8_t bit); // skip next when the bit is 0
void emit_bclr_bit(const std::string& operand, std::uint8_t bit);
void emit_bset_bit(const std::string& operand, std::uint8_t bit);
void emit_btg_bit(const std::string& operand, std::uint8_t bit);
