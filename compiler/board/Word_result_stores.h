#pragma once
// The word a display or touch routine leaves in W0, stored into the command's destination.

#include <cstdint>
#include <string>

// W0 into the destination by its type: zero-extended, or sign-extended into a signed dword, and
// converted as unsigned or signed into a float or double. A type without a row reports error 21
// with the destination's name and writes nothing.
void store_word_result(std::uint8_t type, std::uint8_t is_signed, const std::string& name,
                       std::int32_t bit);
