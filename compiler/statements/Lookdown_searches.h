#pragma once
// LOOKDOWN and LOOKDOWNL searches.

#include <cstdint>
#include <string>

// LOOKDOWN value, [constant, ...], variable; the statement form reads its own destination.
void compile_lookdown(std::uint8_t in_expression, std::uint8_t destination_type,
                      const std::string& destination_name, std::int32_t destination_bit);
// LOOKDOWNL value, [operator] [value, ...], variable.
void compile_lookdownl(std::uint8_t in_expression, std::uint8_t destination_type,
                       const std::string& destination_name, std::int32_t destination_bit);
