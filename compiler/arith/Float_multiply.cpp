// The unsigned float multiply members: a product with a float operand or destination through
// ___mulsf3. Multiplication commutes, so a float left operand forwards to the mirror member;
// the integer products that cannot overflow (no dword operand) are taken by the integer
// members and converted (in float where an operand is declared signed), every product with a
// dword operand converts both operands and calls the routine, so that it does not wrap at 32
// bits. 0 times a float into a float is +0.0; two constants fold in double.

#include "compiler/arith/Float_multiply.h"

namespace {

using namespace float_frame;
using S = Shape;
using P = Slot;
using O = Order;
using Z = Zero;

// The intermediate rows' widths hold the largest unsigned product: 255 * 255 = 65025 fits 16 bits,
// 255 * 65535 = 16711425 and 65535 * 65535 = 4294836225 fit 32. Each width must match the
// destination kind of its target (BT 8, WD 16, DW 32), since it selects how WREG0 is read back. A
// dword operand rules this shape out: 65536 * 65536 would leave 0 in 32 bits. Slot left loads the
// constant into W2:W3 first, and the integer then converts in W0:W1, which keeps W2:W3; in the
// right slot the integer would have to pass through W0:W1 to W2:W3.
constexpr Float_row rows[] = {
    {"MUL__BT__FL__WR", S::call, P::right, O::w0_first},
    {"MUL__BI__FL__WR", S::call},
    {"MUL__WD__FL__WR", S::call},
    {"MUL__DW__FL__WR", S::call},
    {"MUL__BT__FL__BT", S::call},
    {"MUL__BT__FL__BI", S::call},
    {"MUL__BT__FL__WD", S::call},
    {"MUL__BT__FL__DW", S::call},
    {"MUL__BT__FL__FL", S::call},
    {"MUL__WD__FL__BT", S::call},
    {"MUL__WD__FL__BI", S::call},
    {"MUL__WD__FL__WD", S::call},
    {"MUL__WD__FL__DW", S::call},
    {"MUL__WD__FL__FL", S::call},
    {"MUL__DW__FL__BT", S::call},
    {"MUL__DW__FL__BI", S::call},
    {"MUL__DW__FL__WD", S::call},
    {"MUL__DW__FL__DW", S::call},
    {"MUL__DW__FL__FL", S::call},
    {"MUL__BI__FL__BT", S::call},
    {"MUL__BI__FL__BI", S::call},
    {"MUL__BI__FL__WD", S::call},
    {"MUL__BI__FL__DW", S::call},
    {"MUL__BI__FL__FL", S::call},
    {"MUL__FL__FL__WR", S::call, P::right, O::far_test},
    {"MUL__FL__FL__BT", S::call, P::right, O::far_test},
    {"MUL__FL__FL__BI", S::call, P::right, O::far_test},
    {"MUL__FL__FL__WD", S::call, P::right, O::far_test},
    {"MUL__FL__FL__DW", S::call, P::right, O::far_test},
    {"MUL__FL__FL__FL", S::call, P::right, O::far_test},
    {"MUL__NM__FL__WR", S::call},
    {"MUL__NM__FL__BT", S::call},
    {"MUL__NM__FL__BI", S::call},
    {"MUL__NM__FL__WD", S::call},
    {"MUL__NM__FL__DW", S::call},
    {"MUL__NM__FL__FL", S::call, P::right, O::w2_first, Z::store_zero},
    {"MUL__BT__NM__FL", S::call},
    {"MUL__NM__BI__FL", S::call, P::left},
    {"MUL__NM__WD__FL", S::call, P::left},
    {"MUL__NM__DW__FL", S::call, P::left},
    {"MUL__NM__NM__FL", S::fold},
    {"MUL__FL__BT__WR", S::swapped, P::right, O::w2_first, Z::none, "MUL__BT__FL__WR"},
    {"MUL__FL__NM__WR", S::swapped, P::right, O::w2_first, Z::none, "MUL__NM__FL__WR"},
    {"MUL__FL__BI__WR", S::swapped, P::right, O::w2_first, Z::none, "MUL__BI__FL__WR"},
    {"MUL__FL__WD__WR", S::swapped, P::right, O::w2_first, Z::none, "MUL__WD__FL__WR"},
    {"MUL__FL__DW__WR", S::swapped, P::right, O::w2_first, Z::none, "MUL__DW__FL__WR"},
    {"MUL__NM__BT__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__BT__NM__FL"},
    {"MUL__BI__BT__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__BT__BI__FL"},
    {"MUL__BI__NM__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__NM__BI__FL"},
    {"MUL__WD__BT__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__BT__WD__FL"},
    {"MUL__WD__NM__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__NM__WD__FL"},
    {"MUL__WD__BI__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__BI__WD__FL"},
    {"MUL__DW__NM__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__NM__DW__FL"},
    {"MUL__FL__BT__BT", S::swapped, P::right, O::w2_first, Z::none, "MUL__BT__FL__BT"},
    {"MUL__FL__BT__BI", S::swapped, P::right, O::w2_first, Z::none, "MUL__BT__FL__BI"},
    {"MUL__FL__BT__WD", S::swapped, P::right, O::w2_first, Z::none, "MUL__BT__FL__WD"},
    {"MUL__FL__BT__DW", S::swapped, P::right, O::w2_first, Z::none, "MUL__BT__FL__DW"},
    {"MUL__FL__BT__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__BT__FL__FL"},
    {"MUL__FL__NM__BT", S::swapped, P::right, O::w2_first, Z::none, "MUL__NM__FL__BT"},
    {"MUL__FL__NM__BI", S::swapped, P::right, O::w2_first, Z::none, "MUL__NM__FL__BI"},
    {"MUL__FL__NM__WD", S::swapped, P::right, O::w2_first, Z::none, "MUL__NM__FL__WD"},
    {"MUL__FL__NM__DW", S::swapped, P::right, O::w2_first, Z::none, "MUL__NM__FL__DW"},
    {"MUL__FL__NM__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__NM__FL__FL"},
    {"MUL__FL__WD__BT", S::swapped, P::right, O::w2_first, Z::none, "MUL__WD__FL__BT"},
    {"MUL__FL__WD__BI", S::swapped, P::right, O::w2_first, Z::none, "MUL__WD__FL__BI"},
    {"MUL__FL__WD__WD", S::swapped, P::right, O::w2_first, Z::none, "MUL__WD__FL__WD"},
    {"MUL__FL__WD__DW", S::swapped, P::right, O::w2_first, Z::none, "MUL__WD__FL__DW"},
    {"MUL__FL__WD__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__WD__FL__FL"},
    {"MUL__FL__DW__BT", S::swapped, P::right, O::w2_first, Z::none, "MUL__DW__FL__BT"},
    {"MUL__FL__DW__BI", S::swapped, P::right, O::w2_first, Z::none, "MUL__DW__FL__BI"},
    {"MUL__FL__DW__WD", S::swapped, P::right, O::w2_first, Z::none, "MUL__DW__FL__WD"},
    {"MUL__FL__DW__DW", S::swapped, P::right, O::w2_first, Z::none, "MUL__DW__FL__DW"},
    {"MUL__FL__DW__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__DW__FL__FL"},
    {"MUL__FL__BI__BT", S::swapped, P::right, O::w2_first, Z::none, "MUL__BI__FL__BT"},
    {"MUL__FL__BI__BI", S::swapped, P::right, O::w2_first, Z::none, "MUL__BI__FL__BI"},
    {"MUL__FL__BI__WD", S::swapped, P::right, O::w2_first, Z::none, "MUL__BI__FL__WD"},
    {"MUL__FL__BI__DW", S::swapped, P::right, O::w2_first, Z::none, "MUL__BI__FL__DW"},
    {"MUL__FL__BI__FL", S::swapped, P::right, O::w2_first, Z::none, "MUL__BI__FL__FL"},
    {"MUL__BT__BT__FL", S::intermediate, P::right, O::w2_first, Z::none, "MUL__BT__BT__WD", 16},
    {"MUL__BT__BI__FL", S::intermediate, P::right, O::w2_first, Z::none, "MUL__BT__BI__WD", 16},
    {"MUL__BT__WD__FL", S::intermediate, P::right, O::w2_first, Z::none, "MUL__BT__WD__DW", 32},
    {"MUL__BT__DW__FL", S::call},
    {"MUL__BI__BI__FL", S::intermediate, P::right, O::w2_first, Z::none, "MUL__BI__BI__BT", 8},
    {"MUL__BI__WD__FL", S::intermediate, P::right, O::w2_first, Z::none, "MUL__BI__WD__WD", 16},
    {"MUL__BI__DW__FL", S::call},
    {"MUL__WD__WD__FL", S::intermediate, P::right, O::w2_first, Z::none, "MUL__WD__WD__DW", 32},
    {"MUL__WD__DW__FL", S::call},
    {"MUL__DW__BT__FL", S::call},
    {"MUL__DW__BI__FL", S::call},
    {"MUL__DW__WD__FL", S::call},
    {"MUL__DW__DW__FL", S::call},
};

// No single fold: two constants multiply in double.
const Float_unit unit{"___mulsf3", false};

} // namespace

// A swapped row must name a target that is not swapped itself, as each one does now; two mirrors
// naming each other would forward without end. The target may still be an intermediate row:
// MUL__BI__BT__FL exchanges its operands for MUL__BT__BI__FL, which runs MUL__BT__BI__WD into
// WREG0 and converts the 16-bit result. The span refers to the static table, so it stays valid
// after the return.
std::span<const Float_row> float_multiply_rows() {
    return rows;
}

// A swapped or intermediate row calls its target only when it runs, so the order of the rows does
// not matter, but integer members such as MUL__BT__BT__WD must be registered before a product that
// uses them is generated. For x * 0 into a float, MUL__FL__NM__FL exchanges the operands and runs
// MUL__NM__FL__FL, whose zero test finds the constant on the left and stores +0.0 without
// requesting ___mulsf3. MUL__NM__FL__WD has no such test, so there a zero constant goes through
// the routine.
void register_float_multiply_members() {
    // The unit's fold is null, and fold_into calls the fold it is given without a null test.
    // Handing these rows straight to register_float_rows would therefore bring MUL__NM__NM__FL to
    // a call through a null pointer, so do not exchange the two registration functions here.
    register_quotient_rows(rows, unit);
}
