#pragma once
// The signed ordering members (GE, LE, GT, LT) of a bit against a byte, word, dword or
// constant. The bit counts 0 or 1 and the other operand as a two's complement number of its
// own width, so a variable holding -1 lies below a clear bit.

#include "compiler/compare/Branch_compare.h"

// A bit, on either side, against a byte, word or dword: the variable into W1 (a byte widened
// with its sign) or W2:W3, the bit's value into W0 or W0:W1, and the difference bit minus
// variable; the row's condition branches, so it is the relation's own when the bit is on
// the left and its mirror (GE as LE, GT as LT) when the bit is on the right. Operands in the
// scratch registers change the loads as the difference and the pair compares do.
void signed_bit_against_variable(const Branch_compare_row& row, const Member_arguments& a);

// A bit, on either side, against a constant (read as the signed members read it): settled
// while compiling from the relation at a clear and at a set bit, "Goto <label>", nothing, or
// a jump on the bit alone.
void signed_bit_against_constant(const Branch_compare_row& row, const Member_arguments& a);
