#pragma once
// The shapes of the signed greater-than and less-than members that write their own code.
// Both integer operands are two's complement numbers of their own width; a narrower one is
// widened with its sign. Each shape ends with "Bra <condition>,<label>", the condition the
// row's (the mirrored one where the difference is taken the other way round), unless the
// constant settles the relation while compiling. Where an operand stands in a scratch
// register, or is reached through one, that an earlier load would overwrite, the loads take
// another order or other registers.

#include "compiler/compare/Branch_compare.h"

// Byte against byte: the left byte into W1, the right into W0, "Sub.b W1,W0,[W15]".
void signed_bytes_in_order(const Branch_compare_row& row, const Member_arguments& a);
// A byte and a word, either side: the byte widened into W1, the word into W0, byte minus word.
void signed_byte_minus_word(const Branch_compare_row& row, const Member_arguments& a);
// Word against word: the left word into W1, the right into W0, left minus right.
void signed_words_in_order(const Branch_compare_row& row, const Member_arguments& a);
// Dword against dword: the left dword into W2:W3, the right into W0:W1, left minus right. One
// dword on both sides (one real address) is settled: GT and LT never hold.
void signed_dwords_in_order(const Branch_compare_row& row, const Member_arguments& a);
// A byte or word and a dword, either side: the narrower operand widened into W2:W3 first,
// the dword into W0:W1, narrower minus dword.
void signed_narrow_minus_dword(const Branch_compare_row& row, const Member_arguments& a);

// A word and a constant, either side: settled outside -32768 to 32767, otherwise the word
// minus the constant, through the 5-bit literal of "Sub.w" or "Add.w" up to a magnitude of
// 31 and through W0 beyond; a constant 0 is "Cp0.w <word>".
void signed_word_against_constant(const Branch_compare_row& row, const Member_arguments& a);
// Byte less than a constant: settled outside -128 to 127; the constant 1 as the byte at most 0.
void signed_byte_below_constant(const Branch_compare_row& row, const Member_arguments& a);
// A constant less than a byte: settled outside -128 to 127; a byte in a working register is
// compared where it stands.
void signed_constant_below_byte(const Branch_compare_row& row, const Member_arguments& a);
// A constant greater than a dword; the constant 1 as the dword at most 0.
void signed_constant_above_dword(const Branch_compare_row& row, const Member_arguments& a);
// A dword greater than a constant.
void signed_dword_above_constant(const Branch_compare_row& row, const Member_arguments& a);
