#pragma once
// Integer literals: "$1F" and "0X1F" hexadecimal, "%101" and "0B101" binary, otherwise
// decimal. Values are 32-bit and wrap modulo 2^32.

#include <cstdint>
#include <string_view>

std::uint32_t parse_integer_literal(std::string_view text);
// A text of binary digits and blanks, every character one digit position; any other
// character is reported ("Not a Valid binary number") and gives 0.
std::uint32_t parse_binary_digits(std::string_view text);
// Hexadecimal digits of either case after leading white space, up to the first non-digit.
std::uint32_t parse_hex_digits(std::string_view text);
