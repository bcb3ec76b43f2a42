// The signed float subtraction members: 85 rows; six signatures are the unsigned members.

#include "compiler/arith/Float_member_frame.h"

namespace {

using namespace float_frame;

// Subtracts right from left for the single fold row SSUB__NM__NM__FL, and is reached through the
// pointer in unit. The parameter order carries the meaning: 2 and 5 must give -3, and exchanged
// arguments would give 3. Both operands are already rounded to float when they arrive, so 16777217
// - 16777216 gives 0, the first value having become 16777216. Computing in double would give 1 and
// part the folded constant from a subtraction done in singles.
float fold_difference(float left, float right) {
    return left - right;
}

// Pairs ___subsf3 with fold_difference so that constants and run-time values are subtracted alike;
// both take the left operand first. The rows rely on that order, since they put the right operand
// into W2:W3 and leave W0:W1 to the left. Being constexpr, the unit is a constant from the start
// and needs no set-up before registration.
constexpr Float_unit unit{"___subsf3", true, fold_difference};

// The 36 differences into FL and the 55 into other results make 91; six are absent here:
// BI__FL__BI, BI__FL__FL, NM__FL__FL, BI__NM__FL, BI__BI__FL and FL__FL__FL. No row is swapped and
// each has Slot::right, since exchanged operands would flip the sign. Zero::pass_other appears
// only with NM on the right, because x - 0 is x while 0 - x is -x. For bytes, 127 - -128 = 255 and
// -128 - 127 = -255 fit 16 bits. Words are exact as singles too: 32767 - -32768 = 65535 needs far
// fewer than 24 bits.
constexpr Float_row rows[] = {
    // An integer or bit minus a float: the float into W2:W3, then the left converted into W0:W1.
    {"SSUB__BT__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BT__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BT__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BT__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BT__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BT__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__WD__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__WD__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__WD__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__WD__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__WD__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__WD__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__DW__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__DW__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__DW__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__DW__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__DW__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__DW__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BI__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BI__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BI__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BI__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    // A constant minus anything: the right operand into W2:W3 first; no zero test.
    {"SSUB__NM__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__NM__BT__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__NM__BI__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__NM__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__NM__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__NM__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__NM__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__NM__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__NM__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    // A float minus an integer or bit: the right converted into W2:W3 first.
    {"SSUB__FL__BT__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BT__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BT__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BT__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BT__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BT__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BI__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BI__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BI__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BI__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BI__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__BI__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__WD__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__WD__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__WD__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__WD__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__WD__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__DW__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__DW__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__DW__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__DW__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__DW__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__FL__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    // A float minus a float: the right first when the left is far.
    {"SSUB__FL__FL__WR", Shape::call, Slot::right, Order::far_test, Zero::none},
    {"SSUB__FL__FL__BT", Shape::call, Slot::right, Order::far_test, Zero::none},
    {"SSUB__FL__FL__WD", Shape::call, Slot::right, Order::far_test, Zero::none},
    {"SSUB__FL__FL__BI", Shape::call, Slot::right, Order::far_test, Zero::none},
    {"SSUB__FL__FL__DW", Shape::call, Slot::right, Order::far_test, Zero::none},
    // A float minus a constant: zero passes the left on; the right first when the left is far.
    {"SSUB__FL__NM__WR", Shape::call, Slot::right, Order::far_test, Zero::pass_other},
    {"SSUB__FL__NM__BT", Shape::call, Slot::right, Order::far_test, Zero::pass_other},
    {"SSUB__FL__NM__BI", Shape::call, Slot::right, Order::far_test, Zero::pass_other},
    {"SSUB__FL__NM__WD", Shape::call, Slot::right, Order::far_test, Zero::pass_other},
    {"SSUB__FL__NM__DW", Shape::call, Slot::right, Order::far_test, Zero::pass_other},
    {"SSUB__FL__NM__FL", Shape::call, Slot::right, Order::far_test, Zero::pass_other},
    // An integer or bit minus a constant into a float: zero converts the left.
    {"SSUB__BT__NM__FL", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"SSUB__WD__NM__FL", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"SSUB__DW__NM__FL", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    // Two constants, folded.
    {"SSUB__NM__NM__FL", Shape::fold, Slot::right, Order::w2_first, Zero::none},
    // Integers into a float: both operands converted and subtracted as singles, so that the
    // difference keeps its sign and no difference wraps.
    {"SSUB__BT__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BT__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BI__BT__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BI__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__BI__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__WD__BT__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__WD__BI__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__WD__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__WD__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__DW__BT__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__DW__BI__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__DW__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SSUB__DW__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    // Signed bytes and bits: the 16-bit difference cannot overflow.
    {"SSUB__BT__BT__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "SSUB__BT__BT__WD", 16},
    {"SSUB__BT__BI__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "SSUB__BT__BI__WD", 16},
};

} // namespace

// With no mirrors in this table, a row can be read on its own, except for the two intermediate
// ones, which name an integer member, SSUB__BT__BT__WD or SSUB__BT__BI__WD, to form the difference
// first. The span refers to the static array, so it outlives the call and owns nothing. Its size
// follows the table, 85 now, and a caller should take the count from the span instead of repeating
// the number.
std::span<const float_frame::Float_row> signed_float_subtraction_rows() {
    return rows;
}

// Uses register_float_rows, the path shared with addition, and passes the unit whose routine
// subtracts. Both tables have the same row type and both units the same type, so pairing rows with
// the wrong unit would still compile; rows and unit have to come from the same unnamed namespace,
// as they do here. The function must be called for these members to be handed over, since reading
// the table through signed_float_subtraction_rows registers nothing.
void register_signed_float_subtraction_members() {
    register_float_rows(rows, unit);
}
