#pragma once
// The register compares of the signed compare-and-branch members: both operands in working
// registers, the narrower one sign-extended (a bit as 0 or 1), one subtraction into [W15] for
// its flags (two for 32 bits), and a branch on the row's condition. Where the subtraction
// takes the left operand from the right one, the condition is mirrored (GE and LE, GT and LT
// trade places; Z and NZ stay).
//
// Each shape names its usual loads. When one of them would overwrite a register that an
// operand still to be read stands in, lies in the pair of, or points through (the movers take
// a far word and a bit through W0), another order or scratch register is taken, and a word
// already in a W register is compared where it stands. The shapes serve every relation: the
// row's condition is the relation's, written for left against right.

#include "compiler/compare/Branch_compare.h"

namespace signed_compare {

// GE and LE trade places, and GT and LT; every other condition stays.
Condition_code mirrored_condition(Condition_code condition);

// Byte against byte at byte width: the left into W1, the right into W0 (both
// move_byte_to_byte), "Sub.b W1,W0,[W15]".
void bytes_left_in_w1(const Branch_compare_row& row, const Member_arguments& a);
// Byte against byte by "Cp.b <left>" after the right into W0. One byte on both sides (one
// address, not a pointer) settles the relation while compiling: it holds for EQ, GE and LE.
void bytes_by_compare_with_left(const Branch_compare_row& row, const Member_arguments& a);

// Word-width compares of bytes (sign-extended by move_byte_to_word_signed), words and bits.
// The left into W1, the right into W0; "Sub.w W1,W0,[W15]".
void words_left_in_w1(const Branch_compare_row& row, const Member_arguments& a);
// The left into W1, the right into W0; "Sub.w W0,W1,[W15]", the condition mirrored.
void words_left_in_w1_right_minuend(const Branch_compare_row& row, const Member_arguments& a);
// The right into W1, the left into W0; "Sub.w W0,W1,[W15]".
void words_right_in_w1(const Branch_compare_row& row, const Member_arguments& a);
// The byte sign-extended into W1 through W0 (move_byte_to_wreg_se_via_w0), the other operand
// into W0; "Sub.w W1,W0,[W15]", the condition mirrored when the byte is the right operand.
void byte_through_w0_in_w1(const Branch_compare_row& row, const Member_arguments& a);

// A bit against a byte, word or dword: the other operand into W1 (a dword into W2:W3), the
// bit's 0 or 1 into W0 (W0:W1); the bit less the other operand, so the condition is the
// row's when the bit is the left operand and mirrored when it is the right one.
void bit_against_variable(const Branch_compare_row& row, const Member_arguments& a);

// 32-bit compares, a byte or word sign-extended to 32 bits, a bit as 0 or 1. "Sub.w" of the
// low words and "Subb.w" of the high words leave Z set only when both are equal.
// The right dword into W2:W3, the left operand into W0:W1; left minus right.
void narrow_left_against_dword(const Branch_compare_row& row, const Member_arguments& a);
// The left dword into W2:W3, the right operand into W0:W1; right minus left, mirrored.
void dword_left_against_narrow(const Branch_compare_row& row, const Member_arguments& a);
// The left operand into W2:W3, the right one into W0:W1; left minus right.
void pairs_left_in_w2(const Branch_compare_row& row, const Member_arguments& a);
// The left word into W0 and sign-extended into W2:W3 by "mul.su W0,#1,W2", the right dword
// into W0:W1; left minus right.
void word_by_mul_su_against_dword(const Branch_compare_row& row, const Member_arguments& a);

} // namespace signed_compare
