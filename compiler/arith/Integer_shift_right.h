#pragma once
// The right-shift members: "SHR__BT__NM__WD" ... (125), logical, and "SSHR__..." (125),
// arithmetic, one engine with the shift as its flag: the signed family sign-extends its byte
// and word values, shifts with "Asr", gives a 16-bit value widened into a dword its sign and
// takes three members' forms of its own. A byte value counts with the count's low byte.

#include "compiler/arith/Shift_forms.h"

#include <span>

std::span<const Shift_row> integer_shift_right_rows();
std::span<const Shift_row> signed_integer_shift_right_rows();

void register_integer_shift_right_members();
void register_signed_integer_shift_right_members();
