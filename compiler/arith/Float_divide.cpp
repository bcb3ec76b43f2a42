// The unsigned float divide members: the dividend into W0:W1, the divisor into W2:W3, both
// converted to float whatever their kinds (a word 7 by a word 2 into a float is 3.5), and
// ___divsf3 called. No member forwards. A divisor that is the constant zero is refused with
// "Divide by zero", folded or not; a zero at run time gets the routine's infinity or NaN.

#include "compiler/arith/Float_divide.h"

namespace {

using namespace float_frame;
using S = Shape;
using P = Slot;
using O = Order;
using Z = Zero;

// A row that ends after S::call takes its remaining fields from the defaults of Float_row.
// Initialisers are positional, so a row that sets Z::divide_by_zero has to write slot and order
// first. That value belongs to each row whose divisor is NM, and to no other: DIV__NM__FL__FL
// lacks it because a zero dividend is valid, 0 / 2.0 being 0. No row is swapped and no slot is
// P::left, since division depends on operand order: 7 / 2 is 3.5, but 2 / 7 is about 0.286.
// O::w0_first occurs only with a DW dividend.
constexpr Float_row rows[] = {
    {"DIV__BT__FL__WR", S::call},
    {"DIV__NM__FL__WR", S::call},
    {"DIV__BI__FL__WR", S::call},
    {"DIV__WD__FL__WR", S::call},
    {"DIV__DW__FL__WR", S::call},
    {"DIV__FL__BT__WR", S::call},
    {"DIV__FL__NM__WR", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"DIV__FL__BI__WR", S::call},
    {"DIV__FL__WD__WR", S::call},
    {"DIV__FL__DW__WR", S::call},
    {"DIV__FL__FL__WR", S::call, P::right, O::far_test},
    {"DIV__BT__BT__FL", S::call},
    {"DIV__BT__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"DIV__BT__BI__FL", S::call},
    {"DIV__BT__WD__FL", S::call},
    {"DIV__BT__DW__FL", S::call},
    {"DIV__NM__BT__FL", S::call},
    {"DIV__NM__NM__FL", S::fold, P::right, O::w2_first, Z::divide_by_zero},
    {"DIV__NM__BI__FL", S::call},
    {"DIV__NM__WD__FL", S::call},
    {"DIV__NM__DW__FL", S::call},
    {"DIV__BI__BT__FL", S::call},
    {"DIV__BI__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"DIV__BI__BI__FL", S::call},
    {"DIV__BI__WD__FL", S::call},
    {"DIV__BI__DW__FL", S::call},
    {"DIV__WD__BT__FL", S::call},
    {"DIV__WD__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"DIV__WD__BI__FL", S::call},
    {"DIV__WD__WD__FL", S::call},
    {"DIV__WD__DW__FL", S::call},
    {"DIV__DW__BT__FL", S::call},
    {"DIV__DW__NM__FL", S::call, P::right, O::w0_first, Z::divide_by_zero},
    {"DIV__DW__BI__FL", S::call},
    {"DIV__DW__WD__FL", S::call},
    {"DIV__DW__DW__FL", S::call},
    {"DIV__BT__FL__BT", S::call},
    {"DIV__BT__FL__BI", S::call},
    {"DIV__BT__FL__WD", S::call},
    {"DIV__BT__FL__DW", S::call},
    {"DIV__BT__FL__FL", S::call},
    {"DIV__NM__FL__BT", S::call},
    {"DIV__NM__FL__BI", S::call},
    {"DIV__NM__FL__WD", S::call},
    {"DIV__NM__FL__DW", S::call},
    {"DIV__NM__FL__FL", S::call},
    {"DIV__WD__FL__BT", S::call},
    {"DIV__WD__FL__BI", S::call},
    {"DIV__WD__FL__WD", S::call},
    {"DIV__WD__FL__DW", S::call},
    {"DIV__WD__FL__FL", S::call},
    {"DIV__DW__FL__BT", S::call, P::right, O::w0_first},
    {"DIV__DW__FL__BI", S::call, P::right, O::w0_first},
    {"DIV__DW__FL__WD", S::call, P::right, O::w0_first},
    {"DIV__DW__FL__DW", S::call, P::right, O::w0_first},
    {"DIV__DW__FL__FL", S::call},
    {"DIV__BI__FL__BT", S::call},
    {"DIV__BI__FL__BI", S::call},
    {"DIV__BI__FL__WD", S::call},
    {"DIV__BI__FL__DW", S::call},
    {"DIV__BI__FL__FL", S::call},
    {"DIV__FL__BT__BT", S::call},
    {"DIV__FL__BT__BI", S::call},
    {"DIV__FL__BT__WD", S::call},
    {"DIV__FL__BT__DW", S::call},
    {"DIV__FL__BT__FL", S::call},
    {"DIV__FL__WD__BT", S::call},
    {"DIV__FL__WD__BI", S::call},
    {"DIV__FL__WD__WD", S::call},
    {"DIV__FL__WD__DW", S::call},
    {"DIV__FL__WD__FL", S::call},
    {"DIV__FL__DW__BT", S::call},
    {"DIV__FL__DW__BI", S::call},
    {"DIV__FL__DW__WD", S::call},
    {"DIV__FL__DW__DW", S::call},
    {"DIV__FL__DW__FL", S::call},
    {"DIV__FL__BI__BT", S::call},
    {"DIV__FL__BI__BI", S::call},
    {"DIV__FL__BI__WD", S::call},
    {"DIV__FL__BI__DW", S::call},
    {"DIV__FL__BI__FL", S::call},
    {"DIV__FL__NM__BT", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"DIV__FL__NM__BI", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"DIV__FL__NM__WD", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"DIV__FL__NM__DW", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"DIV__FL__NM__FL", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"DIV__FL__FL__BT", S::call, P::right, O::far_test},
    {"DIV__FL__FL__BI", S::call, P::right, O::far_test},
    {"DIV__FL__FL__WD", S::call, P::right, O::far_test},
    {"DIV__FL__FL__DW", S::call, P::right, O::far_test},
    {"DIV__FL__FL__FL", S::call, P::right, O::far_test},
};

// Pairs the run-time routine with single_quotient, the fold for DIV__NM__NM__FL, the one S::fold
// row. Both must divide left by right in single precision, or a constant quotient would differ
// from the one computed at run time.
const Float_unit unit{"___divsf3", false, single_quotient};

} // namespace

// Float_row needs no qualifier here because the using directive inside the unnamed namespace also
// reaches the rest of the file; removing that directive breaks this signature. The returned view
// owns nothing and stays valid for the whole run.
std::span<const Float_row> float_divide_rows() {
    return rows;
}

// Hands over the table through register_quotient_rows, where the additions use
// register_float_rows, although the row and unit types are the same. Keep the two apart when
// copying this pattern for another operation.
void register_float_divide_members() {
    register_quotient_rows(rows, unit);
}
