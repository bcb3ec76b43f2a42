#pragma once
// Graphic LCD byte writes, and the reads of a dot and a byte.

#include <cstdint>
#include <string>

// LCDWRITE x, y, [item, ...].
void compile_lcdwrite();

// PIXEL x, y as a value: the state of one dot of the graphic LCD.
void compile_pixel(std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
// LCDREAD x, y as a value: one byte of the graphic LCD.
void compile_lcdread(std::uint8_t destination_type, const std::string& destination_name,
                     std::int32_t destination_bit);
