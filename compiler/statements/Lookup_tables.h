#pragma once
// LOOKUP and LOOKUPL value tables in code memory.

#include <cstdint>
#include <string>

// LOOKUP index, [constant, ...], variable; the statement form reads its own destination.
void compile_lookup(std::uint8_t in_expression, std::uint8_t destination_type,
                    const std::string& destination_name, std::int32_t destination_bit);
// LOOKUPL index, [value, ...], variable.
void compile_lookupl(std::uint8_t in_expression, std::uint8_t destination_type,
                     const std::string& destination_name, std::int32_t destination_bit);
