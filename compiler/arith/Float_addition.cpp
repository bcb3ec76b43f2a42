// The unsigned float addition members: 91 rows, each a call of ___addsf3, a zero shortcut, an
// integer sum converted, a fold or a mirror.

#include "compiler/arith/Float_member_frame.h"

namespace {

using namespace float_frame;

// Adds two constants at compile time for ADD__NM__NM__FL, the one row with Shape::fold. It takes
// and returns float, not double, so that a folded sum has the single precision that ___addsf3
// gives at run time. Widening it to double would let a constant expression keep digits that the
// same sum loses in the generated code.
float fold_sum(float left, float right) {
    // A single holds 24 significant bits, so with the usual rounding to nearest even 16777216 + 1
    // stays 16777216. A sum beyond the float range becomes an infinity under IEEE rules, with no
    // test or message here.
    return left + right;
}

// One unit serves all the rows, and the table depends on its operation being commutative.
// ADD__FL__FL__WR puts the right operand into W2:W3 while ADD__FL__FL__BT puts the left one there,
// and the swapped rows exchange their operands outright; both are correct because a + b equals b +
// a. A routine that depends on operand order could not be put here without reworking the slots and
// the mirrors. The fold has to stay the same operation as the routine.
constexpr Float_unit unit{"___addsf3", false, fold_sum};

// Each intermediate row names an integer addition wide enough for its largest sum: two bytes reach
// 255 + 255 = 510, so a WD member with 16; a byte and a word reach 65790, so a DW member with 32;
// two bits reach 2, so 8 suffices. With a dword, 4294967295 + 1 would wrap to 0 in 32 bits, hence
// Shape::call. Initialisers are positional, so a swapped row writes slot, order and zero to reach
// its target's name. Its Zero::none does not cancel the shortcut: ADD__FL__NM__WR leads to
// ADD__NM__FL__WR, which has Zero::pass_other.
constexpr Float_row rows[] = {
    // An integer or bit with a float: the float into W2:W3, the other converted into W0:W1.
    {"ADD__BT__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BT__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BT__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BT__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BT__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BT__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__WD__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__WD__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__WD__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__WD__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__WD__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__WD__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__DW__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__DW__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__DW__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__DW__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__DW__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__DW__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BI__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BI__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BI__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BI__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BI__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BI__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    // Float with float: the right operand into W2:W3 for WR, the left for the others.
    {"ADD__FL__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__FL__FL__BT", Shape::call, Slot::left, Order::w2_first, Zero::none},
    {"ADD__FL__FL__BI", Shape::call, Slot::left, Order::w2_first, Zero::none},
    {"ADD__FL__FL__WD", Shape::call, Slot::left, Order::w2_first, Zero::none},
    {"ADD__FL__FL__DW", Shape::call, Slot::left, Order::w2_first, Zero::none},
    {"ADD__FL__FL__FL", Shape::call, Slot::left, Order::w2_first, Zero::none},
    // A constant with a float: zero passes the float on.
    {"ADD__NM__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"ADD__NM__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"ADD__NM__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"ADD__NM__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"ADD__NM__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"ADD__NM__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    // An integer or bit with a constant into a float: the constant into W2:W3; zero converts the
    // other.
    {"ADD__BT__NM__FL", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"ADD__NM__BI__FL", Shape::call, Slot::left, Order::w2_first, Zero::pass_other},
    {"ADD__NM__WD__FL", Shape::call, Slot::left, Order::w2_first, Zero::pass_other},
    {"ADD__NM__DW__FL", Shape::call, Slot::left, Order::w2_first, Zero::pass_other},
    // Integers into a float: sums that cannot wrap computed as integers in W0 (W0:W1), then
    // converted; a bit plus a word, and every sum with a dword, converted and added as singles.
    {"ADD__BT__BT__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__BT__WD", 16},
    {"ADD__BT__BI__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__BI__WD", 16},
    {"ADD__BT__WD__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__WD__DW", 32},
    {"ADD__BI__BI__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "ADD__BI__BI__WR", 8},
    {"ADD__WD__WD__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "ADD__WD__WD__DW", 32},
    {"ADD__BI__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BT__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__BI__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__WD__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__DW__BT__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__DW__BI__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__DW__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"ADD__DW__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    // Two constants, folded.
    {"ADD__NM__NM__FL", Shape::fold, Slot::right, Order::w2_first, Zero::none},
    // The mirrors: the operands exchanged.
    {"ADD__FL__BT__WR", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__FL__WR"},
    {"ADD__FL__NM__WR", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__NM__FL__WR"},
    {"ADD__FL__BI__WR", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BI__FL__WR"},
    {"ADD__FL__WD__WR", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__WD__FL__WR"},
    {"ADD__FL__DW__WR", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__DW__FL__WR"},
    {"ADD__NM__BT__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__NM__FL"},
    {"ADD__BI__BT__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__BI__FL"},
    {"ADD__BI__NM__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__NM__BI__FL"},
    {"ADD__WD__BT__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__WD__FL"},
    {"ADD__WD__NM__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__NM__WD__FL"},
    {"ADD__WD__BI__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BI__WD__FL"},
    {"ADD__DW__NM__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__NM__DW__FL"},
    {"ADD__FL__BT__BT", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__FL__BT"},
    {"ADD__FL__BT__BI", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__FL__BI"},
    {"ADD__FL__BT__WD", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__FL__WD"},
    {"ADD__FL__BT__DW", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__FL__DW"},
    {"ADD__FL__BT__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BT__FL__FL"},
    {"ADD__FL__NM__BT", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__NM__FL__BT"},
    {"ADD__FL__NM__BI", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__NM__FL__BI"},
    {"ADD__FL__NM__WD", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__NM__FL__WD"},
    {"ADD__FL__NM__DW", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__NM__FL__DW"},
    {"ADD__FL__NM__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__NM__FL__FL"},
    {"ADD__FL__WD__BT", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__WD__FL__BT"},
    {"ADD__FL__WD__BI", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__WD__FL__BI"},
    {"ADD__FL__WD__WD", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__WD__FL__WD"},
    {"ADD__FL__WD__DW", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__WD__FL__DW"},
    {"ADD__FL__WD__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__WD__FL__FL"},
    {"ADD__FL__DW__BT", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__DW__FL__BT"},
    {"ADD__FL__DW__BI", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__DW__FL__BI"},
    {"ADD__FL__DW__WD", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__DW__FL__WD"},
    {"ADD__FL__DW__DW", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__DW__FL__DW"},
    {"ADD__FL__DW__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__DW__FL__FL"},
    {"ADD__FL__BI__BT", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BI__FL__BT"},
    {"ADD__FL__BI__BI", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BI__FL__BI"},
    {"ADD__FL__BI__WD", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BI__FL__WD"},
    {"ADD__FL__BI__DW", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BI__FL__DW"},
    {"ADD__FL__BI__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "ADD__BI__FL__FL"},
};

} // namespace

// Lets other code inspect the additions, mirrors included, as a non-owning view. A swapped row
// appears as its own entry with the name of its target, not resolved to the target's shape, so a
// reader who wants the real computation has to follow that name. The table is constant-initialised
// and lives for the whole run, so the view can be taken at any time and kept.
std::span<const float_frame::Float_row> float_addition_rows() {
    // Rows come out in table order, with each mirror after the row it names.
    return rows;
}

// Registers the direct members and their mirrors together, which matters because rows refer to
// each other by name. Every swapped row names a row of this same table, and none of those targets
// is itself swapped, so one exchange of operands is enough: 1.5 + byte 2 through ADD__FL__BT__FL
// becomes 2 + 1.5 in ADD__BT__FL__FL, 3.5 either way. The intermediate rows name integer additions
// that are not rows of this table. The names are plain strings, so the compiler does not notice a
// misspelt or renamed target.
void register_float_addition_members() {
    // The unit goes along because no row carries the routine or the fold. Each call passes the
    // full table again, as nothing here remembers an earlier one.
    register_float_rows(rows, unit);
}
