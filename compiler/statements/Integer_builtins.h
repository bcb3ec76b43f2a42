#pragma once
// The integer built-in functions: VAL, ABS, NCD, DCD, ISQR, ISIN, ICOS and DIG. The
// function-form flag 1 means that the call stands inside an expression.

#include <cstdint>
#include <string>

// ABS, FABS and DABS: the absolute value, by the destination's type.
void compile_abs(std::uint8_t in_expression, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit);
// NCD value: the priority encoding (1-based number of the highest set bit).
void compile_ncd(std::uint8_t in_expression, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit);
// DCD value: 1 shifted left by the value.
void compile_dcd(std::uint8_t in_expression, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit);
// ISQR value: the integer square root.
void compile_isqr(std::uint8_t in_expression, std::uint8_t destination_type,
                  const std::string& destination_name, std::int32_t destination_bit);
// ISIN and ICOS: the integer sine and cosine of a binary angle.
void compile_isin(std::uint8_t in_expression, std::uint8_t destination_type,
                  const std::string& destination_name, std::int32_t destination_bit);
void compile_icos(std::uint8_t in_expression, std::uint8_t destination_type,
                  const std::string& destination_name, std::int32_t destination_bit);
// DIG value, digit: one decimal digit of the value.
void compile_dig(std::uint8_t in_expression, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit);
