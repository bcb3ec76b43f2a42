// The signed double division members: 100 rows, the unsigned unit's calls with the signed
// loaders and stores, a byte by a word into a double among them. The fold, a bit by a constant
// or a bit into a double, a constant, float or double by a float or double into a double, a
// constant or float by a double into a float, and a double by a float into a byte, word, dword
// or float are the unsigned members.

#include "compiler/arith/Double_member_frame.h"

namespace {

using namespace double_frame;

constexpr Double_unit unit{"___divdf3", true};

constexpr Double_row rows[] = {
    // Into a double: every quotient taken in double, integers too (7 / 2 is 3.5); the
    // divisor into W4..W7 first.
    {"SDIV__BT__BT__DB"},
    {"SDIV__BT__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"SDIV__BT__BI__DB"},
    {"SDIV__BT__WD__DB"},
    {"SDIV__BT__DW__DB"},
    {"SDIV__BT__FL__DB"},
    {"SDIV__BT__DB__DB"},
    {"SDIV__NM__BT__DB"},
    {"SDIV__NM__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SDIV__NM__WD__DB"},
    {"SDIV__NM__DW__DB"},
    {"SDIV__BI__BT__DB"},
    {"SDIV__BI__WD__DB"},
    {"SDIV__BI__DW__DB"},
    {"SDIV__WD__BT__DB"},
    {"SDIV__WD__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"SDIV__WD__BI__DB"},
    {"SDIV__WD__WD__DB"},
    {"SDIV__WD__DW__DB"},
    {"SDIV__WD__FL__DB"},
    {"SDIV__WD__DB__DB"},
    {"SDIV__DW__BT__DB"},
    {"SDIV__DW__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"SDIV__DW__BI__DB"},
    {"SDIV__DW__WD__DB"},
    {"SDIV__DW__DW__DB"},
    {"SDIV__DW__FL__DB"},
    {"SDIV__DW__DB__DB"},
    {"SDIV__FL__BT__DB"},
    {"SDIV__FL__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"SDIV__FL__WD__DB"},
    {"SDIV__FL__DW__DB"},
    {"SDIV__DB__BT__DB"},
    {"SDIV__DB__NM__DB", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"SDIV__DB__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SDIV__DB__WD__DB"},
    {"SDIV__DB__DW__DB"},
    // Into the working registers: the quotient truncated to 32 bits in W0:W1.
    {"SDIV__BT__DB__WR"},
    {"SDIV__NM__DB__WR"},
    {"SDIV__WD__DB__WR"},
    {"SDIV__DW__DB__WR"},
    {"SDIV__FL__DB__WR"},
    {"SDIV__DB__BT__WR"},
    {"SDIV__DB__NM__WR", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"SDIV__DB__BI__WR"},
    {"SDIV__DB__WD__WR"},
    {"SDIV__DB__DW__WR"},
    {"SDIV__DB__DB__WR"},
    // Into a byte: a dword dividend is converted into W0..W3 before the double divisor moves.
    {"SDIV__BT__DB__BT"},
    {"SDIV__NM__DB__BT"},
    {"SDIV__WD__DB__BT"},
    {"SDIV__DW__DB__BT", Shape::call, Order::left_first},
    {"SDIV__FL__DB__BT"},
    {"SDIV__DB__BT__BT"},
    {"SDIV__DB__NM__BT", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"SDIV__DB__BI__BT"},
    {"SDIV__DB__WD__BT"},
    {"SDIV__DB__DW__BT"},
    {"SDIV__DB__DB__BT"},
    // Into a bit: bit 0 of the quotient's integer part.
    {"SDIV__BT__DB__BI"},
    {"SDIV__NM__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SDIV__WD__DB__BI"},
    {"SDIV__DW__DB__BI", Shape::call, Order::left_first},
    {"SDIV__FL__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SDIV__DB__BT__BI"},
    {"SDIV__DB__NM__BI", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"SDIV__DB__BI__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    {"SDIV__DB__WD__BI"},
    {"SDIV__DB__DW__BI"},
    {"SDIV__DB__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::same_code},
    // Into a word.
    {"SDIV__BT__DB__WD"},
    {"SDIV__NM__DB__WD"},
    {"SDIV__WD__DB__WD"},
    {"SDIV__DW__DB__WD", Shape::call, Order::left_first},
    {"SDIV__FL__DB__WD"},
    {"SDIV__DB__BT__WD"},
    {"SDIV__DB__NM__WD", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"SDIV__DB__BI__WD"},
    {"SDIV__DB__WD__WD"},
    {"SDIV__DB__DW__WD"},
    {"SDIV__DB__DB__WD"},
    // Into a dword.
    {"SDIV__BT__DB__DW"},
    {"SDIV__NM__DB__DW"},
    {"SDIV__WD__DB__DW"},
    {"SDIV__DW__DB__DW", Shape::call, Order::left_first},
    {"SDIV__FL__DB__DW"},
    {"SDIV__DB__BT__DW"},
    {"SDIV__DB__NM__DW", Shape::call, Order::right_first, Zero::divide_by_zero},
    {"SDIV__DB__BI__DW"},
    {"SDIV__DB__WD__DW"},
    {"SDIV__DB__DW__DW"},
    {"SDIV__DB__DB__DW"},
    // Into a float: the quotient rounded to the nearest single.
    {"SDIV__BT__DB__FL"},
    {"SDIV__WD__DB__FL"},
    {"SDIV__DW__DB__FL", Shape::call, Order::left_first},
    {"SDIV__DB__BT__FL"},
    {"SDIV__DB__NM__FL", Shape::call, Order::right_first, Zero::divide_by_zero, Mark::same_code},
    {"SDIV__DB__WD__FL"},
    {"SDIV__DB__DW__FL"},
    {"SDIV__DB__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::same_code},
};

} // namespace

std::span<const double_frame::Double_row> signed_double_divide_rows() {
    return rows;
}

void register_signed_double_divide_members() {
    register_double_rows(rows, unit);
}
