// The signed float addition members: 88 rows, the unsigned ones with the signed conversions;
// bit plus constant, bit plus bit and float plus float into a float are the unsigned members.

#include "compiler/arith/Float_member_frame.h"

namespace {

using namespace float_frame;

// Adds two constants in single precision for SADD__NM__NM__FL, the one row of shape fold; nothing
// calls it by name, it is reached through the pointer in unit. Both parameters and the result are
// float, so each operand is rounded to single before the addition and the sum is rounded again:
// 16777216 + 1 gives 16777216, because a single has 24 significant bits. Widening the types to
// double would keep 16777217, and a folded constant could then differ from the sum that the single
// routine gives at run time. A sum beyond the float range becomes infinity, with no check here.
float fold_sum(float left, float right) {
    return left + right;
}

// Holds the run-time routine and the compile-time fold side by side, since they have to compute
// the same operation: a call row adds through ___addsf3, libgcc's __addsf3 with one more leading
// underscore, while the fold row adds through fold_sum. Changing one without the other would make
// constant + constant differ from the same values held in variables. One unit goes with all 88
// rows, so a row that needs another routine needs another unit. The initialisers are positional
// and must follow the field order of Float_unit.
constexpr Float_unit unit{"___addsf3", true, fold_sum};

// Each name gives left operand, right operand and result. Six left by six right kinds make 36 sums
// into FL, and the 11 pairs with an FL have five more results each, 55; of these 91, three are
// left to the unsigned members, hence 88. An integer sum is used where it has room: -128 + -128 =
// -256 fits 16 bits and 32767 + 32767 = 65534 fits 32, but a bit plus a word can reach 32768, past
// a signed word, so that row is a call. A mirror names a row above it, never another mirror.
constexpr Float_row rows[] = {
    // An integer or bit with a float: the float into W2:W3, the other converted into W0:W1.
    {"SADD__BT__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BT__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BT__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BT__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BT__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BT__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__WD__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__WD__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__WD__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__WD__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__WD__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__WD__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__DW__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__DW__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__DW__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__DW__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__DW__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__DW__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BI__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BI__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BI__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BI__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BI__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BI__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    // Float with float: the right operand into W2:W3 for WR, the left for the others.
    {"SADD__FL__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__FL__FL__BT", Shape::call, Slot::left, Order::w2_first, Zero::none},
    {"SADD__FL__FL__BI", Shape::call, Slot::left, Order::w2_first, Zero::none},
    {"SADD__FL__FL__WD", Shape::call, Slot::left, Order::w2_first, Zero::none},
    {"SADD__FL__FL__DW", Shape::call, Slot::left, Order::w2_first, Zero::none},
    // A constant with a float: zero passes the float on.
    {"SADD__NM__FL__WR", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"SADD__NM__FL__BT", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"SADD__NM__FL__BI", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"SADD__NM__FL__WD", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"SADD__NM__FL__DW", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"SADD__NM__FL__FL", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    // An integer or bit with a constant into a float: the constant into W2:W3; zero converts the
    // other.
    {"SADD__BT__NM__FL", Shape::call, Slot::right, Order::w2_first, Zero::pass_other},
    {"SADD__NM__BI__FL", Shape::call, Slot::left, Order::w2_first, Zero::pass_other},
    {"SADD__NM__WD__FL", Shape::call, Slot::left, Order::w2_first, Zero::pass_other},
    {"SADD__NM__DW__FL", Shape::call, Slot::left, Order::w2_first, Zero::pass_other},
    // Integers into a float: sums that cannot wrap computed as integers in W0 (W0:W1), then
    // converted; a bit plus a word, and every sum with a dword, converted and added as singles.
    {"SADD__BT__BT__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__BT__WD", 16},
    {"SADD__BT__BI__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__BI__WD", 16},
    {"SADD__BT__WD__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__WD__DW", 32},
    {"SADD__WD__WD__FL", Shape::intermediate, Slot::right, Order::w2_first, Zero::none,
     "SADD__WD__WD__DW", 32},
    {"SADD__BI__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BT__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__BI__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__WD__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__DW__BT__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__DW__BI__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__DW__WD__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    {"SADD__DW__DW__FL", Shape::call, Slot::right, Order::w2_first, Zero::none},
    // Two constants, folded.
    {"SADD__NM__NM__FL", Shape::fold, Slot::right, Order::w2_first, Zero::none},
    // The mirrors: the operands exchanged.
    {"SADD__FL__BT__WR", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__FL__WR"},
    {"SADD__FL__NM__WR", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__NM__FL__WR"},
    {"SADD__FL__BI__WR", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BI__FL__WR"},
    {"SADD__FL__WD__WR", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__WD__FL__WR"},
    {"SADD__FL__DW__WR", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__DW__FL__WR"},
    {"SADD__NM__BT__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__NM__FL"},
    {"SADD__BI__BT__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__BI__FL"},
    {"SADD__WD__BT__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__WD__FL"},
    {"SADD__WD__NM__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__NM__WD__FL"},
    {"SADD__WD__BI__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BI__WD__FL"},
    {"SADD__DW__NM__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__NM__DW__FL"},
    {"SADD__FL__BT__BT", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__FL__BT"},
    {"SADD__FL__BT__BI", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__FL__BI"},
    {"SADD__FL__BT__WD", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__FL__WD"},
    {"SADD__FL__BT__DW", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__FL__DW"},
    {"SADD__FL__BT__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BT__FL__FL"},
    {"SADD__FL__NM__BT", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__NM__FL__BT"},
    {"SADD__FL__NM__BI", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__NM__FL__BI"},
    {"SADD__FL__NM__WD", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__NM__FL__WD"},
    {"SADD__FL__NM__DW", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__NM__FL__DW"},
    {"SADD__FL__NM__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__NM__FL__FL"},
    {"SADD__FL__WD__BT", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__WD__FL__BT"},
    {"SADD__FL__WD__BI", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__WD__FL__BI"},
    {"SADD__FL__WD__WD", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__WD__FL__WD"},
    {"SADD__FL__WD__DW", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__WD__FL__DW"},
    {"SADD__FL__WD__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__WD__FL__FL"},
    {"SADD__FL__DW__BT", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__DW__FL__BT"},
    {"SADD__FL__DW__BI", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__DW__FL__BI"},
    {"SADD__FL__DW__WD", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__DW__FL__WD"},
    {"SADD__FL__DW__DW", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__DW__FL__DW"},
    {"SADD__FL__DW__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__DW__FL__FL"},
    {"SADD__FL__BI__BT", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BI__FL__BT"},
    {"SADD__FL__BI__BI", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BI__FL__BI"},
    {"SADD__FL__BI__WD", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BI__FL__WD"},
    {"SADD__FL__BI__DW", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BI__FL__DW"},
    {"SADD__FL__BI__FL", Shape::swapped, Slot::right, Order::w2_first, Zero::none,
     "SADD__BI__FL__FL"},
};

} // namespace

// Exposes the table itself, not a copy. The array has static storage, so the span stays valid for
// the whole run, and being constexpr it can be read before or without registration. The length
// comes from the array, so an added row shows up with no count to update. A reader has to follow
// the mirrors: SADD__FL__NM__WR carries Zero::none because the zero test sits on its target
// SADD__NM__FL__WR, so the flags of a swapped row do not by themselves tell how the sum is made.
std::span<const float_frame::Float_row> signed_float_addition_rows() {
    return rows;
}

// Passes the same array that signed_float_addition_rows exposes, so the listed and the registered
// members cannot drift apart. No static object here triggers it; these rows are handed over only
// when it is called. The whole table goes in one call, which puts each mirror and its target in
// the same batch. A new swapped row should keep to that and have its exchanged partner in rows, as
// SADD__FL__WD__BT has SADD__WD__FL__BT. The intermediate rows differ: SADD__WD__WD__DW and its
// like are integer members, not rows of this table.
void register_signed_float_addition_members() {
    register_float_rows(rows, unit);
}
