// The unsigned double multiply members: 121 rows, each a call of ___muldf3, a zero factor's
// +0.0, an integer product converted, a byte times a float in single precision widened, the
// fold or a mirror.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/symbols/Symbol_table.h"

namespace {

using namespace double_frame;

double fold_product(double left, double right) {
    return left * right;
}

constexpr Double_unit unit{"___muldf3", false, fold_product};

constexpr Double_row rows[] = {
    // An integer or float with a double, or a dword with an integer, into a double: the right
    // operand into W4..W7 first, the left converted into W0..W3. The products with a dword are
    // taken in double, so that they do not wrap at 32 bits.
    {"MUL__BT__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__BT__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__BI__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__BI__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__WD__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__WD__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__WD__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__BT__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__BI__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__WD__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__DW__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__DB__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // A dword times a float: the dword into W4..W7, the float widened into W0..W3.
    {"MUL__DW__FL__DB", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    // A float or a double times a double: the left operand into W0..W3 first, unless it lies
    // in far RAM. Times a float, the float is widened into W4..W7 first whatever the address.
    {"MUL__FL__DB__DB", Shape::call, Order::far_test, Zero::none, Mark::shared},
    {"MUL__DB__DB__DB", Shape::call, Order::far_test, Zero::none, Mark::shared},
    {"MUL__FL__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    {"MUL__DB__FL__DB", Shape::call, Order::right_first, Zero::none, Mark::shared},
    // A constant and another operand into a double: the constant into W4..W7 beside an
    // integer or a float. Only beside a double is a zero tested: 0 times x is +0.0.
    {"MUL__BT__NM__DB", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__NM__BI__DB", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"MUL__NM__WD__DB", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"MUL__NM__DW__DB", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"MUL__NM__FL__DB", Shape::call, Order::left_in_w4, Zero::none, Mark::twin},
    {"MUL__NM__DB__DB", Shape::call, Order::right_first, Zero::store_zero, Mark::twin},
    // Bytes, bits and words into a double, whose product fits its intermediate: multiplied as
    // integers in W0 (W0:W1), then converted.
    {"MUL__BT__BT__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__BT__WD", 16},
    {"MUL__BT__BI__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__BI__WD", 16},
    {"MUL__BT__WD__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__WD__DW", 32},
    {"MUL__BI__BI__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::shared,
     "MUL__BI__BI__BT", 8},
    {"MUL__BI__WD__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "MUL__BI__WD__WD", 16},
    {"MUL__WD__WD__DB", Shape::intermediate, Order::right_first, Zero::none, Mark::twin,
     "MUL__WD__WD__DW", 32},
    // A byte times a float: the single product, widened.
    {"MUL__BT__FL__DB", Shape::float_intermediate, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__FL__FL"},
    // Two constants, folded.
    {"MUL__NM__NM__DB", Shape::fold, Order::right_first, Zero::none, Mark::shared},
    // Into a byte: a double times another operand, the double into W4..W7 first; a float or
    // a double on the left by its address; a double times a float, the double into W4..W7.
    {"MUL__BT__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__WD__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__BI__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__NM__DB__BT", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__FL__DB__BT", Shape::call, Order::far_test, Zero::none, Mark::twin},
    {"MUL__DB__FL__BT", Shape::call, Order::left_in_w4, Zero::none, Mark::shared},
    {"MUL__DB__DB__BT", Shape::call, Order::far_test, Zero::none, Mark::twin},
    // Into a word.
    {"MUL__BT__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__WD__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__BI__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__NM__DB__WD", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__FL__DB__WD", Shape::call, Order::far_test, Zero::none, Mark::twin},
    {"MUL__DB__FL__WD", Shape::call, Order::left_in_w4, Zero::none, Mark::shared},
    {"MUL__DB__DB__WD", Shape::call, Order::far_test, Zero::none, Mark::twin},
    // Into a dword.
    {"MUL__BT__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__WD__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__BI__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__NM__DB__DW", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__FL__DB__DW", Shape::call, Order::far_test, Zero::none, Mark::twin},
    {"MUL__DB__FL__DW", Shape::call, Order::left_in_w4, Zero::none, Mark::shared},
    {"MUL__DB__DB__DW", Shape::call, Order::far_test, Zero::none, Mark::twin},
    // Into a bit.
    {"MUL__BT__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__WD__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__BI__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__NM__DB__BI", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__FL__DB__BI", Shape::call, Order::far_test, Zero::none, Mark::twin},
    {"MUL__DB__DB__BI", Shape::call, Order::far_test, Zero::none, Mark::twin},
    // Into a float: 0 times a double is +0.0.
    {"MUL__BT__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__WD__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__DB__FL", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__NM__DB__FL", Shape::call, Order::right_first, Zero::store_zero, Mark::twin},
    {"MUL__FL__DB__FL", Shape::call, Order::far_test, Zero::none, Mark::shared},
    {"MUL__DB__FL__FL", Shape::call, Order::left_in_w4, Zero::none, Mark::shared},
    {"MUL__DB__DB__FL", Shape::call, Order::far_test, Zero::none, Mark::twin},
    // Into the working registers: every operand right first, no zero tested.
    {"MUL__BT__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__BI__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__WD__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DW__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__FL__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__NM__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    {"MUL__DB__DB__WR", Shape::call, Order::right_first, Zero::none, Mark::twin},
    // The mirrors: the operands exchanged.
    {"MUL__NM__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__NM__DB"},
    {"MUL__BI__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__BI__DB"},
    {"MUL__BI__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::shared,
     "MUL__NM__BI__DB"},
    {"MUL__WD__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__WD__DB"},
    {"MUL__WD__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__NM__WD__DB"},
    {"MUL__WD__BI__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BI__WD__DB"},
    {"MUL__DW__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__NM__DW__DB"},
    {"MUL__FL__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__FL__DB"},
    {"MUL__FL__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__NM__FL__DB"},
    {"MUL__FL__WD__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__WD__FL__DB"},
    {"MUL__FL__DW__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__DW__FL__DB"},
    {"MUL__DB__BT__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__DB__DB"},
    {"MUL__DB__NM__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__NM__DB__DB"},
    {"MUL__DB__BI__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BI__DB__DB"},
    {"MUL__DB__WD__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__WD__DB__DB"},
    {"MUL__DB__DW__DB", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__DW__DB__DB"},
    {"MUL__DB__BT__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__DB__BT"},
    {"MUL__DB__NM__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__NM__DB__BT"},
    {"MUL__DB__BI__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BI__DB__BT"},
    {"MUL__DB__WD__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__WD__DB__BT"},
    {"MUL__DB__DW__BT", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__DW__DB__BT"},
    {"MUL__DB__BT__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__DB__WD"},
    {"MUL__DB__NM__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__NM__DB__WD"},
    {"MUL__DB__BI__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BI__DB__WD"},
    {"MUL__DB__WD__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__WD__DB__WD"},
    {"MUL__DB__DW__WD", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__DW__DB__WD"},
    {"MUL__DB__BT__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__DB__DW"},
    {"MUL__DB__NM__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__NM__DB__DW"},
    {"MUL__DB__BI__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BI__DB__DW"},
    {"MUL__DB__WD__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__WD__DB__DW"},
    {"MUL__DB__DW__DW", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__DW__DB__DW"},
    {"MUL__DB__BT__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__DB__BI"},
    {"MUL__DB__NM__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__NM__DB__BI"},
    {"MUL__DB__BI__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BI__DB__BI"},
    {"MUL__DB__WD__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__WD__DB__BI"},
    {"MUL__DB__DW__BI", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__DW__DB__BI"},
    {"MUL__DB__BT__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__DB__FL"},
    {"MUL__DB__NM__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__NM__DB__FL"},
    {"MUL__DB__WD__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__WD__DB__FL"},
    {"MUL__DB__DW__FL", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__DW__DB__FL"},
    {"MUL__DB__BT__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BT__DB__WR"},
    {"MUL__DB__NM__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__NM__DB__WR"},
    {"MUL__DB__BI__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__BI__DB__WR"},
    {"MUL__DB__WD__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__WD__DB__WR"},
    {"MUL__DB__DW__WR", Shape::swapped, Order::right_first, Zero::none, Mark::twin,
     "MUL__DW__DB__WR"},
};

} // namespace

std::span<const double_frame::Double_row> double_multiply_rows() {
    return rows;
}

void register_double_multiply_members() {
    // The unsigned integer products widen their operands with zeros: with a byte or word
    // declared signed the product is taken in double instead, both operands converted by
    // their declarations (-1 * -1 is 1.0, not 65025.0).
    register_member_rows(rows, [](const Double_row& row, const Member_arguments& a) {
        const Member_kinds k = kinds_of_member(row.name);
        const auto narrow = [](Kind kind) { return kind == Kind::bt || kind == Kind::wd; };
        if (row.shape == Shape::intermediate && ((narrow(k.left) && left_operand_signed(a)) ||
                                                 (narrow(k.right) && right_operand_signed(a)))) {
            run_double_row(Double_row{row.name}, unit, a);
            return;
        }
        run_double_row(row, unit, a);
    });
}
