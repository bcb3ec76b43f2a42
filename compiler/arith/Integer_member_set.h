#pragma once
// The 125 operand-kind signatures that every full integer generator family serves, in the
// families' one order: first the 64 of bytes, constants, bits and words (left, right and
// destination nested in that order), then the 61 with a dword. A member is named by its
// operation word and its signature ("SUB__WD__NM__WD"); the high- and middle-word families
// serve only the first 64.

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::size_t integer_member_count = 125;
inline constexpr std::size_t small_integer_member_count = 64;

// "BT__BT__WR", "BT__BT__BT" ... "DW__DW__DW".
const std::array<std::string_view, integer_member_count>& integer_member_set();
