#pragma once
// The forms the shift members share: a 16-bit shift by a register or a literal, the 32-bit
// counted loop, a 32-bit value by a constant count, the fold of two constants, and the stores
// of the result by destination kind. A left shift widens a byte or word value by its declared
// sign, a logical right shift with zeros and an arithmetic one with the value's sign.

#include "compiler/emit/Member_registry.h"

#include <span>
#include <string_view>

enum class Shift_op { left, logical_right, arithmetic_right };

// One member call as a shape sees it: the arguments, the member's kinds and the shift.
struct Shift_call {
    const Member_arguments& a;
    std::string_view left, right, dest;
    Shift_op op;
};

using Shift_shape = void (*)(const Shift_call&);

// A shape, the member it calls with its arguments unchanged, or the error it reports.
struct Shift_row {
    std::string_view name;
    Shift_shape shape = nullptr;
    std::string_view forward_to = {};
    int error = 0;
};

namespace shift_forms {

void run_shift_row(const Shift_row& row, const Member_arguments& a, Shift_op op);

// The value at 16 bits (a dword by its low word, a constant by its low 16 bits) shifted by
// the count: a constant count in the literal form, a variable one by the register's low five
// bits. The result goes from W0 (or straight into a word register) to the destination; into
// a dword it is widened with zeros, or with its sign by the arithmetic shift.
void shift_16(const Shift_call& c);
// The value at 32 bits in W1:W0 shifted one place per pass of a loop counted down in a
// register, read as a signed word: a count of 0 or from 32769 up leaves the value.
void shift_loop(const Shift_call& c);
// A 32-bit value (a byte or word widened) by a constant count, into any destination.
void shift_32_by_constant(const Shift_call& c);
// A constant value by a variable count: 16 bits where the constant fits them (signed for the
// arithmetic shift), else the loop; a constant 0 gives 0.
void constant_by_count(const Shift_call& c);
// Two constants: the 32-bit value shifted by the count's low five bits, logically.
void fold_shift(const Shift_call& c);

// A family's rows under another operation word ("SHL__BT__NM__WD" as "SSHL__BT__NM__WD"),
// each forwarding to the renamed target; a row whose kinds a difference names ("WD__BT__DW")
// takes that difference, its target named by kinds too. The rows live for the whole run.
std::span<const Shift_row> renamed_rows(std::span<const Shift_row> rows, std::string_view word,
                                        std::span<const Shift_row> differences = {});

} // namespace shift_forms

// The shapes by the short names of the families' tables.
namespace shift_shapes {
inline constexpr Shift_shape s16 = shift_forms::shift_16;
inline constexpr Shift_shape lp = shift_forms::shift_loop;
inline constexpr Shift_shape k32 = shift_forms::shift_32_by_constant;
inline constexpr Shift_shape cc = shift_forms::constant_by_count;
inline constexpr Shift_shape fold = shift_forms::fold_shift;
} // namespace shift_shapes
