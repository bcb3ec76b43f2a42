#pragma once
// An array name without an index as the destination: the array filled from its first element
// by the list of items after the "=".

#include <cstdint>
#include <string>

// The scanner stands behind the array name; count is the declared element count.
void compile_byte_array_load(const std::string& array, std::int32_t count,
                             std::uint8_t array_signed);
void compile_word_array_load(const std::string& array, std::int32_t count,
                             std::uint8_t array_signed);
void compile_dword_array_load(const std::string& array, std::int32_t count,
                              std::uint8_t array_signed);
void compile_float_array_load(const std::string& array, std::int32_t count,
                              std::uint8_t array_signed);
