#pragma once
// The value built-ins of one argument that keep its kind: the absolute value.

#include <cstdint>
#include <string>

// ABS, FABS and DABS: the absolute value of an operand or expression, by the argument's kind
// and the destination's type (the names differ only in the temporary an expression gives).
void compile_abs(std::uint8_t in_expression, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit);
