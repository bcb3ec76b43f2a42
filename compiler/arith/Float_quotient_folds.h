#pragma once
// What the float multiply, divide and remainder units add to the frame of the float members:
// the product of two constants folded in double, the quotient and the remainder of two
// constants in single, and a divisor that is the constant zero refused.

#include "compiler/arith/Float_member_frame.h"

#include <span>
#include <string>

// A divisor that is the constant zero (of either sign, or a text that is no number) once
// rounded to single, as it would be loaded.
bool is_zero_divisor(const std::string& text);

// Two constants' product into a float destination: each text read as a double, multiplied
// in double, the product's 15-digit text rounded to single as it is loaded (0.1 * 0.2 gives
// the single nearest 0.02, not the product of the two rounded singles); a product that is no
// finite number loads its pattern (a NaN the default NaN).
void fold_float_product(const std::string& left, const std::string& right, const std::string& dest);

// The folds of two singles: the quotient, and the IEEE remainder (the quotient rounded to
// the nearest integer, a tie to the even one: 7 // 2 is -1).
float single_quotient(float left, float right);
float single_remainder(float left, float right);

// Registers the rows of a multiply, divide or remainder unit. A row that tests its divisor
// reports "Divide by zero" in pass 3 and writes nothing when it is zero, folded or not; a
// fold of a unit without a single fold is the product in double; an unsigned integer product
// with an operand declared signed is taken in float. Every other row runs as the frame
// runs it.
void register_quotient_rows(std::span<const float_frame::Float_row> rows,
                            const float_frame::Float_unit& unit);
