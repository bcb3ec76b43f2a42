#pragma once
// The forms the shift members share: a 16-bit shift by a register or a literal, the 32-bit
// counted loop, a 32-bit value by a constant count, the fold of two constants, and the stores
// of the result by destination kind. A left shift widens a byte or word value by its declared
// sign, a logical right shift with zeros and an arithmetic one with the value's sign.

#include "compiler/emit/Member_registry.h"

#include <array>
#include <cstddef>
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
    Member_name name;
    Shift_shape shape = nullptr;
    Member_name forward_to = {};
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
// takes that difference, its target named by kinds too. Laid out at compile time: the renamed
// names' letters one after the other (renamed_letters, renamed_letter_count of them), then the
// rows, whose names point into them (renamed_rows).
constexpr std::string_view kinds_of(std::string_view name) {
    return name.substr(name.find("__") + 2);
}

// A row with a difference put over it, its kinds and its target's kinds (empty for none).
struct Renamed_row {
    Shift_row row;
    std::string_view kinds;
    std::string_view target;
};

template <std::size_t Differences>
constexpr Renamed_row renamed_row(const Shift_row& base,
                                  const std::array<Shift_row, Differences>& differences) {
    Renamed_row renamed{base, kinds_of(base.name),
                        base.forward_to.empty() ? std::string_view{} : kinds_of(base.forward_to)};
    for (const Shift_row& difference : differences)
        if (difference.name == renamed.kinds) {
            renamed.row = difference;
            renamed.target = difference.forward_to;
        }
    return renamed;
}

template <std::size_t Rows, std::size_t Differences>
constexpr std::size_t renamed_letter_count(const std::array<Shift_row, Rows>& rows,
                                           std::string_view word,
                                           const std::array<Shift_row, Differences>& differences) {
    std::size_t count = 0;
    for (const Shift_row& row : rows) {
        const Renamed_row renamed = renamed_row(row, differences);
        count += word.size() + 2 + renamed.kinds.size();
        if (!renamed.target.empty()) count += word.size() + 2 + renamed.target.size();
    }
    return count;
}

template <std::size_t Letters, std::size_t Rows, std::size_t Differences>
constexpr std::array<char, Letters>
renamed_letters(const std::array<Shift_row, Rows>& rows, std::string_view word,
                const std::array<Shift_row, Differences>& differences) {
    std::array<char, Letters> letters{};
    std::size_t at = 0;
    const auto put = [&](std::string_view kinds) {
        for (char c : word) letters[at++] = c;
        letters[at++] = '_';
        letters[at++] = '_';
        for (char c : kinds) letters[at++] = c;
    };
    for (const Shift_row& row : rows) {
        const Renamed_row renamed = renamed_row(row, differences);
        put(renamed.kinds);
        if (!renamed.target.empty()) put(renamed.target);
    }
    return letters;
}

template <std::size_t Letters, std::size_t Rows, std::size_t Differences>
constexpr std::array<Shift_row, Rows>
renamed_rows(const std::array<Shift_row, Rows>& rows, std::string_view word,
             const std::array<Shift_row, Differences>& differences,
             const std::array<char, Letters>& letters) {
    std::array<Shift_row, Rows> table{};
    std::size_t at = 0;
    const auto named = [&](std::string_view kinds) {
        const std::string_view name(letters.data() + at, word.size() + 2 + kinds.size());
        at += name.size();
        return name;
    };
    for (std::size_t i = 0; i < Rows; ++i) {
        const Renamed_row renamed = renamed_row(rows[i], differences);
        Shift_row row = renamed.row;
        row.name = named(renamed.kinds);
        row.forward_to = renamed.target.empty() ? std::string_view{} : named(renamed.target);
        table[i] = row;
    }
    return table;
}

} // namespace shift_forms

// The shapes by the short names of the families' tables.
namespace shift_shapes {
inline constexpr Shift_shape s16 = shift_forms::shift_16;
inline constexpr Shift_shape lp = shift_forms::shift_loop;
inline constexpr Shift_shape k32 = shift_forms::shift_32_by_constant;
inline constexpr Shift_shape cc = shift_forms::constant_by_count;
inline constexpr Shift_shape fold = shift_forms::fold_shift;
} // namespace shift_shapes
