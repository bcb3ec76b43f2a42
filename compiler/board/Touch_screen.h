#pragma once
// The touch-screen reads.

#include <cstdint>
#include <string>

// TOUCH_READ and TOUCH_ACTIVE: the result stored into the destination by its type.
void compile_touch_read(std::uint8_t destination_type, std::uint8_t is_signed,
                        const std::string& destination_name, std::int32_t destination_bit);
void compile_touch_active(std::uint8_t destination_type, std::uint8_t is_signed,
                          const std::string& destination_name, std::int32_t destination_bit);
// TOUCH_HOTSPOT x, y, width, height and TOUCH_HOTSPOTTABLE table: whether the touch lies in
// the area, and which of the table's areas holds it.
void compile_touch_hotspot(std::uint8_t destination_type, std::uint8_t is_signed,
                           const std::string& destination_name, std::int32_t destination_bit);
void compile_touch_hotspottable(std::uint8_t destination_type, std::uint8_t is_signed,
                                const std::string& destination_name, std::int32_t destination_bit);
