#pragma once
// The left-shift members: "SHL__BT__NM__WD" ... (125) and their signed namesakes "SSHL__..."
// (125), which write the same text: a byte or word value widens by its declared type in
// both. A 16-bit result shifts by a literal or by a count register's low five bits; a dword
// result by a constant count in register pairs, by a variable count in a counted loop.

#include "compiler/arith/Shift_forms.h"

#include <span>

std::span<const Shift_row> integer_shift_left_rows();
std::span<const Shift_row> signed_integer_shift_left_rows();

void register_integer_shift_left_members();
void register_signed_integer_shift_left_members();
