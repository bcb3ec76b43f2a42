#pragma once
// The synchronous shift commands SHIN and SHOUT.

#include <cstdint>
#include <string>

// SHIN (and SHIFTIN) data pin, clock pin, mode, [variable, ...].
void compile_shiftin();
// SHOUT (and SHIFTOUT) data pin, clock pin, mode, [value, ...].
void compile_shiftout();

// SHIN (and SHIFTIN) data pin, clock pin, mode as a value.
void compile_shiftin_function(std::uint8_t destination_type, const std::string& destination_name,
                              std::int32_t destination_bit);
