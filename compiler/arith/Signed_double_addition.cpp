// The signed double addition members: 109 rows, each a call of ___adddf3, a zero shortcut, a
// signed integer sum converted or a mirror, with the signed loaders and stores. The fold, a bit
// plus a constant or a bit into a double, a float or double plus a float or double into a
// double, a float and a double into a float, and a double plus a float into a byte, word or
// dword are the unsigned members.

#include "compiler/arith/Double_member_frame.h"

namespace {

using namespace double_frame;

double fold_sum(double left, double right) {
    return left + right;
}

constexpr Double_unit unit{"___adddf3", true, fold_sum};

constexpr Double_row rows[] = {
    // An integer or float with a double, or a dword or float with an integer or float,
    // into a double: the right operand into W4..W7 first, the left converted into W0..W3.
    {"SADD__BT__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__BT__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__BT__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__BI__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__BI__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__BI__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__WD__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__WD__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__WD__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // A constant and another operand into a double: a zero passes the other operand on.
    // The constant goes into W4..W7 beside an integer, into W0..W3 beside a float or a double.
    {"SADD__BT__NM__DB", Shape::call, Order::right_first, Zero::pass_other, Mark::twin},
    {"SADD__NM__BI__DB", Shape::call, Order::left_in_w4, Zero::pass_other, Mark::twin},
    {"SADD__NM__WD__DB", Shape::call, Order::left_in_w4, Zero::pass_other, Mark::twin},
    {"SADD__NM__DW__DB", Shape::call, Order::left_in_w4, Zero::pass_other, Mark::twin},
    {"SADD__NM__FL__DB", Shape::call, Order::right_first, Zero::pass_other, Mark::twin},
    {"SADD__NM__DB__DB", Shape::call, Order::right_first, Zero::pass_other, Mark::twin},
    // Integers into a double whose sum fits its intermediate: added as integers in W0
    // (W0:W1), then converted. Every sum with a dword, and a bit plus a word, is converted and
    // added as doubles instead.
    {"SADD__BT__BT__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__BT__WD", 16},
    {"SADD__BT__BI__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__BI__WD", 16},
    {"SADD__BT__WD__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__WD__DW", 32},
    {"SADD__WD__WD__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "SADD__WD__WD__DW", 32},
    // Into a byte: a double with another operand; the constant's zero passes the double on.
    {"SADD__BT__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__WD__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__BI__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__NM__DB__BT", Shape::call, Order::right_first, Zero::pass_other, Mark::twin},
    {"SADD__FL__DB__BT", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"SADD__DB__DB__BT", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    // Into a word: a double with another operand; the constant's zero passes the double on.
    {"SADD__BT__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__WD__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__BI__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__NM__DB__WD", Shape::call, Order::right_first, Zero::pass_other, Mark::twin},
    {"SADD__FL__DB__WD", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"SADD__DB__DB__WD", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    // Into a dword: a double with another operand; the constant's zero passes the double on.
    {"SADD__BT__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__WD__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__BI__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__NM__DB__DW", Shape::call, Order::right_first, Zero::pass_other, Mark::twin},
    {"SADD__FL__DB__DW", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"SADD__DB__DB__DW", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    // Into a bit: a double with another operand; the constant's zero passes the double on.
    {"SADD__BT__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__WD__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__BI__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__NM__DB__BI", Shape::call, Order::right_first, Zero::pass_other, Mark::twin},
    {"SADD__FL__DB__BI", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"SADD__DB__DB__BI", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    // Into a float.
    {"SADD__BT__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__WD__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__NM__DB__FL", Shape::call, Order::right_first, Zero::pass_other, Mark::twin},
    {"SADD__DB__DB__FL", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    // Into the working registers: every operand right first.
    {"SADD__BT__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__BI__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__WD__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__DW__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__FL__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SADD__NM__DB__WR", Shape::call, Order::right_first, Zero::pass_other, Mark::twin},
    {"SADD__DB__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // The mirrors: the operands exchanged.
    {"SADD__NM__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__NM__DB"},
    {"SADD__BI__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__BI__DB"},
    {"SADD__WD__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__WD__DB"},
    {"SADD__WD__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__NM__WD__DB"},
    {"SADD__WD__BI__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BI__WD__DB"},
    {"SADD__DW__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__NM__DW__DB"},
    {"SADD__FL__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__FL__DB"},
    {"SADD__FL__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__NM__FL__DB"},
    {"SADD__FL__WD__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__WD__FL__DB"},
    {"SADD__FL__DW__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__DW__FL__DB"},
    {"SADD__DB__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__DB__DB"},
    {"SADD__DB__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__NM__DB__DB"},
    {"SADD__DB__BI__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BI__DB__DB"},
    {"SADD__DB__WD__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__WD__DB__DB"},
    {"SADD__DB__DW__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__DW__DB__DB"},
    {"SADD__DB__BT__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__DB__BT"},
    {"SADD__DB__NM__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__NM__DB__BT"},
    {"SADD__DB__BI__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BI__DB__BT"},
    {"SADD__DB__WD__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__WD__DB__BT"},
    {"SADD__DB__DW__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__DW__DB__BT"},
    {"SADD__DB__BT__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__DB__WD"},
    {"SADD__DB__NM__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__NM__DB__WD"},
    {"SADD__DB__BI__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BI__DB__WD"},
    {"SADD__DB__WD__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__WD__DB__WD"},
    {"SADD__DB__DW__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__DW__DB__WD"},
    {"SADD__DB__BT__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__DB__DW"},
    {"SADD__DB__NM__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__NM__DB__DW"},
    {"SADD__DB__BI__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BI__DB__DW"},
    {"SADD__DB__WD__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__WD__DB__DW"},
    {"SADD__DB__DW__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__DW__DB__DW"},
    {"SADD__DB__BT__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__DB__BI"},
    {"SADD__DB__NM__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__NM__DB__BI"},
    {"SADD__DB__BI__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BI__DB__BI"},
    {"SADD__DB__WD__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__WD__DB__BI"},
    {"SADD__DB__DW__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__DW__DB__BI"},
    {"SADD__DB__BT__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__DB__FL"},
    {"SADD__DB__NM__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__NM__DB__FL"},
    {"SADD__DB__WD__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__WD__DB__FL"},
    {"SADD__DB__DW__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__DW__DB__FL"},
    {"SADD__DB__BT__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BT__DB__WR"},
    {"SADD__DB__NM__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__NM__DB__WR"},
    {"SADD__DB__BI__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__BI__DB__WR"},
    {"SADD__DB__WD__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__WD__DB__WR"},
    {"SADD__DB__DW__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "SADD__DW__DB__WR"},
};

} // namespace

std::span<const double_frame::Double_row> signed_double_addition_rows() {
    return rows;
}

void register_signed_double_addition_members() {
    register_double_rows(rows, unit);
}
