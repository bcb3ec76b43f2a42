#pragma once
// SEED, RANDOM and INKEY.

#include <cstdint>
#include <string>

// SEED value.
void compile_seed();
// RANDOM; in the statement form the destination is the operand last resolved.
void compile_random(std::uint8_t in_expression, std::uint8_t signed_destination,
                    std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);

// INKEY as a value: the key pressed on the keypad.
void compile_inkey(std::uint8_t destination_type, std::uint8_t signed_destination,
                   const std::string& destination_name, std::int32_t destination_bit);
