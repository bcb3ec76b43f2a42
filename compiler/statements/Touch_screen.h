#pragma once
// The touch-screen reads.

#include <cstdint>
#include <string>

// TOUCH_READ and TOUCH_ACTIVE: the result stored into the destination by its type.
void compile_touch_read(std::uint8_t destination_type, std::uint8_t is_signed,
                        const std::string& destination_name, std::int32_t destination_bit);
void compile_touch_active(std::uint8_t destination_type, std::uint8_t is_signed,
                          const std::string& destination_name, std::int32_t destination_bit);
