#pragma once
// The float routine form of the signed compare-to-value members. Each operand goes into its
// register pair as a single-precision float: a float copied, a byte, word or dword through its
// signed converter (whatever its declaration), a bit through the bit converter, a constant
// through the float loader. The routine's required flag is set in every pass, and the
// converters set theirs.

#include "compiler/compare/Branch_compare.h"

#include <string_view>

namespace signed_compare {

// The routine's required flag, the operand of W2:W3 (the right one, or the left one when
// left_in_w2) first and the other into W0:W1, in that order unless it would overwrite an
// operand not yet read, then "Call <routine>"; the routine leaves the value (1 or 0) in W0.
void call_float_value_routine(std::string_view routine, Compare_kind left, Compare_kind right,
                              const Member_arguments& a, bool left_in_w2 = false);

} // namespace signed_compare
