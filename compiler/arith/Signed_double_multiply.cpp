// The signed double multiply members: 109 rows, each a call of ___muldf3, a zero factor's
// +0.0, a signed integer product converted, a byte times a float in single precision widened
// or a mirror, with the signed loaders and stores. The fold, a bit times a constant or a bit
// into a double, a float or double times a float or double into a double, a float and a
// double into a float, and a double times a float into a byte, word or dword are the unsigned
// members.

#include "compiler/arith/Double_member_frame.h"

namespace {

using namespace double_frame;

double fold_product(double left, double right) {
    return left * right;
}

constexpr Double_unit unit{"___muldf3", true, fold_product};
// A dword times a float into a double converts the dword by its declaration, as the unsigned
// unit does.
constexpr Double_unit by_declaration{"___muldf3", false, fold_product};

constexpr Double_row rows[] = {
    // An integer or float with a double, or a dword with an integer, into a double: the right
    // operand into W4..W7 first, the left converted into W0..W3. The products with a dword are
    // taken in double, so that they do not wrap at 32 bits.
    {"SMUL__BT__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__BT__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__BI__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__BI__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__WD__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__WD__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__WD__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // A constant and another operand into a double: the constant into W4..W7 beside an
    // integer or a float. Only beside a double is a zero tested: 0 times x is +0.0.
    {"SMUL__BT__NM__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__NM__BI__DB", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"SMUL__NM__WD__DB", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"SMUL__NM__DW__DB", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"SMUL__NM__FL__DB", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"SMUL__NM__DB__DB", Shape::call, Order::right_first, Zero::store_zero, Mark::twin},
    // Bytes, bits and words into a double, whose product fits its intermediate: multiplied as
    // integers in W0 (W0:W1), then converted.
    {"SMUL__BT__BT__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__BT__WD", 16},
    {"SMUL__BT__BI__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__BI__WD", 16},
    {"SMUL__BT__WD__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__WD__DW", 32},
    {"SMUL__BI__WD__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BI__WD__WD", 16},
    {"SMUL__WD__WD__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "SMUL__WD__WD__DW", 32},
    // A byte times a float: the single product, widened.
    {"SMUL__BT__FL__DB", Shape::float_intermediate, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__FL__FL"},
    // Into a byte: a double times another operand, the double into W4..W7 first; a float or
    // a double on the left by its address.
    {"SMUL__BT__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__WD__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__BI__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__NM__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__FL__DB__BT", Shape::call, Order::far_test, Zero::none, Mark::twin},
    {"SMUL__DB__DB__BT", Shape::call, Order::far_test, Zero::none, Mark::twin},
    // Into a word.
    {"SMUL__BT__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__WD__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__BI__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__NM__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__FL__DB__WD", Shape::call, Order::far_test, Zero::none, Mark::twin},
    {"SMUL__DB__DB__WD", Shape::call, Order::far_test, Zero::none, Mark::twin},
    // Into a dword.
    {"SMUL__BT__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__WD__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__BI__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__NM__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__FL__DB__DW", Shape::call, Order::far_test, Zero::none, Mark::twin},
    {"SMUL__DB__DB__DW", Shape::call, Order::far_test, Zero::none, Mark::twin},
    // Into a bit.
    {"SMUL__BT__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__WD__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__BI__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__NM__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__FL__DB__BI", Shape::call, Order::far_test, Zero::none, Mark::twin},
    {"SMUL__DB__DB__BI", Shape::call, Order::far_test, Zero::none, Mark::twin},
    // Into a float: 0 times a double is +0.0.
    {"SMUL__BT__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__WD__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__NM__DB__FL", Shape::call, Order::right_first, Zero::store_zero, Mark::twin},
    {"SMUL__DB__DB__FL", Shape::call, Order::far_test, Zero::none, Mark::twin},
    // Into the working registers: every operand right first, no zero tested.
    {"SMUL__BT__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__BI__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__WD__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DW__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__FL__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__NM__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMUL__DB__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // The mirrors: the operands exchanged.
    {"SMUL__NM__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__NM__DB"},
    {"SMUL__BI__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__BI__DB"},
    {"SMUL__WD__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__WD__DB"},
    {"SMUL__WD__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__NM__WD__DB"},
    {"SMUL__WD__BI__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BI__WD__DB"},
    {"SMUL__DW__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__NM__DW__DB"},
    {"SMUL__FL__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__FL__DB"},
    {"SMUL__FL__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__NM__FL__DB"},
    {"SMUL__FL__WD__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__WD__FL__DB"},
    {"SMUL__FL__DW__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__DW__FL__DB"},
    {"SMUL__DB__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__DB__DB"},
    {"SMUL__DB__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__NM__DB__DB"},
    {"SMUL__DB__BI__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BI__DB__DB"},
    {"SMUL__DB__WD__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__WD__DB__DB"},
    {"SMUL__DB__DW__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__DW__DB__DB"},
    {"SMUL__DB__BT__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__DB__BT"},
    {"SMUL__DB__NM__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__NM__DB__BT"},
    {"SMUL__DB__BI__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BI__DB__BT"},
    {"SMUL__DB__WD__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__WD__DB__BT"},
    {"SMUL__DB__DW__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__DW__DB__BT"},
    {"SMUL__DB__BT__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__DB__WD"},
    {"SMUL__DB__NM__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__NM__DB__WD"},
    {"SMUL__DB__BI__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BI__DB__WD"},
    {"SMUL__DB__WD__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__WD__DB__WD"},
    {"SMUL__DB__DW__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__DW__DB__WD"},
    {"SMUL__DB__BT__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__DB__DW"},
    {"SMUL__DB__NM__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__NM__DB__DW"},
    {"SMUL__DB__BI__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BI__DB__DW"},
    {"SMUL__DB__WD__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__WD__DB__DW"},
    {"SMUL__DB__DW__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__DW__DB__DW"},
    {"SMUL__DB__BT__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__DB__BI"},
    {"SMUL__DB__NM__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__NM__DB__BI"},
    {"SMUL__DB__BI__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BI__DB__BI"},
    {"SMUL__DB__WD__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__WD__DB__BI"},
    {"SMUL__DB__DW__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__DW__DB__BI"},
    {"SMUL__DB__BT__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__DB__FL"},
    {"SMUL__DB__NM__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__NM__DB__FL"},
    {"SMUL__DB__WD__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__WD__DB__FL"},
    {"SMUL__DB__DW__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__DW__DB__FL"},
    {"SMUL__DB__BT__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BT__DB__WR"},
    {"SMUL__DB__NM__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__NM__DB__WR"},
    {"SMUL__DB__BI__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__BI__DB__WR"},
    {"SMUL__DB__WD__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__WD__DB__WR"},
    {"SMUL__DB__DW__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SMUL__DW__DB__WR"},
    // A dword times a float: the float widened into W4..W7 first, then the dword converted
    // by its declaration (its row stays last: it registers with the unsigned loaders).
    {"SMUL__DW__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
};

} // namespace

std::span<const double_frame::Double_row> signed_double_multiply_rows() {
    return rows;
}

void register_signed_double_multiply_members() {
    const std::span<const Double_row> all = rows;
    register_double_rows(all.first(all.size() - 1), unit);
    register_double_rows(all.last(1), by_declaration);
}
