// The right-shift members' table, logical, and the arithmetic family built from it: the same
// rows under the "SSHR" names with the signed forms of three dword results.

#include "compiler/arith/Integer_shift_right.h"

#include "compiler/scan/Diagnostics.h"

#include <array>

namespace {

using namespace shift_forms;
using namespace shift_shapes;

// clang-format off
constexpr std::array<Shift_row, 125> rows = {{
    {"SHR__BT__BT__WR", s16},
    {"SHR__BT__BT__BT", s16},
    {"SHR__BT__BT__BI", s16},
    {"SHR__BT__BT__WD", s16},
    {"SHR__BT__NM__WR", s16},
    {"SHR__BT__NM__BT", s16},
    {"SHR__BT__NM__BI", s16},
    {"SHR__BT__NM__WD", s16},
    {"SHR__BT__BI__WR", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BT__BI__BT", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BT__BI__BI", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BT__BI__WD", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BT__WD__WR", nullptr, "SHR__BT__BT__WR"},
    {"SHR__BT__WD__BT", nullptr, "SHR__BT__BT__BT"},
    {"SHR__BT__WD__BI", nullptr, "SHR__BT__BT__BI"},
    {"SHR__BT__WD__WD", nullptr, "SHR__BT__BT__WD"},
    {"SHR__NM__BT__WR", cc},
    {"SHR__NM__BT__BT", cc},
    {"SHR__NM__BT__BI", cc},
    {"SHR__NM__BT__WD", cc},
    {"SHR__NM__NM__WR", fold},
    {"SHR__NM__NM__BT", fold},
    {"SHR__NM__NM__BI", fold},
    {"SHR__NM__NM__WD", fold},
    {"SHR__NM__BI__WR", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__NM__BI__BT", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__NM__BI__BI", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__NM__BI__WD", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__NM__WD__WR", nullptr, "SHR__NM__BT__WR"},
    {"SHR__NM__WD__BT", nullptr, "SHR__NM__BT__BT"},
    {"SHR__NM__WD__BI", nullptr, "SHR__NM__BT__BI"},
    {"SHR__NM__WD__WD", nullptr, "SHR__NM__BT__WD"},
    {"SHR__BI__BT__WR", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__BT__BT", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__BT__BI", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__BT__WD", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__NM__WR", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__NM__BT", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__NM__BI", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__NM__WD", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__BI__WR", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__BI__BT", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__BI__BI", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__BI__WD", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__WD__WR", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__WD__BT", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__WD__BI", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__WD__WD", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__WD__BT__WR", s16},
    {"SHR__WD__BT__BT", s16},
    {"SHR__WD__BT__BI", s16},
    {"SHR__WD__BT__WD", s16},
    {"SHR__WD__NM__WR", s16},
    {"SHR__WD__NM__BT", s16},
    {"SHR__WD__NM__BI", s16},
    {"SHR__WD__NM__WD", s16},
    {"SHR__WD__BI__WR", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__WD__BI__BT", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__WD__BI__BI", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__WD__BI__WD", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__WD__WD__WR", s16},
    {"SHR__WD__WD__BT", s16},
    {"SHR__WD__WD__BI", s16},
    {"SHR__WD__WD__WD", s16},
    {"SHR__BT__DW__WR", nullptr, "SHR__BT__WD__WR"},
    {"SHR__NM__DW__WR", nullptr, "SHR__NM__WD__WR"},
    {"SHR__WD__DW__WR", nullptr, "SHR__WD__WD__WR"},
    {"SHR__DW__BT__WR", lp},
    {"SHR__DW__NM__WR", k32},
    {"SHR__DW__WD__WR", lp},
    {"SHR__DW__DW__WR", nullptr, "SHR__DW__WD__WR"},
    {"SHR__BT__BT__DW", s16},
    {"SHR__BT__NM__DW", s16},
    {"SHR__BT__BI__DW", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BT__WD__DW", nullptr, "SHR__BT__BT__DW"},
    {"SHR__BT__DW__BT", nullptr, "SHR__BT__WD__BT"},
    {"SHR__BT__DW__BI", nullptr, "SHR__BT__WD__BI"},
    {"SHR__BT__DW__WD", nullptr, "SHR__BT__WD__WD"},
    {"SHR__BT__DW__DW", nullptr, "SHR__BT__WD__DW"},
    {"SHR__NM__BT__DW", lp},
    {"SHR__NM__NM__DW", fold},
    {"SHR__NM__BI__DW", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__NM__WD__DW", nullptr, "SHR__NM__BT__DW"},
    {"SHR__NM__DW__BT", nullptr, "SHR__NM__WD__BT"},
    {"SHR__NM__DW__BI", nullptr, "SHR__NM__WD__BI"},
    {"SHR__NM__DW__WD", nullptr, "SHR__NM__WD__WD"},
    {"SHR__NM__DW__DW", nullptr, "SHR__NM__BT__DW"},
    {"SHR__BI__BT__DW", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__NM__DW", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__BI__DW", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__WD__DW", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__WD__BT__DW", lp},
    {"SHR__WD__NM__DW", s16},
    {"SHR__WD__BI__DW", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__WD__WD__DW", lp},
    {"SHR__WD__DW__BT", nullptr, "SHR__WD__WD__BT"},
    {"SHR__WD__DW__BI", nullptr, "SHR__WD__WD__BI"},
    {"SHR__WD__DW__WD", nullptr, "SHR__WD__WD__WD"},
    {"SHR__WD__DW__DW", s16},
    {"SHR__DW__BT__BT", lp},
    {"SHR__DW__BT__BI", lp},
    {"SHR__DW__BT__WD", lp},
    {"SHR__DW__BT__DW", lp},
    {"SHR__BI__DW__WR", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__DW__BT", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__DW__BI", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__DW__WD", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__BI__DW__DW", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__DW__BI__WR", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__DW__BI__BT", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__DW__BI__BI", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__DW__BI__WD", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__DW__BI__DW", nullptr, {}, error_code::shift_right_unsupported},
    {"SHR__DW__NM__BT", k32},
    {"SHR__DW__NM__BI", k32},
    {"SHR__DW__NM__WD", k32},
    {"SHR__DW__NM__DW", k32},
    {"SHR__DW__WD__BT", nullptr, "SHR__DW__BT__BT"},
    {"SHR__DW__WD__BI", nullptr, "SHR__DW__BT__BI"},
    {"SHR__DW__WD__WD", nullptr, "SHR__DW__BT__WD"},
    {"SHR__DW__WD__DW", lp},
    {"SHR__DW__DW__BT", nullptr, "SHR__DW__BT__BT"},
    {"SHR__DW__DW__BI", nullptr, "SHR__DW__BT__BI"},
    {"SHR__DW__DW__WD", nullptr, "SHR__DW__BT__WD"},
    {"SHR__DW__DW__DW", nullptr, "SHR__DW__WD__DW"},
}};
// clang-format on

// Where the arithmetic shift differs: a word by a byte or a bit into a dword shifts at 16
// bits and takes the result's sign above; a word by a dword counts in the loop.
constexpr std::array<Shift_row, 3> signed_differences = {{
    {"WD__BT__DW", s16},
    {"WD__BI__DW", s16},
    {"WD__DW__DW", nullptr, "WD__WD__DW"},
}};

// The three differences replace rows and add none, so the signed table keeps 125 entries. They are
// keyed without the family prefix, which is passed separately. The same differences have to reach
// all three calls: WD__DW__DW has a shape in the logical table but forwards in the signed one, so
// the names in use are not the same with and without them.
constexpr std::size_t signed_letter_count =
    shift_forms::renamed_letter_count(rows, "SSHR", signed_differences);
// The count just computed is the template argument, which makes the array as long as the text it
// receives. As a namespace constant it lasts for the whole run, along with any name that refers to
// its letters.
constexpr std::array<char, signed_letter_count> signed_letters =
    shift_forms::renamed_letters<signed_letter_count>(rows, "SSHR", signed_differences);
// Built from the logical rows at compile time, so a new shape for an SHR row carries over unless
// its combination is among the differences. One difference also turns a refusal into a supported
// member: WD__BI__DW has shift_right_unsupported in the logical table and a shape in the signed
// one.
constexpr std::array<Shift_row, rows.size()> signed_rows =
    shift_forms::renamed_rows(rows, "SSHR", signed_differences, signed_letters);

// Zeros enter from above: the word 0x8000 by one place becomes 0x4000, that is 32768 to 16384. The
// operation travels beside the row and is not stored in it, so this runner belongs with the SHR
// table only.
void run_logical(const Shift_row& row, const Member_arguments& a) {
    run_shift_row(row, a, Shift_op::logical_right);
}

// The sign bit is repeated from above: the word 0x8000 by one place becomes 0xC000, that is -32768
// to -16384. Shapes shared with the logical family get their sign behaviour from this argument. A
// forwarding signed row therefore has to name an SSHR member, as an SHR one is registered with the
// logical operation.
void run_arithmetic(const Shift_row& row, const Member_arguments& a) {
    run_shift_row(row, a, Shift_op::arithmetic_right);
}

} // namespace

// A right shift brings high bits down, so a dword value needs shapes of its own even for a 16-bit
// result: 0x00018000 by 1 is 0x0000C000, while its low word 0x8000 alone would give 0x4000.
// Forwarding SHR__DW__BT__WR to the WD row, as the left-shift table does with its own, would lose
// that bit. The span refers to the static table and copies nothing.
std::span<const Shift_row> integer_shift_right_rows() {
    return rows;
}

// As long as the logical table, but three entries differ in more than their names, so neither span
// can stand in for the other.
std::span<const Shift_row> signed_integer_shift_right_rows() {
    return signed_rows;
}

// Pairs the SHR rows with the logical runner. The compiler would accept the wrong pair as well,
// since both runners have the same signature.
void register_integer_shift_right_members() {
    register_member_rows(integer_shift_right_rows(), run_logical);
}

// Pairs the SSHR rows with the arithmetic runner. The two families are registered by separate
// calls, so a program that needs both has to make both.
void register_signed_integer_shift_right_members() {
    register_member_rows(signed_integer_shift_right_rows(), run_arithmetic);
}
