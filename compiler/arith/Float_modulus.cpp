// The unsigned float remainder members: the IEEE remainder through ___modsf3 (the quotient
// rounded to the nearest integer, a tie to the even one, so 7 // 2 is -1), for integer
// operands too. Every calling member declares _FP_FLAGS, which the routine's text names. A
// divisor that is the constant zero is refused with "Divide by zero", folded or not.

#include "compiler/arith/Float_modulus.h"

namespace {

using namespace float_frame;
using S = Shape;
using P = Slot;
using O = Order;
using Z = Zero;

// Each ordering of operand kinds has its own row because a remainder does not commute, so nothing
// here is swapped. divide_by_zero belongs only on rows with NM on the right: the test in
// call_shape reads the left text whenever the left kind is NM, so on MOD__NM__FL__FL it would
// refuse a dividend of 0. The default w2_first suits integer right operands, whose conversion
// passes through W0:W1 and would overwrite a left operand already there. w0_first and far_test
// appear only where the right operand is a float or a constant, whose load writes W2:W3 alone.
constexpr Float_row rows[] = {
    {"MOD__BT__FL__WR", S::call},
    {"MOD__NM__FL__WR", S::call},
    {"MOD__WD__FL__WR", S::call},
    {"MOD__DW__FL__WR", S::call},
    {"MOD__FL__BT__WR", S::call},
    {"MOD__FL__NM__WR", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"MOD__FL__BI__WR", S::call},
    {"MOD__FL__WD__WR", S::call},
    {"MOD__FL__DW__WR", S::call},
    {"MOD__FL__FL__WR", S::call, P::right, O::far_test},
    {"MOD__BT__BT__FL", S::call},
    {"MOD__BT__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"MOD__BT__BI__FL", S::call},
    {"MOD__BT__WD__FL", S::call},
    {"MOD__BT__DW__FL", S::call},
    {"MOD__NM__BT__FL", S::call},
    {"MOD__NM__NM__FL", S::fold, P::right, O::w2_first, Z::divide_by_zero},
    {"MOD__NM__BI__FL", S::call},
    {"MOD__NM__WD__FL", S::call},
    {"MOD__NM__DW__FL", S::call},
    {"MOD__BI__BT__FL", S::call},
    {"MOD__BI__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"MOD__BI__BI__FL", S::call},
    {"MOD__BI__WD__FL", S::call},
    {"MOD__BI__DW__FL", S::call},
    {"MOD__WD__BT__FL", S::call},
    {"MOD__WD__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"MOD__WD__BI__FL", S::call},
    {"MOD__WD__WD__FL", S::call},
    {"MOD__WD__DW__FL", S::call},
    {"MOD__DW__BT__FL", S::call},
    {"MOD__DW__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"MOD__DW__BI__FL", S::call},
    {"MOD__DW__WD__FL", S::call},
    {"MOD__DW__DW__FL", S::call},
    {"MOD__BT__FL__BT", S::call},
    {"MOD__BT__FL__BI", S::call},
    {"MOD__BT__FL__WD", S::call},
    {"MOD__BT__FL__DW", S::call},
    {"MOD__BT__FL__FL", S::call},
    {"MOD__NM__FL__BT", S::call},
    {"MOD__NM__FL__BI", S::call},
    {"MOD__NM__FL__WD", S::call},
    {"MOD__NM__FL__DW", S::call},
    {"MOD__NM__FL__FL", S::call},
    {"MOD__WD__FL__BT", S::call},
    {"MOD__WD__FL__BI", S::call},
    {"MOD__WD__FL__WD", S::call},
    {"MOD__WD__FL__DW", S::call},
    {"MOD__WD__FL__FL", S::call},
    {"MOD__DW__FL__BT", S::call, P::right, O::w0_first},
    {"MOD__DW__FL__BI", S::call, P::right, O::w0_first},
    {"MOD__DW__FL__WD", S::call, P::right, O::w0_first},
    {"MOD__DW__FL__DW", S::call, P::right, O::w0_first},
    {"MOD__DW__FL__FL", S::call},
    {"MOD__BI__FL__BT", S::call},
    {"MOD__BI__FL__BI", S::call},
    {"MOD__BI__FL__WD", S::call},
    {"MOD__BI__FL__DW", S::call},
    {"MOD__BI__FL__FL", S::call},
    {"MOD__FL__BT__BT", S::call},
    {"MOD__FL__BT__BI", S::call},
    {"MOD__FL__BT__WD", S::call},
    {"MOD__FL__BT__DW", S::call},
    {"MOD__FL__WD__BT", S::call},
    {"MOD__FL__WD__BI", S::call},
    {"MOD__FL__WD__WD", S::call},
    {"MOD__FL__WD__DW", S::call},
    {"MOD__FL__DW__BT", S::call},
    {"MOD__FL__DW__BI", S::call},
    {"MOD__FL__DW__WD", S::call},
    {"MOD__FL__DW__DW", S::call},
    {"MOD__FL__BT__FL", S::call},
    {"MOD__FL__WD__FL", S::call},
    {"MOD__FL__BI__FL", S::call},
    {"MOD__FL__DW__FL", S::call},
    {"MOD__FL__BI__BT", S::call},
    {"MOD__FL__BI__BI", S::call},
    {"MOD__FL__BI__WD", S::call},
    {"MOD__FL__BI__DW", S::call},
    {"MOD__FL__NM__BT", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"MOD__FL__NM__BI", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"MOD__FL__NM__WD", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"MOD__FL__NM__DW", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"MOD__FL__NM__FL", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"MOD__FL__FL__BT", S::call, P::right, O::far_test},
    {"MOD__FL__FL__WD", S::call, P::right, O::far_test},
    {"MOD__FL__FL__BI", S::call, P::right, O::far_test},
    {"MOD__FL__FL__DW", S::call, P::right, O::far_test},
    {"MOD__FL__FL__FL", S::call, P::right, O::far_test},
};

// Although the unit is unsigned, an integer operand still converts by its own sign and a result is
// stored by the destination's. fold_shape tests the divisor before it calls single_remainder, so 7
// and 2 reach the fold as singles while a constant divisor of 0 does not. The last flag makes
// call_shape declare _FP_FLAGS right after requesting the routine and before its early return, so
// the declaration does not wait for pass 4. request_routine keeps the unit's address as a key,
// which is why this object needs static storage.
const Float_unit unit{"___modsf3", false, single_remainder, true};

} // namespace

// The span points into the table itself, which has static storage, so it stays valid after the
// return and copies no rows.
std::span<const Float_row> float_modulus_rows() {
    return rows;
}

// Rows and unit go in together: a row gives the kinds, slots, load order and zero test, while the
// routine, signedness and fold come from the unit. No MOD row names a target, so none forwards to
// another member.
void register_float_modulus_members() {
    register_quotient_rows(rows, unit);
}
