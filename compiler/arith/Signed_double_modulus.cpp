// The signed double remainder members: 115 rows, the unsigned ones with the signed loaders
// and stores, a byte or word or dword always converted with its sign, a byte, word, dword or
// WR destination always filled by the signed conversion. The signed unit has a member of its
// own for every combination, a byte by a word into a double and the fold included.

#include "compiler/arith/Double_member_frame.h"

#include <cmath>

namespace {

using namespace double_frame;

// The shared frame takes this function through unit, and the one row here of Shape::fold,
// SMOD__NM__NM__DB, is the case of two constants, whose remainder is worked out while compiling.
// The left argument is the dividend and the right the divisor. They can't be exchanged: 5 and 3
// give -1, but 3 and 5 give -2. For the same reason no row here is a Shape::swapped mirror as in
// the multiply table; each order of operands needs a row of its own.
double fold_remainder(double left, double right) {
    // std::remainder rounds the quotient to the nearest integer, a tie going to the even one,
    // where std::fmod cuts it off. For 5 by 3 the quotient 1.67 becomes 2 and the result is 5 - 2
    // * 3 = -1, where fmod gives 2; for 5 by 2 the tie 2.5 becomes 2 and the result is 1. The
    // result can thus have the opposite sign to the dividend, and its size is at most half the
    // divisor's. Putting fmod here would change folded values. A zero divisor would give a NaN,
    // but the fold row carries Zero::divide_by_zero.
    return std::remainder(left, right);
}

// One unit serves the whole table: the runtime routine for the rows that call, the signed loaders
// and stores chosen by the first true, and the function for the fold row. The multiply and
// subtraction units stop after the fold function, so the last true is set only for the remainder.
// Only the address of fold_remainder is taken here, so the unit can be constexpr although the
// function is not.
constexpr Double_unit unit{"___moddf3", true, fold_remainder, true};

// A name reads left operand, right operand, destination: SMOD__DB__NM__BT is a double by a
// constant into a byte, and its constant divisor brings Zero::divide_by_zero. Every row with NM in
// second place has that mark and no other row has it: a constant dividend of zero is a valid
// operand, and a divisor known only at run time can't be tested while compiling. Mark::same_code
// stands just on the rows with no byte, word, dword or WR among operands and destination, where
// the signed conversions make no difference; a new row should keep both patterns.
// Order::left_first is only for a dword by a double into a byte, bit, word, dword or float; into a
// double or WR the divisor still goes first.
constexpr Double_row rows[] = {
    // Into a double: the divisor into W4..W7 first, the dividend into W0..W3.
    {"SMOD__BT__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__BT__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::twin},
    {"SMOD__BT__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__BT__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__BT__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__BT__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__BT__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__NM__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__NM__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__NM__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__NM__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__NM__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__NM__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__BI__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__BI__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"SMOD__BI__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__BI__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__BI__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__WD__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__WD__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::twin},
    {"SMOD__WD__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__WD__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__WD__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__WD__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__WD__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::twin},
    {"SMOD__DW__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__FL__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__FL__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__FL__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__FL__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__FL__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__DB__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__DB__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__DB__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    // A double or float by a constant into a double: a zero divisor is refused; two
    // constants fold.
    {"SMOD__NM__NM__DB", Shape::fold, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"SMOD__FL__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"SMOD__DB__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    // Into the working registers: the remainder truncated to a 32-bit integer.
    {"SMOD__BT__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__NM__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__WD__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__FL__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__BT__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__NM__WR", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::twin},
    {"SMOD__DB__BI__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__WD__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DW__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // Into a byte. A dword dividend goes into W0..W3 first.
    {"SMOD__BT__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__NM__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__WD__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__DB__BT", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SMOD__FL__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__BT__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__NM__BT", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::twin},
    {"SMOD__DB__BI__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__WD__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DW__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__FL__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // Into a bit. A dword dividend goes into W0..W3 first.
    {"SMOD__BT__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__NM__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__WD__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__DB__BI", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SMOD__FL__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__DB__BT__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__NM__BI", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"SMOD__DB__BI__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__DB__WD__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DW__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    // Into a word. A dword dividend goes into W0..W3 first.
    {"SMOD__BT__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__NM__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__WD__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__DB__WD", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SMOD__FL__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__BT__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__NM__WD", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::twin},
    {"SMOD__DB__BI__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__WD__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DW__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__FL__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // Into a dword. A dword dividend goes into W0..W3 first.
    {"SMOD__BT__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__NM__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__WD__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__DB__DW", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SMOD__FL__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__BT__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__NM__DW", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::twin},
    {"SMOD__DB__BI__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__WD__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DW__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__FL__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // Into a float. A dword dividend goes into W0..W3 first.
    {"SMOD__BT__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__NM__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__WD__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DW__DB__FL", Shape::call, Order::left_first, Zero::none, Mark::twin},
    {"SMOD__FL__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__DB__BT__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__NM__FL", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"SMOD__DB__WD__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__DW__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"SMOD__DB__FL__FL", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SMOD__DB__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::same_code},
};

} // namespace

// Gives read access to the table without registering anything, so it may be called before or after
// the registration, or without it.
std::span<const double_frame::Double_row> signed_double_modulus_rows() {
    // The array converts to a span that takes its length from the array type, so a row added above
    // is counted without a change here. No row is copied: the span points into the constexpr
    // table, which has static storage, and so stays valid for the whole run.
    return rows;
}

// Hands over the same table that signed_double_modulus_rows shows, so the rows listed and the rows
// registered can't drift apart.
void register_signed_double_modulus_members() {
    // A single call is enough because every row uses the signed loaders. The multiply members need
    // two, as their last row registers with another unit, and so depend on that row's place; here
    // the order of the rows carries no such condition. A row that had to convert by declaration
    // would need a second unit and a split of the same kind. Both arguments have static storage,
    // so they outlive the call.
    register_double_rows(rows, unit);
}
