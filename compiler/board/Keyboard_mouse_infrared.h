#pragma once
// The input functions that read a device through one run-time routine each: KEYBOARD_IN,
// MOUSE_IN, IRIN, RC5IN and SONYIN. Their pins come from DECLARE settings.

#include <cstdint>
#include <string>

// Each stores the value its routine returns into the destination by type.
void compile_keyboard_in(std::uint8_t destination_type, const std::string& destination_name,
                         std::int32_t destination_bit);
void compile_mouse_in(std::uint8_t destination_type, const std::string& destination_name,
                      std::int32_t destination_bit);
void compile_irin(std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit);
void compile_rc5in(std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit);
void compile_sonyin(std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);
