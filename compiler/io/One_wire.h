#pragma once
// The 1-wire commands OREAD and OWRITE, and OREAD as a value.

#include <cstdint>
#include <string>

// OREAD pin, mode, [item, ...].
void compile_oread();
// OWRITE pin, mode, [item, ...].
void compile_owrite();

// OREAD pin, mode as a value: the byte it reads into the destination.
void compile_oread_function(std::uint8_t destination_type, const std::string& destination_name,
                            std::int32_t destination_bit);
