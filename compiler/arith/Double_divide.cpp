// The unsigned double division members: 115 rows, each a call of ___divdf3 with the divisor in
// W4..W7 and the dividend in W0..W3, or the fold of two constants. No member forwards, and no
// quotient of integers is taken as an integer. A constant zero divisor, whatever the member,
// reports "Divide by zero" and writes nothing; a divisor that is zero only at run time reaches
// the routine, which gives an infinity or the default NaN.

#include "compiler/arith/Double_member_frame.h"

namespace {

using namespace double_frame;

double fold_quotient(double left, double right) {
    return left / right;
}

constexpr Double_unit unit{"___divdf3", false, fold_quotient};

constexpr Double_row rows[] = {
    // Into a double: every quotient taken in double, integers too (7 / 2 is 3.5); the
    // divisor into W4..W7 first.
    {"DIV__BT__BT__DB"},
    {"DIV__BT__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"DIV__BT__BI__DB"},
    {"DIV__BT__WD__DB"},
    {"DIV__BT__DW__DB"},
    {"DIV__BT__FL__DB"},
    {"DIV__BT__DB__DB"},
    {"DIV__NM__BT__DB"},
    {"DIV__NM__NM__DB", Shape::fold, Order::right_first, Zero::divide_by_zero, Mark::shared},
    {"DIV__NM__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"DIV__NM__WD__DB"},
    {"DIV__NM__DW__DB"},
    {"DIV__NM__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__NM__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__BI__BT__DB"},
    {"DIV__BI__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::shared},
    {"DIV__BI__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__BI__WD__DB"},
    {"DIV__BI__DW__DB"},
    {"DIV__WD__BT__DB"},
    {"DIV__WD__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"DIV__WD__BI__DB"},
    {"DIV__WD__WD__DB"},
    {"DIV__WD__DW__DB"},
    {"DIV__WD__FL__DB"},
    {"DIV__WD__DB__DB"},
    {"DIV__DW__BT__DB"},
    {"DIV__DW__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"DIV__DW__BI__DB"},
    {"DIV__DW__WD__DB"},
    {"DIV__DW__DW__DB"},
    {"DIV__DW__FL__DB"},
    {"DIV__DW__DB__DB"},
    {"DIV__FL__BT__DB"},
    {"DIV__FL__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"DIV__FL__WD__DB"},
    {"DIV__FL__DW__DB"},
    {"DIV__FL__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__FL__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__DB__BT__DB"},
    {"DIV__DB__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"DIV__DB__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"DIV__DB__WD__DB"},
    {"DIV__DB__DW__DB"},
    {"DIV__DB__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__DB__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    // Into the working registers: the quotient truncated to 32 bits in W0:W1.
    {"DIV__BT__DB__WR"},
    {"DIV__NM__DB__WR"},
    {"DIV__WD__DB__WR"},
    {"DIV__DW__DB__WR"},
    {"DIV__FL__DB__WR"},
    {"DIV__DB__BT__WR"},
    {"DIV__DB__NM__WR", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"DIV__DB__BI__WR"},
    {"DIV__DB__WD__WR"},
    {"DIV__DB__DW__WR"},
    {"DIV__DB__DB__WR"},
    // Into a byte: a dword dividend is converted into W0..W3 before the double divisor moves.
    {"DIV__BT__DB__BT"},
    {"DIV__NM__DB__BT"},
    {"DIV__WD__DB__BT"},
    {"DIV__DW__DB__BT", Shape::call, Order::left_first},
    {"DIV__FL__DB__BT"},
    {"DIV__DB__BT__BT"},
    {"DIV__DB__NM__BT", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"DIV__DB__BI__BT"},
    {"DIV__DB__WD__BT"},
    {"DIV__DB__DW__BT"},
    {"DIV__DB__FL__BT", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__DB__DB__BT"},
    // Into a bit: bit 0 of the quotient's integer part.
    {"DIV__BT__DB__BI"},
    {"DIV__NM__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"DIV__WD__DB__BI"},
    {"DIV__DW__DB__BI", Shape::call, Order::left_first},
    {"DIV__FL__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"DIV__DB__BT__BI"},
    {"DIV__DB__NM__BI", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"DIV__DB__BI__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"DIV__DB__WD__BI"},
    {"DIV__DB__DW__BI"},
    {"DIV__DB__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    // Into a word.
    {"DIV__BT__DB__WD"},
    {"DIV__NM__DB__WD"},
    {"DIV__WD__DB__WD"},
    {"DIV__DW__DB__WD", Shape::call, Order::left_first},
    {"DIV__FL__DB__WD"},
    {"DIV__DB__BT__WD"},
    {"DIV__DB__NM__WD", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"DIV__DB__BI__WD"},
    {"DIV__DB__WD__WD"},
    {"DIV__DB__DW__WD"},
    {"DIV__DB__FL__WD", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__DB__DB__WD"},
    // Into a dword.
    {"DIV__BT__DB__DW"},
    {"DIV__NM__DB__DW"},
    {"DIV__WD__DB__DW"},
    {"DIV__DW__DB__DW", Shape::call, Order::left_first},
    {"DIV__FL__DB__DW"},
    {"DIV__DB__BT__DW"},
    {"DIV__DB__NM__DW", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"DIV__DB__BI__DW"},
    {"DIV__DB__WD__DW"},
    {"DIV__DB__DW__DW"},
    {"DIV__DB__FL__DW", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__DB__DB__DW"},
    // Into a float: the quotient rounded to the nearest single.
    {"DIV__BT__DB__FL"},
    {"DIV__NM__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__WD__DB__FL"},
    {"DIV__DW__DB__FL", Shape::call, Order::left_first},
    {"DIV__FL__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__DB__BT__FL"},
    {"DIV__DB__NM__FL", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"DIV__DB__WD__FL"},
    {"DIV__DB__DW__FL"},
    {"DIV__DB__FL__FL", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"DIV__DB__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::same_code},
};

} // namespace

std::span<const double_frame::Double_row> double_divide_rows() {
    return rows;
}

void register_double_divide_members() {
    register_double_rows(rows, unit);
}
