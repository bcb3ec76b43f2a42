#pragma once
// The shapes of the compare-and-branch members whose operands are bytes, constants, bits and
// words, as far as the equality members (EQ, NE) use them; several also serve ordering
// members, which pass their own branch condition in the row. Each writes its code after the
// member's comment line and ends with "Bra <condition>,<label>", or settles the relation while
// compiling ("Goto <label>" or nothing).

#include "compiler/compare/Branch_compare.h"

// Two constants, any operator: compared as double-precision numbers.
void compare_two_constants(const Branch_compare_row& row, const Member_arguments& a);
// Byte against byte, EQ and NE; the same byte on both sides settles it.
void bytes_equal(const Branch_compare_row& row, const Member_arguments& a);
// Byte against a constant, EQ and NE.
void byte_equals_constant(const Branch_compare_row& row, const Member_arguments& a);
// Byte (left) minus bit (right), both loaded as words: EQ, NE and GT.
void byte_minus_bit(const Branch_compare_row& row, const Member_arguments& a);
// Byte minus word, the word used where it stands when it is a register or indirect: EQ and
// NE of BT__WD, GE of BT__WD and of WD__BT.
void byte_minus_word(const Branch_compare_row& row, const Member_arguments& a);
// Constant (left) against a bit (right), EQ and NE: bit jumps.
void constant_equals_bit(const Branch_compare_row& row, const Member_arguments& a);
// Constant (left) against a word (right), EQ and NE.
void constant_equals_word(const Branch_compare_row& row, const Member_arguments& a);
// Bit against bit, EQ and NE.
void bits_equal(const Branch_compare_row& row, const Member_arguments& a);
// Bit minus word, the word loaded first: EQ and NE and GT of BI__WD, GE and GT of WD__BI.
void bit_minus_word(const Branch_compare_row& row, const Member_arguments& a);
// Word against word, EQ and NE, each word used where it stands when it can be.
void words_equal(const Branch_compare_row& row, const Member_arguments& a);
