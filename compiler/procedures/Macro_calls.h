#pragma once
// Calls of user macros, as statements and as values.

#include <cstdint>
#include <string>

// Writes the call line of the macro with its arguments; in_expression 0 with type 0, name
// "X" and bit 0 is the statement form. The destination's sign is the one its caller resolved
// (a register or a temporary of the caller's holds none). False when the call was refused.
bool compile_macro_call(std::uint8_t in_expression, const std::string& name,
                        std::uint8_t destination_type, bool destination_signed,
                        const std::string& destination_name, std::int32_t destination_bit);
