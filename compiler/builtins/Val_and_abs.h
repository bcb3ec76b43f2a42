#pragma once
// VAL, the number a text in RAM holds, and ABS, the absolute value.

#include <cstdint>
#include <string>

// VAL(variable, DEC | HEX | BIN), the brackets optional: the variable's address goes to the
// conversion routine in W12, and the 32-bit result in W2:W3 is stored into the destination.
// in_expression is 1 when the call stands inside an expression.
void compile_val(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);

// ABS, FABS and DABS: the absolute value of an operand or expression, by the argument's kind
// and the destination's type (the names differ only in the temporary an expression gives).
void compile_abs(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit);
