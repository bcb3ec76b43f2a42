#pragma once
// The shapes of the compare-and-branch members with a dword side and no float side. Both
// operands are compared as unsigned 32-bit numbers in the register pairs W0:W1 and W2:W3
// (the low word in the even register): "Sub.w" of the low words and "Subb.w" of the high
// words leave C set when the minuend is not below the subtrahend and Z set only when both
// differences are zero, and the row's condition takes the branch.
//
// The loads follow a fixed order per shape. When that order would overwrite an operand
// still to be read (an operand in W0 to W3 or reached through one of them, or a far operand
// that a mover reads through W0), the other order or the other pair is taken, and a dword
// that already stands in a scratch pair is compared where it is.

#include "compiler/compare/Branch_compare.h"

#include <cstdint>

namespace dword_compare {

// BT-DW, WD-DW, BI-DW (EQ, NE, GE, GT): the right dword into W2:W3, then the left operand
// into W0:W1; left minus right.
void narrow_against_dword(const Branch_compare_row& row, const Member_arguments& a);
// CMPLE__BT__DW__DS: the left byte into W2:W3, then the right dword into W0:W1; left minus
// right.
void byte_loaded_first_against_dword(const Branch_compare_row& row, const Member_arguments& a);
// DW-BT, DW-BI, DW-WD (GE, GT): the left dword into W2:W3, then the right operand into
// W0:W1; right minus left, so the row's condition is the reversed one.
void dword_against_narrow(const Branch_compare_row& row, const Member_arguments& a);
// CMPGT__DW__WD__DS: the right word into W0 and zero-extended into W2:W3 by "Mul.uu", then
// the left dword into W0:W1; right minus left into W0, a borrow meaning left > right.
void dword_above_word(const Branch_compare_row& row, const Member_arguments& a);
// DW-DW: the left dword into W2:W3, then the right into W0:W1; left minus right.
void dword_against_dword(const Branch_compare_row& row, const Member_arguments& a);
// NM-DW and DW-NM: the dword minus a number k taken from the constant v, in the shortest of
// three forms chosen by v. Against 0 the unsigned relations that always or never hold are
// settled while compiling; = and <> with a constant no dword can hold (below -2^31 or above
// 2^32 - 1) too.
void dword_against_constant(const Branch_compare_row& row, const Member_arguments& a);

// The signed members' compares in the same pairs: a byte or word is widened with its sign,
// whatever its declaration, and a bit counts 0 or 1. `first` is loaded first, into the pair
// `first_pair` (0: W0:W1, 2: W2:W3), the other operand then into the other pair (the order
// and the pairs change as above where an operand would be overwritten). Into W2:W3 a byte
// goes through W0 and "Se W0,W2", "asr W2,#15,W3", a word through W0 and "mul.su W0,#1,W2".
// The difference is the `minuend` less the other operand; the row's condition branches.
enum class Pair_side : std::uint8_t { left, right };
void compare_pairs_signed(const Branch_compare_row& row, const Member_arguments& a, Pair_side first,
                          int first_pair, Pair_side minuend);

} // namespace dword_compare
