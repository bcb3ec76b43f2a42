// The unsigned double subtraction members: 115 rows, each a call of ___subdf3 (the minuend in
// W0..W3, the subtrahend in W4..W7), a zero subtrahend passing a float or double on, or the
// fold of two constants. No member forwards to another.

#include "compiler/arith/Double_member_frame.h"

namespace {

using namespace double_frame;

// Subtracts two constants at compile time for the table's one Shape::fold row, SUB__NM__NM__DB;
// unit carries the function to the registration. Both arguments are already doubles, so 2 minus 3
// folds to -1.0 and not to a wrapped unsigned value. The parameter order is the rule to keep: left
// is the minuend, as W0..W3 is for the called routine. Exchanging the two would fold the same
// expression to 1.0 while code that calls the routine still computed -1.0.
double fold_difference(double left, double right) {
    // The host's double arithmetic does the work, with no range test before or after it. Under
    // IEEE rules a difference too large for a double becomes an infinity, infinity minus infinity
    // becomes a NaN, and neither case is reported from here.
    return left - right;
}

// Holds once what the rows share, the routine's name and the fold. The rows repeat neither, so a
// change here reaches the call rows and the fold row together. The two have to agree in operation
// and direction: ___subdf3 takes its second double from its first, as fold_difference takes right
// from left, and a mismatched pair would give constants a different answer from the same values at
// run time. Being constexpr, it is ready before any start-up code runs, so registration can use it
// even during another file's static initialisation.
constexpr Double_unit unit{"___subdf3", false, fold_difference};

// A name reads left operand, right operand, destination. For SUB__BT__WD__DB with byte 3 and word
// 5, 5.0 goes into W4..W7, 3.0 into W0..W3, and the result is -2.0, where a 16-bit unsigned
// subtraction would give 65534. Order changes which operand is loaded first, not which is
// subtracted. Zero::pass_other suits a constant on the right alone: x - 0 is x, but 0 - x is -x,
// so SUB__NM__FL__DB has Zero::none. Mark cannot be derived from the other columns:
// SUB__NM__BT__DB and SUB__NM__BI__DB match in shape, order and zero but not in Mark.
constexpr Double_row rows[] = {
    // Any operand minus another into a double: the right operand into W4..W7 first, the left
    // into W0..W3. Two integers are both converted and subtracted as doubles: the difference
    // never wraps.
    {"SUB__BT__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__BT__NM__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__BT__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__BT__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__BT__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__BT__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__BT__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__NM__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__NM__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SUB__NM__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__NM__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__NM__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__NM__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__BI__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__BI__NM__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__BI__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__BI__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__BI__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__NM__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__NM__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__FL__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__FL__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__FL__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__FL__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__FL__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__DB__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SUB__DB__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__DB__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    // A float or a double minus a constant into a double: a zero passes the left operand on.
    {"SUB__FL__NM__DB", Shape::call, Order::right_first, Zero::pass_other, Mark::same_code},
    {"SUB__DB__NM__DB", Shape::call, Order::right_first, Zero::pass_other, Mark::same_code},
    // Two constants, folded.
    {"SUB__NM__NM__DB", Shape::fold, Order::right_first, Zero::none, Mark::shared},
    // Into a byte: the right operand first, but the dword of a dword minus a double first.
    {"SUB__BT__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__NM__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__DB__BT", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SUB__FL__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__BT__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__NM__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__BI__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__WD__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__DW__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__FL__BT", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__DB__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // Into a word: the right operand first, but the dword of a dword minus a double first.
    {"SUB__BT__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__NM__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__DB__WD", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SUB__FL__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__BT__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__NM__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__BI__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__WD__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__DW__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__FL__WD", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__DB__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // Into a dword: the right operand first, but the dword of a dword minus a double first.
    {"SUB__BT__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__NM__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__DB__DW", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SUB__FL__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__BT__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__NM__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__BI__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__WD__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__DW__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__FL__DW", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__DB__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // Into a bit: the right operand first, but the dword of a dword minus a double first.
    {"SUB__BT__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__NM__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SUB__WD__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__DB__BI", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SUB__FL__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SUB__DB__BT__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__NM__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SUB__DB__BI__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SUB__DB__WD__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__DW__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    // Into a float: the right operand first, but the dword of a dword minus a double first.
    {"SUB__BT__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__NM__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__WD__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__DB__FL", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SUB__FL__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__DB__BT__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__NM__FL", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SUB__DB__WD__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__DW__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__FL__FL", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"SUB__DB__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    // Into the working registers: every operand right first.
    {"SUB__BT__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__NM__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__WD__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DW__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__FL__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__BT__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__NM__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__BI__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__WD__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__DW__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SUB__DB__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},

};

} // namespace

// Gives outside code a read-only view of the table in source order, without registering anything
// and without needing an earlier call. The array itself is private to this file through the
// unnamed namespace, so callers reach it by this function. The span owns nothing and copies no
// rows; it points at an array with static storage, so it stays valid for the whole run, and its
// const elements keep a caller from altering a row.
std::span<const double_frame::Double_row> double_subtraction_rows() {
    // The span takes its length from the array's type, so a row added to or removed from the table
    // is counted with no number to update here.
    return rows;
}

// Passes the whole table with its shared unit in one call. No flag is kept here, so calling this
// twice hands the same rows over twice; a caller that wants a single registration has to see to
// that itself. The view from double_subtraction_rows and this call read the same array, so the
// rows that can be inspected and the rows that are registered cannot drift apart.
void register_double_subtraction_members() {
    // Both arguments have static storage, as have the name strings inside them, so pointers or
    // references to them remain good after this call returns. Turning either into a local variable
    // would end that.
    register_double_rows(rows, unit);
}
