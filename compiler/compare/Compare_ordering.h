#pragma once
// The shapes of the ordering members (GE, LE, GT, LT) whose operands are bytes, constants,
// bits and words, beside those they share with the equality members (Compare_equality.h).
// The operands are unsigned numbers; a constant counts by its 32-bit value, so a negative
// text lies above every byte and word. Each shape ends with "Bra <condition>,<label>", the
// condition the row's, unless the operands settle the relation while compiling.

#include "compiler/compare/Branch_compare.h"

// Byte against byte; the same byte on both sides settles it.
void bytes_in_order(const Branch_compare_row& row, const Member_arguments& a);
// Byte (left) against a constant: GE and GT.
void byte_against_constant(const Branch_compare_row& row, const Member_arguments& a);
// A constant (left) against a byte: GE and GT.
void constant_against_byte(const Branch_compare_row& row, const Member_arguments& a);
// LE and LT with a constant on one side: the constant 0 is settled here, any other value by
// the mirrored member the row forwards to.
void zero_or_forward(const Branch_compare_row& row, const Member_arguments& a);
// Byte (left) at least a bit.
void byte_at_least_bit(const Branch_compare_row& row, const Member_arguments& a);
// Bit (left) minus byte: GE.
void bit_minus_byte(const Branch_compare_row& row, const Member_arguments& a);
// Bit (left) above a byte.
void bit_above_byte(const Branch_compare_row& row, const Member_arguments& a);
// Byte minus word with the word loaded first: LE and GT of BT__WD, GT of WD__BT.
void byte_minus_loaded_word(const Branch_compare_row& row, const Member_arguments& a);
// A constant and a bit, either side: bit jumps, or settled.
void constant_and_bit_in_order(const Branch_compare_row& row, const Member_arguments& a);
// A constant and a word, either side: GE and GT.
void constant_and_word_in_order(const Branch_compare_row& row, const Member_arguments& a);
// Bit against bit by two bit jumps: GE and LE.
void bits_by_jumps(const Branch_compare_row& row, const Member_arguments& a);
// Left bit minus right bit as words: GT and LT.
void bit_minus_bit(const Branch_compare_row& row, const Member_arguments& a);
// Bit (left) minus word with the bit loaded first: GE.
void bit_minus_word_loaded_bit_first(const Branch_compare_row& row, const Member_arguments& a);
// Word against word, both loaded.
void words_in_order(const Branch_compare_row& row, const Member_arguments& a);
