#pragma once
// The bit commands SETBIT, CLEARBIT, LOADBIT, ROL and ROR.

#include <cstdint>
#include <string>

// SETBIT variable, bit number.
void compile_setbit();
// CLEARBIT variable, bit number.
void compile_clearbit();
// LOADBIT variable, bit number, value.
void compile_loadbit();
// ROL (direction 0) or ROR (direction 1) variable [, SET|CLEAR|value].
void compile_rotate(std::uint8_t direction);

// GETBIT variable, bit number as a value (0 or 1).
void compile_getbit(std::uint8_t in_expression, std::uint8_t destination_type,
                    const std::string& destination_name, std::int32_t destination_bit);
