#pragma once
// The integer built-ins that call one routine of the library each: NCD, DCD, ISQR, ISIN, ICOS
// and DIG. in_expression is 1 when the call stands inside an expression; the destination is
// the caller's (a temporary of the expression, or the whole source's destination).

#include <cstdint>
#include <string>

// NCD value: the 1-based number of the highest set bit of a 16-bit value, 0 for 0.
void compile_ncd(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
// DCD value: 1 shifted left by the value, in 16 or 32 bits by the destination.
void compile_dcd(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
// ISQR value: the integer square root, rounded down, in the width of the value.
void compile_isqr(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
// ISIN and ICOS: the sine and cosine (-127 to 127) of an angle of 256 steps a turn.
void compile_isin(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_icos(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
// DIG value, digit: decimal digit number digit (0 the units) of an unsigned value.
void compile_dig(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
