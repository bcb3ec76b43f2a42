// The signed float remainder members: the unsigned unit's rows with the signed conversions;
// every signature has its own member.

#include "compiler/arith/Float_modulus.h"

namespace {

using namespace float_frame;
using S = Shape;
using P = Slot;
using O = Order;
using Z = Zero;

// Order matters to a remainder as it does to a quotient, 7 mod 3 being 1 and 3 mod 7 being 3, so
// there are no mirrors. Besides the one fold, every row is a call. FL__FL__FL, BI__BI__FL and
// BI__NM__FL have rows here, while the divide table leaves them out. The load order can depend on
// the result as well as the operands: SMOD__DW__FL__BT asks for O::w0_first, but SMOD__DW__FL__FL
// and SMOD__DW__FL__WR keep the default. O::far_test marks FL on the left with FL or NM on the
// right.
constexpr Float_row rows[] = {
    {"SMOD__BT__FL__WR", S::call},
    {"SMOD__NM__FL__WR", S::call},
    {"SMOD__WD__FL__WR", S::call},
    {"SMOD__DW__FL__WR", S::call},
    {"SMOD__FL__BT__WR", S::call},
    {"SMOD__FL__NM__WR", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SMOD__FL__BI__WR", S::call},
    {"SMOD__FL__WD__WR", S::call},
    {"SMOD__FL__DW__WR", S::call},
    {"SMOD__FL__FL__WR", S::call, P::right, O::far_test},
    {"SMOD__BT__BT__FL", S::call},
    {"SMOD__BT__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"SMOD__BT__BI__FL", S::call},
    {"SMOD__BT__WD__FL", S::call},
    {"SMOD__BT__DW__FL", S::call},
    {"SMOD__NM__BT__FL", S::call},
    {"SMOD__NM__NM__FL", S::fold, P::right, O::w2_first, Z::divide_by_zero},
    {"SMOD__NM__BI__FL", S::call},
    {"SMOD__NM__WD__FL", S::call},
    {"SMOD__NM__DW__FL", S::call},
    {"SMOD__BI__BT__FL", S::call},
    {"SMOD__BI__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"SMOD__BI__BI__FL", S::call},
    {"SMOD__BI__WD__FL", S::call},
    {"SMOD__BI__DW__FL", S::call},
    {"SMOD__WD__BT__FL", S::call},
    {"SMOD__WD__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"SMOD__WD__BI__FL", S::call},
    {"SMOD__WD__WD__FL", S::call},
    {"SMOD__WD__DW__FL", S::call},
    {"SMOD__DW__BT__FL", S::call},
    {"SMOD__DW__NM__FL", S::call, P::right, O::w2_first, Z::divide_by_zero},
    {"SMOD__DW__BI__FL", S::call},
    {"SMOD__DW__WD__FL", S::call},
    {"SMOD__DW__DW__FL", S::call},
    {"SMOD__BT__FL__BT", S::call},
    {"SMOD__BT__FL__BI", S::call},
    {"SMOD__BT__FL__WD", S::call},
    {"SMOD__BT__FL__DW", S::call},
    {"SMOD__BT__FL__FL", S::call},
    {"SMOD__NM__FL__BT", S::call},
    {"SMOD__NM__FL__BI", S::call},
    {"SMOD__NM__FL__WD", S::call},
    {"SMOD__NM__FL__DW", S::call},
    {"SMOD__NM__FL__FL", S::call},
    {"SMOD__WD__FL__BT", S::call},
    {"SMOD__WD__FL__BI", S::call},
    {"SMOD__WD__FL__WD", S::call},
    {"SMOD__WD__FL__DW", S::call},
    {"SMOD__WD__FL__FL", S::call},
    {"SMOD__DW__FL__BT", S::call, P::right, O::w0_first},
    {"SMOD__DW__FL__BI", S::call, P::right, O::w0_first},
    {"SMOD__DW__FL__WD", S::call, P::right, O::w0_first},
    {"SMOD__DW__FL__DW", S::call, P::right, O::w0_first},
    {"SMOD__DW__FL__FL", S::call},
    {"SMOD__BI__FL__BT", S::call},
    {"SMOD__BI__FL__BI", S::call},
    {"SMOD__BI__FL__WD", S::call},
    {"SMOD__BI__FL__DW", S::call},
    {"SMOD__BI__FL__FL", S::call},
    {"SMOD__FL__BT__BT", S::call},
    {"SMOD__FL__BT__BI", S::call},
    {"SMOD__FL__BT__WD", S::call},
    {"SMOD__FL__BT__DW", S::call},
    {"SMOD__FL__WD__BT", S::call},
    {"SMOD__FL__WD__BI", S::call},
    {"SMOD__FL__WD__WD", S::call},
    {"SMOD__FL__WD__DW", S::call},
    {"SMOD__FL__DW__BT", S::call},
    {"SMOD__FL__DW__BI", S::call},
    {"SMOD__FL__DW__WD", S::call},
    {"SMOD__FL__DW__DW", S::call},
    {"SMOD__FL__BT__FL", S::call},
    {"SMOD__FL__WD__FL", S::call},
    {"SMOD__FL__BI__FL", S::call},
    {"SMOD__FL__DW__FL", S::call},
    {"SMOD__FL__BI__BT", S::call},
    {"SMOD__FL__BI__BI", S::call},
    {"SMOD__FL__BI__WD", S::call},
    {"SMOD__FL__BI__DW", S::call},
    {"SMOD__FL__NM__BT", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SMOD__FL__NM__BI", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SMOD__FL__NM__WD", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SMOD__FL__NM__DW", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SMOD__FL__NM__FL", S::call, P::right, O::far_test, Z::divide_by_zero},
    {"SMOD__FL__FL__BT", S::call, P::right, O::far_test},
    {"SMOD__FL__FL__WD", S::call, P::right, O::far_test},
    {"SMOD__FL__FL__BI", S::call, P::right, O::far_test},
    {"SMOD__FL__FL__DW", S::call, P::right, O::far_test},
    {"SMOD__FL__FL__FL", S::call, P::right, O::far_test},
};

// Remainders have more than one convention, -7 by 3 being -1 or 2, so single_remainder and
// ___modsf3 must follow the same one, or folded constants would disagree with run-time results.
// The fourth initialiser is given by this unit alone; the other four units leave that field at its
// default, so dropping it here would silently change the setting.
const Float_unit unit{"___modsf3", true, single_remainder, true};

} // namespace

// Views constant data of static storage, so a caller may keep the span, and registration neither
// fills nor alters what it shows. The rows come in table order, which is not sorted by name:
// SMOD__FL__FL__WD stands before SMOD__FL__FL__BI.
std::span<const Float_row> signed_float_modulus_rows() {
    return rows;
}

// Sends all rows with the one unit, so the fourth initialiser of that unit applies to the whole
// table. A remainder that must do without it cannot simply be added as a row; it needs a second
// unit and a second call.
void register_signed_float_modulus_members() {
    register_quotient_rows(rows, unit);
}
