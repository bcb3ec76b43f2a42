#pragma once
// The bit commands SETBIT, CLEARBIT, LOADBIT, ROL and ROR.

#include <cstdint>

// SETBIT variable, bit number.
void compile_setbit();
// CLEARBIT variable, bit number.
void compile_clearbit();
// LOADBIT variable, bit number, value.
void compile_loadbit();
// ROL (direction 0) or ROR (direction 1) variable [, SET|CLEAR|value].
void compile_rotate(std::uint8_t direction);
