#pragma once
// The 8.8 fixed-point conversions.

#include <string>

// FLOATTOFIX8_8 and INTTOFIX8_8: the value as 8.8 fixed point into the word destination.
void compile_to_fix8_8(const std::string& destination_name);
