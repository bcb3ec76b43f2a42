#pragma once
// Copies of bits, bytes and words between variables, W registers and indirect operands, and
// the narrowings of a word into a byte or a bit. A store into a port goes to its latch.

#include <cstdint>
#include <string>

void move_byte_to_byte(const std::string& src, const std::string& dst);
void move_byte_to_w0(const std::string& src);
void move_byte_to_bit(const std::string& src, const std::string& var, std::uint8_t bit);
void move_word_to_word(const std::string& src, const std::string& dst);
void move_word_to_byte(const std::string& src, const std::string& dst);
void move_word_to_byte_in_w0(const std::string& src);
void move_word_to_bit(const std::string& src, const std::string& var, std::uint8_t bit);
void move_bit_to_bit(const std::string& src, std::uint8_t sbit, const std::string& dst,
                     std::uint8_t dbit);

// The register-direct name "W<n>" of a W-register operand at the address.
std::string w_register_at(std::int32_t address);
// The latch of a port or latch name, else the name itself.
std::string latch_or_self(const std::string& name);
