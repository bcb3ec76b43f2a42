// The signed double subtraction members: 100 rows, each a call of ___subdf3 with the signed
// loaders and stores, or a float or double minus a zero constant passed on. A byte minus a word
// into a double has a member of its own, built as its neighbours. The fold, a bit minus a
// constant or a bit into a double, a constant, float or double minus a float or double into a
// double, a constant or float minus a double and a double minus a float into a float, and a
// double minus a float into a byte, word or dword are the unsigned members.

#include "compiler/arith/Double_member_frame.h"

namespace {

using namespace double_frame;

double fold_difference(double left, double right) {
    return left - right;
}

constexpr Double_unit unit{"___subdf3", true, fold_difference};

constexpr Double_row rows[] = {
    // Any operand minus another into a double: the right operand into W4..W7 first, the left
    // into W0..W3. Two integers are both converted and subtracted as doubles: the difference
    // never wraps.
    {"SSUB__BT__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__BT__NM__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__BT__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__BT__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__BT__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__BT__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__BT__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__NM__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__NM__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SSUB__NM__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__NM__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__BI__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__BI__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__BI__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__NM__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__NM__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__FL__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__FL__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__FL__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SSUB__DB__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // A float or a double minus a constant into a double: a zero passes the left operand on.
    {"SSUB__FL__NM__DB", Shape::call, Order::right_first, Zero::pass_other, Mark::same_code},
    {"SSUB__DB__NM__DB", Shape::call, Order::right_first, Zero::pass_other, Mark::same_code},
    // Into a byte: the right operand first, but the dword of a dword minus a double first.
    {"SSUB__BT__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__NM__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__DB__BT", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SSUB__FL__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__BT__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__NM__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__BI__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__WD__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DW__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // Into a word: the right operand first, but the dword of a dword minus a double first.
    {"SSUB__BT__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__NM__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__DB__WD", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SSUB__FL__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__BT__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__NM__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__BI__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__WD__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DW__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // Into a dword: the right operand first, but the dword of a dword minus a double first.
    {"SSUB__BT__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__NM__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__DB__DW", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SSUB__FL__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__BT__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__NM__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__BI__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__WD__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DW__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // Into a bit: the right operand first, but the dword of a dword minus a double first.
    {"SSUB__BT__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__NM__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SSUB__WD__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__DB__BI", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SSUB__FL__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SSUB__DB__BT__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__NM__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SSUB__DB__BI__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SSUB__DB__WD__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DW__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    // Into a float: the right operand first, but the dword of a dword minus a double first.
    {"SSUB__BT__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__DB__FL", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SSUB__DB__BT__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__NM__FL", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SSUB__DB__WD__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DW__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    // Into the working registers: every operand right first.
    {"SSUB__BT__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__NM__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__WD__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DW__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__FL__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__BT__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__NM__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__BI__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__WD__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DW__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SSUB__DB__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},

};

} // namespace

std::span<const double_frame::Double_row> signed_double_subtraction_rows() {
    return rows;
}

void register_signed_double_subtraction_members() {
    register_double_rows(rows, unit);
}
