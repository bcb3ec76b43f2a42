#pragma once
// The member grids of the double arithmetic units: one member called directly with its
// operands and destination in the places a setup names (tests/support/Member_matrix.h), the
// library's own routine texts behind its calls, over edge values, against the host's IEEE
// double arithmetic.
//
// The reference converts each operand as the member's loader does (a double by its bits, a
// float widened exactly, a constant the nearest double, a byte, word or dword by its declared
// type in an unsigned unit and by its declared sign in a signed one, except in a register,
// behind a pointer or where the member meets its two integers as integers first, which take
// the signed unit's sign; a bit 0 or 1), combines the two doubles with the routines' NaN
// rule, and stores the double as the destination's converter does: a float the nearest
// single; the saturation of ___fixdfsi (signed unit or a destination declared signed) or
// ___fixunsdfsi cut to the width; a bit takes bit 0 of the unsigned conversion; WR the 32-bit
// ___fixunsdfsi, or ___fixdfsi in a signed unit. Two constants fold to their result's 15
// significant digits.

#include "compiler/arith/Double_member_frame.h"
#include "support/Float_member_matrix.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A member's two operands as doubles, and which was a constant of value zero.
struct Double_pair {
    std::uint64_t left = 0, right = 0;
    bool left_zero_constant = false, right_zero_constant = false;
};

struct Double_family {
    // The routine's result for the double in W0..W3 and the one in W4..W7 (reference_dadd ...).
    std::uint64_t (*operation)(std::uint64_t w0, std::uint64_t w4) = nullptr;
    // The fold of two constants in double, before its 15-digit rounding.
    double (*fold)(double left, double right) = nullptr;
    bool signed_unit = false;
    // True where the member puts the left operand into W4..W7 (only a pair of NaNs shows it).
    std::function<bool(std::string_view name)> left_in_w4 = [](std::string_view) { return false; };
    // The result where the member takes a shortcut for a zero constant, else nothing.
    std::function<std::optional<std::uint64_t>(std::string_view name, const Double_pair&)>
        shortcut = [](std::string_view, const Double_pair&) { return std::nullopt; };
};

// The doubles the double operands take: zeros, 0.1, 2.5, one ulp apart, ties, extreme
// normals, subnormals, infinities, quiet and signalling NaNs, the integer and float range
// edges, seeded patterns (as "0x..." texts).
const std::vector<std::string>& double_member_values();
// The constants a constant operand takes ("0", "-0", "0.1", "2.5" ...).
const std::vector<std::string>& double_member_constants();

// The grid of one member in one setup; false when the setup does not apply to its kinds.
bool double_member_grid(std::string_view name, const Member_setup& setup,
                        const Double_family& family, Member_grid& grid,
                        Float_values amount = Float_values::full);

// Every setup that applies, for each member, in one batch.
void run_double_member_grids(const std::vector<std::string_view>& names,
                             const Double_family& family, const std::vector<Member_setup>& setups,
                             Float_values amount = Float_values::full);
// The same, each grid adjusted (its values, its member call) before it joins the batch.
void run_double_member_grids(
    const std::vector<std::string_view>& names, const Double_family& family,
    const std::vector<Member_setup>& setups, Float_values amount,
    const std::function<void(std::string_view name, Member_grid& grid)>& adjust);

// The names of the rows.
std::vector<std::string_view> double_row_names(std::span<const double_frame::Double_row> rows);
// The names of the rows with code of their own: all but the mirrors, which the texts' tests
// hold to their targets' text.
std::vector<std::string_view>
unmirrored_double_rows(std::span<const double_frame::Double_row> rows);

// The fold's result as it is loaded: the double nearest its 15-digit text; a NaN the default
// NaN, an infinity itself, a value whose text would overflow the value itself.
std::uint64_t folded_double(double value);
