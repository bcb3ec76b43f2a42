// The signed float divide members: the unsigned unit's rows with the signed conversions.
// The six signatures without a byte, word or dword are served by the unsigned members; a
// dword over a constant loads the constant first here.

#include "compiler/arith/Float_divide.h"

namespace {

using namespace float_frame;
using S = Shape;
using P = Slot;
using O = Order;
using Z = Zero;

// Division is not commutative, so no row is swapped and the divisor stays the right operand: 6 / 3
// is 2, but 3 / 6 is 0.5. No row goes through an integer member either, since 7 / 2 as integers
// would lose the .5 that a float keeps. Z::divide_by_zero stands on exactly the rows with NM on
// the right, where the divisor is already known at compile time. Fields are positional, so those
// rows spell out slot and order to reach it; the short rows take the defaults of Float_row, and
// changing a default changes them all.
constexpr Float_row rows[] = {
    {"SDIV__BT__FL__WR", S::call},
    {"SDIV__NM__FL__WR", S::call},
    {"SDIV__BI__FL__WR", S::call},
    {"SDIV__WD__FL__WR", S::call},
    {"SDIV__DW__FL__WR", S::call},
    {"SDIV__FL__BT__WR", S::call},
    {"SDIV__FL__NM__WR", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SDIV__FL__BI__WR", S::call},
    {"SDIV__FL__WD__WR", S::call},
    {"SDIV__FL__DW__WR", S::call},
    {"SDIV__FL__FL__WR", S::call, P::right, O::far_test},
    {"SDIV__BT__BT__FL", S::call},
    {"SDIV__BT__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"SDIV__BT__BI__FL", S::call},
    {"SDIV__BT__WD__FL", S::call},
    {"SDIV__BT__DW__FL", S::call},
    {"SDIV__NM__BT__FL", S::call},
    {"SDIV__NM__NM__FL", S::fold, P::right, O::w2_first, Z::divide_by_zero},
    {"SDIV__NM__BI__FL", S::call},
    {"SDIV__NM__WD__FL", S::call},
    {"SDIV__NM__DW__FL", S::call},
    {"SDIV__BI__BT__FL", S::call},
    {"SDIV__BI__WD__FL", S::call},
    {"SDIV__BI__DW__FL", S::call},
    {"SDIV__WD__BT__FL", S::call},
    {"SDIV__WD__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"SDIV__WD__BI__FL", S::call},
    {"SDIV__WD__WD__FL", S::call},
    {"SDIV__WD__DW__FL", S::call},
    {"SDIV__DW__BT__FL", S::call},
    {"SDIV__DW__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"SDIV__DW__BI__FL", S::call},
    {"SDIV__DW__WD__FL", S::call},
    {"SDIV__DW__DW__FL", S::call},
    {"SDIV__BT__FL__BT", S::call},
    {"SDIV__BT__FL__BI", S::call},
    {"SDIV__BT__FL__WD", S::call},
    {"SDIV__BT__FL__DW", S::call},
    {"SDIV__BT__FL__FL", S::call},
    {"SDIV__NM__FL__BT", S::call},
    {"SDIV__NM__FL__BI", S::call},
    {"SDIV__NM__FL__WD", S::call},
    {"SDIV__NM__FL__DW", S::call},
    {"SDIV__WD__FL__BT", S::call},
    {"SDIV__WD__FL__BI", S::call},
    {"SDIV__WD__FL__WD", S::call},
    {"SDIV__WD__FL__DW", S::call},
    {"SDIV__WD__FL__FL", S::call},
    {"SDIV__DW__FL__BT", S::call, P::right, O::w0_first},
    {"SDIV__DW__FL__BI", S::call, P::right, O::w0_first},
    {"SDIV__DW__FL__WD", S::call, P::right, O::w0_first},
    {"SDIV__DW__FL__DW", S::call, P::right, O::w0_first},
    {"SDIV__DW__FL__FL", S::call},
    {"SDIV__BI__FL__BT", S::call},
    {"SDIV__BI__FL__WD", S::call},
    {"SDIV__BI__FL__DW", S::call},
    {"SDIV__FL__BT__BT", S::call},
    {"SDIV__FL__BT__BI", S::call},
    {"SDIV__FL__BT__WD", S::call},
    {"SDIV__FL__BT__DW", S::call},
    {"SDIV__FL__BT__FL", S::call},
    {"SDIV__FL__WD__BT", S::call},
    {"SDIV__FL__WD__BI", S::call},
    {"SDIV__FL__WD__WD", S::call},
    {"SDIV__FL__WD__DW", S::call},
    {"SDIV__FL__WD__FL", S::call},
    {"SDIV__FL__DW__BT", S::call},
    {"SDIV__FL__DW__BI", S::call},
    {"SDIV__FL__DW__WD", S::call},
    {"SDIV__FL__DW__DW", S::call},
    {"SDIV__FL__DW__FL", S::call},
    {"SDIV__FL__BI__BT", S::call},
    {"SDIV__FL__BI__BI", S::call},
    {"SDIV__FL__BI__WD", S::call},
    {"SDIV__FL__BI__DW", S::call},
    {"SDIV__FL__BI__FL", S::call},
    {"SDIV__FL__NM__BT", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SDIV__FL__NM__BI", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SDIV__FL__NM__WD", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SDIV__FL__NM__DW", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SDIV__FL__NM__FL", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SDIV__FL__FL__BT", S::call, P::right, O::far_test},
    {"SDIV__FL__FL__BI", S::call, P::right, O::far_test},
    {"SDIV__FL__FL__WD", S::call, P::right, O::far_test},
    {"SDIV__FL__FL__DW", S::call, P::right, O::far_test},
};

// The fold row SDIV__NM__NM__FL depends on single_quotient where the call rows depend on
// ___divsf3, so the two must give the same quotient for the same operands, dividend first in both.
// Here the fold is not a function defined beside the table, as it is for addition and subtraction.
const Float_unit unit{"___divsf3", true, single_quotient};

} // namespace

// Float_row needs no qualifier here, although the using-directive stands inside the unnamed
// namespace: its names carry over to the enclosing scope. Moving that directive into a named
// namespace would break this signature.
std::span<const Float_row> signed_float_divide_rows() {
    return rows;
}

// Goes through register_quotient_rows, not the register_float_rows of addition and subtraction.
// The modulus and multiply tables take the same path, so a change to that function has to suit all
// three.
void register_signed_float_divide_members() {
    register_quotient_rows(rows, unit);
}
