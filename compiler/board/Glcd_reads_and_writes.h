#pragma once
// Graphic LCD byte writes, and the reads of a dot and a byte.

#include <cstdint>
#include <string>

// LCDWRITE y, x, [item, ...]: bytes written into the display from the position on.
void compile_lcdwrite();

// PIXEL y, x as a value: the state of one dot of the graphic LCD.
void compile_pixel(std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
// LCDREAD [TEXT] y, x as a value: one byte of the graphic LCD (a character of a Toshiba's text
// area with TEXT).
void compile_lcdread(std::uint8_t destination_type, const std::string& destination_name,
                     std::int32_t destination_bit);
