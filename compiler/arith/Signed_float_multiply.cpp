// The signed float multiply members: the unsigned unit's rows with the signed conversions
// and integer members. The signatures without a byte, word or dword (bit times constant, bit
// times bit, float times float into a float) are served by the unsigned members. The byte
// converted ahead of the float is the unsigned unit's alone: here the float comes first.

#include "compiler/arith/Float_multiply.h"

namespace {

using namespace float_frame;
using S = Shape;
using P = Slot;
using O = Order;
using Z = Zero;

// Multiplication commutes, so a row with FL on the left and another kind on the right is a mirror
// of the exchanged row. Integer products are taken where they fit: -128 * -128 = 16384 needs 16
// bits, and -32768 * -32768 = 1073741824 needs 32. A bit times a word is 0 or the word itself, so
// SMUL__BI__WD__FL can use a 16-bit product, whereas the same pair in addition could wrap and is a
// call there. A product of two dwords can pass 32 bits, as 65536 * 65536 does, and the rows with
// DW have no integer intermediate.
constexpr Float_row rows[] = {
    {"SMUL__BT__FL__WR", S::call},
    {"SMUL__NM__FL__WR", S::call},
    {"SMUL__BI__FL__WR", S::call},
    {"SMUL__WD__FL__WR", S::call},
    {"SMUL__DW__FL__WR", S::call},
    {"SMUL__FL__BT__WR", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BT__FL__WR"},
    {"SMUL__FL__NM__WR", S::swapped, P::right, O::w2_first, Z::none, "SMUL__NM__FL__WR"},
    {"SMUL__FL__BI__WR", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BI__FL__WR"},
    {"SMUL__FL__WD__WR", S::swapped, P::right, O::w2_first, Z::none, "SMUL__WD__FL__WR"},
    {"SMUL__FL__DW__WR", S::swapped, P::right, O::w2_first, Z::none, "SMUL__DW__FL__WR"},
    {"SMUL__FL__FL__WR", S::call, P::right, O::far_test},
    {"SMUL__BT__BT__FL", S::intermediate, P::right, O::w2_first, Z::none, "SMUL__BT__BT__WD", 16},
    {"SMUL__BT__NM__FL", S::call},
    {"SMUL__BT__BI__FL", S::intermediate, P::right, O::w2_first, Z::none, "SMUL__BT__BI__WD", 16},
    {"SMUL__BT__WD__FL", S::intermediate, P::right, O::w2_first, Z::none, "SMUL__BT__WD__DW", 32},
    {"SMUL__BT__DW__FL", S::call},
    {"SMUL__BT__FL__BT", S::call},
    {"SMUL__BT__FL__BI", S::call},
    {"SMUL__BT__FL__WD", S::call},
    {"SMUL__BT__FL__DW", S::call},
    {"SMUL__BT__FL__FL", S::call},
    {"SMUL__NM__BT__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BT__NM__FL"},
    {"SMUL__NM__NM__FL", S::fold},
    {"SMUL__NM__BI__FL", S::call, P::left},
    {"SMUL__NM__WD__FL", S::call, P::left},
    {"SMUL__NM__DW__FL", S::call, P::left},
    {"SMUL__NM__FL__BT", S::call},
    {"SMUL__NM__FL__BI", S::call},
    {"SMUL__NM__FL__WD", S::call},
    {"SMUL__NM__FL__DW", S::call},
    {"SMUL__NM__FL__FL", S::call, P::right, O::w2_first, Z::store_zero},
    {"SMUL__WD__FL__BT", S::call},
    {"SMUL__WD__FL__BI", S::call},
    {"SMUL__WD__FL__WD", S::call},
    {"SMUL__WD__FL__DW", S::call},
    {"SMUL__WD__FL__FL", S::call},
    {"SMUL__DW__FL__BT", S::call},
    {"SMUL__DW__FL__BI", S::call},
    {"SMUL__DW__FL__WD", S::call},
    {"SMUL__DW__FL__DW", S::call},
    {"SMUL__DW__FL__FL", S::call},
    {"SMUL__BI__BT__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BT__BI__FL"},
    {"SMUL__BI__WD__FL", S::intermediate, P::right, O::w2_first, Z::none, "SMUL__BI__WD__WD", 16},
    {"SMUL__BI__DW__FL", S::call},
    {"SMUL__WD__BT__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BT__WD__FL"},
    {"SMUL__WD__NM__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__NM__WD__FL"},
    {"SMUL__WD__BI__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BI__WD__FL"},
    {"SMUL__WD__WD__FL", S::intermediate, P::right, O::w2_first, Z::none, "SMUL__WD__WD__DW", 32},
    {"SMUL__WD__DW__FL", S::call},
    {"SMUL__DW__BT__FL", S::call},
    {"SMUL__DW__NM__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__NM__DW__FL"},
    {"SMUL__DW__BI__FL", S::call},
    {"SMUL__DW__WD__FL", S::call},
    {"SMUL__DW__DW__FL", S::call},
    {"SMUL__FL__BT__BT", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BT__FL__BT"},
    {"SMUL__FL__BT__BI", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BT__FL__BI"},
    {"SMUL__FL__BT__WD", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BT__FL__WD"},
    {"SMUL__FL__BT__DW", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BT__FL__DW"},
    {"SMUL__FL__NM__BT", S::swapped, P::right, O::w2_first, Z::none, "SMUL__NM__FL__BT"},
    {"SMUL__FL__NM__BI", S::swapped, P::right, O::w2_first, Z::none, "SMUL__NM__FL__BI"},
    {"SMUL__FL__NM__WD", S::swapped, P::right, O::w2_first, Z::none, "SMUL__NM__FL__WD"},
    {"SMUL__FL__NM__DW", S::swapped, P::right, O::w2_first, Z::none, "SMUL__NM__FL__DW"},
    {"SMUL__FL__WD__BT", S::swapped, P::right, O::w2_first, Z::none, "SMUL__WD__FL__BT"},
    {"SMUL__FL__WD__BI", S::swapped, P::right, O::w2_first, Z::none, "SMUL__WD__FL__BI"},
    {"SMUL__FL__WD__WD", S::swapped, P::right, O::w2_first, Z::none, "SMUL__WD__FL__WD"},
    {"SMUL__FL__WD__DW", S::swapped, P::right, O::w2_first, Z::none, "SMUL__WD__FL__DW"},
    {"SMUL__FL__DW__BT", S::swapped, P::right, O::w2_first, Z::none, "SMUL__DW__FL__BT"},
    {"SMUL__FL__DW__BI", S::swapped, P::right, O::w2_first, Z::none, "SMUL__DW__FL__BI"},
    {"SMUL__FL__DW__WD", S::swapped, P::right, O::w2_first, Z::none, "SMUL__DW__FL__WD"},
    {"SMUL__FL__DW__DW", S::swapped, P::right, O::w2_first, Z::none, "SMUL__DW__FL__DW"},
    {"SMUL__FL__BT__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BT__FL__FL"},
    {"SMUL__FL__NM__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__NM__FL__FL"},
    {"SMUL__FL__WD__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__WD__FL__FL"},
    {"SMUL__FL__BI__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BI__FL__FL"},
    {"SMUL__FL__DW__FL", S::swapped, P::right, O::w2_first, Z::none, "SMUL__DW__FL__FL"},
    {"SMUL__FL__FL__BT", S::call, P::right, O::far_test},
    {"SMUL__FL__FL__WD", S::call, P::right, O::far_test},
    {"SMUL__FL__FL__BI", S::call, P::right, O::far_test},
    {"SMUL__FL__FL__DW", S::call, P::right, O::far_test},
    {"SMUL__BI__FL__BT", S::call},
    {"SMUL__BI__FL__BI", S::call},
    {"SMUL__BI__FL__WD", S::call},
    {"SMUL__BI__FL__DW", S::call},
    {"SMUL__BI__FL__FL", S::call},
    {"SMUL__FL__BI__BT", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BI__FL__BT"},
    {"SMUL__FL__BI__BI", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BI__FL__BI"},
    {"SMUL__FL__BI__WD", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BI__FL__WD"},
    {"SMUL__FL__BI__DW", S::swapped, P::right, O::w2_first, Z::none, "SMUL__BI__FL__DW"},
};

// No single fold: two constants multiply in double.
const Float_unit unit{"___mulsf3", true};

} // namespace

// Two things matter to whoever walks these rows. A target may stand below its mirror:
// SMUL__FL__BI__FL names SMUL__BI__FL__FL, which comes later, so a single pass that expects
// targets first would miss it. And the flags that count are on the target: SMUL__FL__NM__FL says
// Z::none, yet its target SMUL__NM__FL__FL is the one row with Z::store_zero. The rows with NM on
// the left and BI, WD or DW on the right choose P::left, which picks the constant as the slot
// operand, while SMUL__BT__NM__FL has its constant on the right and keeps the default.
std::span<const Float_row> signed_float_multiply_rows() {
    return rows;
}

// Hands over a unit with no third initialiser, so the fold row SMUL__NM__NM__FL has no single
// function to call, unlike the fold rows of the other four tables. Double suits a product: two
// singles have 24-bit significands, their product needs at most 48 bits, and a double holds 53, so
// the product is exact until it is rounded to single, once. Sums have no such bound, since
// operands of very different size can need more than 53 bits. Giving this unit a fold pointer
// would change how constants multiply without any row changing.
void register_signed_float_multiply_members() {
    register_quotient_rows(rows, unit);
}
