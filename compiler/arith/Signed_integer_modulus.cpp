// The signed remainder members ("SMOD__BT__NM__WD" ...): the unsigned members' forms with the
// signed divide "Div.SW", the signed routine and the sign-extending loads. The remainder
// has the dividend's sign in every form, so the signed family has no masks: every constant
// divisor but 0 and 1 divides.

#include "compiler/arith/Integer_modulus.h"

#include <array>

namespace {

using namespace modulus_detail;

// The short aliases keep each table row down to its name and its shape. This shape serves 16-bit
// and dword pairings alike; a row takes another one only where a constant, a bit divisor or a
// particular pair of widths calls for it.
constexpr Modulus_shape g = general_remainder;
// A bit divisor is refused only while neither the dividend nor the destination is a dword:
// SMOD__WD__BI__WD stands under this shape, but SMOD__WD__BI__DW and SMOD__DW__BI__WD take the
// general one.
constexpr Modulus_shape e = refuse_bit_divisor;
// The constant-divisor rows are split by destination as well as by dividend: SMOD__WD__NM__WR
// takes this shape, SMOD__BT__NM__WR the next one, and a dword dividend takes neither.
constexpr Modulus_shape z01 = constant_divisor_zero_is_zero;
// A power of two earns no mask in these rows because masking loses the sign: -7 is 0xFFF9 and
// 0xFFF9 & 3 is 1, while the truncated remainder of -7 by 4 is -3.
constexpr Modulus_shape z0 = constant_divisor_zero_only;

// clang-format off
constexpr std::array<Modulus_row, 125> rows = {{
    {"SMOD__BT__BT__WR", g}, {"SMOD__BT__BT__BT", g}, {"SMOD__BT__BT__BI", g}, {"SMOD__BT__BT__WD", g},
    {"SMOD__BT__NM__WR", z0},
    {"SMOD__BT__NM__BT", z01},
    {"SMOD__BT__NM__BI", z0},
    {"SMOD__BT__NM__WD", z01},
    {"SMOD__BT__BI__WR", e}, {"SMOD__BT__BI__BT", e}, {"SMOD__BT__BI__BI", e}, {"SMOD__BT__BI__WD", e},
    {"SMOD__BT__WD__WR", g}, {"SMOD__BT__WD__BT", g}, {"SMOD__BT__WD__BI", g}, {"SMOD__BT__WD__WD", g},
    {"SMOD__NM__BT__WR", g}, {"SMOD__NM__BT__BT", g}, {"SMOD__NM__BT__BI", g}, {"SMOD__NM__BT__WD", g},
    {"SMOD__NM__NM__WR", fold_remainder}, {"SMOD__NM__NM__BT", fold_remainder},
    {"SMOD__NM__NM__BI", fold_remainder}, {"SMOD__NM__NM__WD", fold_remainder},
    {"SMOD__NM__BI__WR", e}, {"SMOD__NM__BI__BT", e}, {"SMOD__NM__BI__BI", e}, {"SMOD__NM__BI__WD", e},
    {"SMOD__NM__WD__WR", g}, {"SMOD__NM__WD__BT", g}, {"SMOD__NM__WD__BI", g}, {"SMOD__NM__WD__WD", g},
    {"SMOD__BI__BT__WR", g}, {"SMOD__BI__BT__BT", g}, {"SMOD__BI__BT__BI", g}, {"SMOD__BI__BT__WD", g},
    {"SMOD__BI__NM__WR", g}, {"SMOD__BI__NM__BT", g}, {"SMOD__BI__NM__BI", g}, {"SMOD__BI__NM__WD", g},
    {"SMOD__BI__BI__WR", e}, {"SMOD__BI__BI__BT", e}, {"SMOD__BI__BI__BI", e}, {"SMOD__BI__BI__WD", e},
    {"SMOD__BI__WD__WR", g}, {"SMOD__BI__WD__BT", g}, {"SMOD__BI__WD__BI", g}, {"SMOD__BI__WD__WD", g},
    {"SMOD__WD__BT__WR", g}, {"SMOD__WD__BT__BT", g}, {"SMOD__WD__BT__BI", g}, {"SMOD__WD__BT__WD", g},
    {"SMOD__WD__NM__WR", z01},
    {"SMOD__WD__NM__BT", z01},
    {"SMOD__WD__NM__BI", z0},
    {"SMOD__WD__NM__WD", z01},
    {"SMOD__WD__BI__WR", e}, {"SMOD__WD__BI__BT", e}, {"SMOD__WD__BI__BI", e}, {"SMOD__WD__BI__WD", e},
    {"SMOD__WD__WD__WR", g}, {"SMOD__WD__WD__BT", g}, {"SMOD__WD__WD__BI", g}, {"SMOD__WD__WD__WD", g},
    {"SMOD__BT__DW__WR", g},
    {"SMOD__NM__DW__WR", g},
    {"SMOD__WD__DW__WR", g},
    {"SMOD__DW__BT__WR", g},
    {"SMOD__DW__NM__WR", g},
    {"SMOD__DW__WD__WR", dword_by_word_to_w0},
    {"SMOD__DW__DW__WR", g},
    {"SMOD__BT__BT__DW", byte_by_byte_to_dword},
    {"SMOD__BT__NM__DW", z0},
    {"SMOD__BT__BI__DW", g},
    {"SMOD__BT__WD__DW", g},
    {"SMOD__BT__DW__BT", g}, {"SMOD__BT__DW__BI", g}, {"SMOD__BT__DW__WD", g},
    {"SMOD__BT__DW__DW", g},
    {"SMOD__NM__BT__DW", g},
    {"SMOD__NM__NM__DW", fold_remainder},
    {"SMOD__NM__BI__DW", g},
    {"SMOD__NM__WD__DW", g},
    {"SMOD__NM__DW__BT", g}, {"SMOD__NM__DW__BI", g}, {"SMOD__NM__DW__WD", g}, {"SMOD__NM__DW__DW", g},
    {"SMOD__BI__BT__DW", g},
    {"SMOD__BI__NM__DW", z0},
    {"SMOD__BI__BI__DW", g},
    {"SMOD__BI__WD__DW", g},
    {"SMOD__WD__BT__DW", g},
    {"SMOD__WD__NM__DW", z0},
    {"SMOD__WD__BI__DW", g},
    {"SMOD__WD__WD__DW", g},
    {"SMOD__WD__DW__BT", g}, {"SMOD__WD__DW__BI", g}, {"SMOD__WD__DW__WD", g},
    {"SMOD__WD__DW__DW", g},
    {"SMOD__DW__BT__BT", g}, {"SMOD__DW__BT__BI", g}, {"SMOD__DW__BT__WD", g}, {"SMOD__DW__BT__DW", g},
    {"SMOD__BI__DW__WR", g}, {"SMOD__BI__DW__BT", g}, {"SMOD__BI__DW__BI", g}, {"SMOD__BI__DW__WD", g},
    {"SMOD__BI__DW__DW", g},
    {"SMOD__DW__BI__WR", g}, {"SMOD__DW__BI__BT", g}, {"SMOD__DW__BI__BI", g}, {"SMOD__DW__BI__WD", g},
    {"SMOD__DW__BI__DW", g},
    {"SMOD__DW__NM__BT", g}, {"SMOD__DW__NM__BI", g}, {"SMOD__DW__NM__WD", g}, {"SMOD__DW__NM__DW", g},
    {"SMOD__DW__WD__BT", g}, {"SMOD__DW__WD__BI", g}, {"SMOD__DW__WD__WD", g}, {"SMOD__DW__WD__DW", g},
    {"SMOD__DW__DW__BT", g}, {"SMOD__DW__DW__BI", g}, {"SMOD__DW__DW__WD", g}, {"SMOD__DW__DW__DW", g},
}};
// clang-format on

void run_signed(const Modulus_row& row, const Member_arguments& a) {
    // Nothing in a row but its name says that it is signed. This flag tells the shared runner so,
    // which lets the same shapes serve both families.
    run_modulus_row(row, a, true);
}

} // namespace

// The span refers to the constexpr array itself, so it stays valid for the whole run. The array's
// size is fixed at 125: one row too many does not compile, but one too few leaves a blank row at
// the end.
std::span<const Modulus_row> signed_integer_modulus_rows() {
    return rows;
}

// The rows must be paired with run_signed: divided as unsigned, 0xFFF9 by 2 is 65529 by 2 and
// leaves 1, where the signed remainder of -7 is -1.
void register_signed_integer_modulus_members() {
    register_member_rows(signed_integer_modulus_rows(), run_signed);
}
