#pragma once
// The signed compare-and-branch members with a float side and code of their own. The right
// operand goes into W2:W3 and then the left one into W0:W1, each as a single-precision float:
// a float copied, a byte, word or dword through its signed converter (whatever its
// declaration), a bit through the bit converter, a constant through the float loader. Then
// the entry of the float comparison routine that the row's relation takes ("___nesf2" for EQ
// and NE, "___ltsf2" for GE, "___lesf2" for GT) is called and the row's condition taken. The
// entry's required flag is set in every pass, and the converters set theirs.

#include "compiler/compare/Branch_compare.h"

#include <string_view>

namespace signed_compare {

// A byte, constant, bit, word or dword on the left of a float.
void value_against_float(const Branch_compare_row& row, const Member_arguments& a);
// A float on the left of a byte, constant, bit, word or dword.
void float_against_value(const Branch_compare_row& row, const Member_arguments& a);

// The same loads for a compare-to-value member, whose routine leaves the value (1 or 0) in W0
// itself: the routine's required flag, the operand of W2:W3 (the right one, or the left one
// when left_in_w2) first and the other into W0:W1, in that order unless it would overwrite an
// operand not yet read, then "Call <routine>" and no branch.
void call_float_value_routine(std::string_view routine, Compare_kind left, Compare_kind right,
                              const Member_arguments& a, bool left_in_w2 = false);

} // namespace signed_compare
