// The left-shift members' table, and the signed family as the same rows under its own names.

#include "compiler/arith/Integer_shift_left.h"

#include "compiler/scan/Diagnostics.h"

#include <array>

namespace {

using namespace shift_forms;
using namespace shift_shapes;

// clang-format off
constexpr std::array<Shift_row, 125> rows = {{
    {"SHL__BT__BT__WR", s16},
    {"SHL__BT__BT__BT", s16},
    {"SHL__BT__BT__BI", s16},
    {"SHL__BT__BT__WD", s16},
    {"SHL__BT__NM__WR", s16},
    {"SHL__BT__NM__BT", s16},
    {"SHL__BT__NM__BI", s16},
    {"SHL__BT__NM__WD", s16},
    {"SHL__BT__BI__WR", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BT__BI__BT", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BT__BI__BI", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BT__BI__WD", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BT__WD__WR", nullptr, "SHL__BT__BT__WR"},
    {"SHL__BT__WD__BT", nullptr, "SHL__BT__BT__BT"},
    {"SHL__BT__WD__BI", s16},
    {"SHL__BT__WD__WD", nullptr, "SHL__BT__BT__WD"},
    {"SHL__NM__BT__WR", cc},
    {"SHL__NM__BT__BT", cc},
    {"SHL__NM__BT__BI", cc},
    {"SHL__NM__BT__WD", cc},
    {"SHL__NM__NM__WR", fold},
    {"SHL__NM__NM__BT", fold},
    {"SHL__NM__NM__BI", fold},
    {"SHL__NM__NM__WD", fold},
    {"SHL__NM__BI__WR", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__NM__BI__BT", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__NM__BI__BI", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__NM__BI__WD", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__NM__WD__WR", cc},
    {"SHL__NM__WD__BT", cc},
    {"SHL__NM__WD__BI", cc},
    {"SHL__NM__WD__WD", cc},
    {"SHL__BI__BT__WR", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__BT__BT", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__BT__BI", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__BT__WD", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__NM__WR", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__NM__BT", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__NM__BI", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__NM__WD", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__BI__WR", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__BI__BT", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__BI__BI", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__BI__WD", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__WD__WR", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__WD__BT", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__WD__BI", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__WD__WD", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__WD__BT__WR", s16},
    {"SHL__WD__BT__BT", s16},
    {"SHL__WD__BT__BI", s16},
    {"SHL__WD__BT__WD", s16},
    {"SHL__WD__NM__WR", s16},
    {"SHL__WD__NM__BT", s16},
    {"SHL__WD__NM__BI", s16},
    {"SHL__WD__NM__WD", s16},
    {"SHL__WD__BI__WR", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__WD__BI__BT", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__WD__BI__BI", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__WD__BI__WD", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__WD__WD__WR", s16},
    {"SHL__WD__WD__BT", s16},
    {"SHL__WD__WD__BI", s16},
    {"SHL__WD__WD__WD", s16},
    {"SHL__BT__DW__WR", nullptr, "SHL__BT__WD__WR"},
    {"SHL__NM__DW__WR", nullptr, "SHL__NM__WD__WR"},
    {"SHL__WD__DW__WR", nullptr, "SHL__WD__WD__WR"},
    {"SHL__DW__BT__WR", nullptr, "SHL__WD__BT__WR"},
    {"SHL__DW__NM__WR", nullptr, "SHL__WD__NM__WR"},
    {"SHL__DW__WD__WR", nullptr, "SHL__WD__WD__WR"},
    {"SHL__DW__DW__WR", nullptr, "SHL__WD__WD__WR"},
    {"SHL__BT__BT__DW", lp},
    {"SHL__BT__NM__DW", k32},
    {"SHL__BT__BI__DW", lp},
    {"SHL__BT__WD__DW", lp},
    {"SHL__BT__DW__BT", nullptr, "SHL__BT__WD__BT"},
    {"SHL__BT__DW__BI", nullptr, "SHL__BT__WD__BI"},
    {"SHL__BT__DW__WD", nullptr, "SHL__BT__WD__WD"},
    {"SHL__BT__DW__DW", nullptr, "SHL__BT__WD__DW"},
    {"SHL__NM__BT__DW", lp},
    {"SHL__NM__NM__DW", fold},
    {"SHL__NM__BI__DW", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__NM__WD__DW", nullptr, "SHL__NM__BT__DW"},
    {"SHL__NM__DW__BT", nullptr, "SHL__NM__BT__BT"},
    {"SHL__NM__DW__BI", nullptr, "SHL__NM__WD__BI"},
    {"SHL__NM__DW__WD", nullptr, "SHL__NM__BT__WD"},
    {"SHL__NM__DW__DW", nullptr, "SHL__NM__BT__DW"},
    {"SHL__BI__BT__DW", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__NM__DW", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__BI__DW", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__WD__DW", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__WD__BT__DW", lp},
    {"SHL__WD__NM__DW", k32},
    {"SHL__WD__BI__DW", lp},
    {"SHL__WD__WD__DW", lp},
    {"SHL__WD__DW__BT", nullptr, "SHL__WD__BT__BT"},
    {"SHL__WD__DW__BI", nullptr, "SHL__WD__BT__BI"},
    {"SHL__WD__DW__WD", nullptr, "SHL__WD__BT__WD"},
    {"SHL__WD__DW__DW", nullptr, "SHL__WD__BT__DW"},
    {"SHL__DW__BT__BT", nullptr, "SHL__WD__BT__BT"},
    {"SHL__DW__BT__BI", nullptr, "SHL__WD__BT__BI"},
    {"SHL__DW__BT__WD", nullptr, "SHL__WD__BT__WD"},
    {"SHL__DW__BT__DW", lp},
    {"SHL__BI__DW__WR", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__DW__BT", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__DW__BI", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__DW__WD", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__BI__DW__DW", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__DW__BI__WR", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__DW__BI__BT", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__DW__BI__BI", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__DW__BI__WD", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__DW__BI__DW", nullptr, {}, error_code::shift_left_unsupported},
    {"SHL__DW__NM__BT", nullptr, "SHL__WD__NM__BT"},
    {"SHL__DW__NM__BI", nullptr, "SHL__WD__NM__BI"},
    {"SHL__DW__NM__WD", nullptr, "SHL__WD__NM__WD"},
    {"SHL__DW__NM__DW", k32},
    {"SHL__DW__WD__BT", nullptr, "SHL__WD__BT__BT"},
    {"SHL__DW__WD__BI", nullptr, "SHL__WD__BT__BI"},
    {"SHL__DW__WD__WD", nullptr, "SHL__WD__WD__WD"},
    {"SHL__DW__WD__DW", nullptr, "SHL__DW__BT__DW"},
    {"SHL__DW__DW__BT", nullptr, "SHL__DW__BT__BT"},
    {"SHL__DW__DW__BI", nullptr, "SHL__DW__BT__BI"},
    {"SHL__DW__DW__WD", nullptr, "SHL__DW__BT__WD"},
    {"SHL__DW__DW__DW", nullptr, "SHL__DW__BT__DW"},
}};
// clang-format on

// The arithmetic left shift is the logical one under its own word.
constexpr std::array<Shift_row, 0> no_differences{};
// An array's length must be a constant, so this call measures the letters the "SSHL" names need
// and the next one fills an array of exactly that length. The three calls take the same rows,
// prefix and differences. An argument changed in one has to change in the others, or the count,
// the letters and the rows no longer describe the same names.
constexpr std::size_t signed_letter_count =
    shift_forms::renamed_letter_count(rows, "SSHL", no_differences);
// The new names can't reuse the literals of the table above: "SHL__BT__BT__WR" has 15 letters and
// "SSHL__BT__BT__WR" has 16. The letters sit in a namespace constant, so they last for the whole
// run and whatever refers to them stays valid.
constexpr std::array<char, signed_letter_count> signed_letters =
    shift_forms::renamed_letters<signed_letter_count>(rows, "SSHL", no_differences);
// With no differences given, the signed family has one row for each of the 125, that is 5 left
// kinds x 5 right kinds x 5 destinations. An edit to the table above reaches both families at the
// next build, with nothing to repeat by hand.
constexpr std::array<Shift_row, rows.size()> signed_rows =
    shift_forms::renamed_rows(rows, "SSHL", no_differences, signed_letters);

// One runner serves both families, since a left shift brings in zeros from below whatever the
// sign: 0xFFFE, read as 65534 or as -2, becomes 0xFFFC by one place, which is 65532 or -4. The
// sign matters only when a short value widens into a longer one, and that is not decided here.
void run_left(const Shift_row& row, const Member_arguments& a) {
    run_shift_row(row, a, Shift_op::left);
}

} // namespace

// The span views the constant table, so nothing is copied and it holds for the whole run.
// Forwarding can take two steps: SHL__BT__DW__WR goes to SHL__BT__WD__WR, and that to
// SHL__BT__BT__WR. A dword value can use a word's row for a 16-bit result because a left shift
// never moves high bits down: 0x00018001 by 1 is 0x00030002, and its low word 0x0002 is also what
// 0x8001 gives.
std::span<const Shift_row> integer_shift_left_rows() {
    return rows;
}

// This view has the length and the static lifetime of the unsigned one. Its rows are built at
// compile time, so asking for them does no work at run time.
std::span<const Shift_row> signed_integer_shift_left_rows() {
    return signed_rows;
}

// The table goes in whole, refused combinations included, so those have a row with their error
// code too. The forwarding names in it point at rows of this same table, and registering it in one
// call keeps each target beside the rows that need it.
void register_integer_shift_left_members() {
    register_member_rows(integer_shift_left_rows(), run_left);
}

// Adds the "SSHL" names alone. The unsigned family has its own call, and neither function makes
// the other's.
void register_signed_integer_shift_left_members() {
    register_member_rows(signed_integer_shift_left_rows(), run_left);
}
