#pragma once
// The member grids of the float arithmetic units: one member called directly with its
// operands and destination in the places a setup names (tests/support/Member_matrix.h), the
// library's own routine texts behind its calls, over edge values, against the host's IEEE
// single arithmetic.
//
// The reference converts each operand as the member's loader does (a float by its bits, a
// constant rounded to single, a byte, word or dword by its declared type in an unsigned unit
// and by its declared sign in a signed one, except in a register, behind a pointer or where
// the member adds its two integers as integers first, which take the signed unit's sign; a
// bit 0 or 1), combines the two singles, and stores the single as the destination's
// converter does: the saturation of ___fixsfsi (signed unit or a destination declared
// signed, and WR) or ___fixunssfsi cut to the width; a bit takes bit 0 of the unsigned
// conversion.

#include "support/Member_matrix.h"
#include "support/Value_grid.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A member's two operands as singles, and which was a constant of value zero.
struct Float_pair {
    std::uint32_t left = 0, right = 0;
    bool left_zero_constant = false, right_zero_constant = false;
};

struct Float_family {
    // The routine's result for the single in W0:W1 and the one in W2:W3 (reference_add ...).
    std::uint32_t (*operation)(std::uint32_t w0, std::uint32_t w2) = nullptr;
    bool signed_unit = false;
    // True where the member puts the left operand into W2:W3 (only a pair of NaNs shows it).
    std::function<bool(std::string_view name)> left_in_w2 = [](std::string_view) { return false; };
    // The result where the member takes a shortcut for a zero constant, else nothing.
    std::function<std::optional<std::uint32_t>(std::string_view name, const Float_pair&)> shortcut =
        [](std::string_view, const Float_pair&) { return std::nullopt; };
};

// The singles the float operands take: zeros, halves, 0.1, -2.9, one ulp apart, ties, extreme
// normals, subnormals, infinities, quiet and signalling NaNs, seeded patterns (as "0x..." texts).
const std::vector<std::string>& float_member_values();
// The float constants a constant operand takes ("0", "-0", "0.1", "2.5" ...).
const std::vector<std::string>& float_member_constants();
// Integer values beyond the harness's edges: 2^24 + 1, 2^31, 2^32 - 1 ...
const std::vector<std::string>& float_member_dwords();
// A few of each, where the placement is what a grid tries.
const std::vector<std::string>& few_float_member_values();
const std::vector<std::string>& few_float_member_dwords();

// How many values a grid takes: the full lists (a float against a float the pairs of a
// shorter list), or a few of each, where the placement is what a grid tries.
enum class Float_values { full, few };

// The grid of one member in one setup; false when the setup does not apply to its kinds.
bool float_member_grid(std::string_view name, const Member_setup& setup, const Float_family& family,
                       Member_grid& grid, Float_values amount = Float_values::full);

// The library's texts for the routines a member's code asked for, behind the code.
Host_routine library_routine_texts();

// Every setup of member_placements() that applies, for each member, in one batch.
void run_float_member_grids(const std::vector<std::string_view>& names, const Float_family& family,
                            const std::vector<Member_setup>& setups,
                            Float_values amount = Float_values::full);

// All placements of member_placements(), every group.
std::vector<Member_setup> all_member_placements();

// ---- What the float and the double grids share ----

// Where a float or double member's grid puts its operands and destination by the setup, and
// what its reference needs to know of them.
struct Fp_member_layout {
    Member_kinds kinds;
    bool same = false;     // the right operand is the left one
    bool in_place = false; // the destination is the left operand
    std::uint8_t bits[2] = {0, 0};
    bool declared[2] = {false, false}; // the operand declared signed
    // The operand is a variable (near or far RAM): it converts by its declared sign in a
    // signed unit too; a register or a pointer's target converts with the unit's sign.
    bool variable[2] = {false, false};
    std::uint8_t dest_bit = 0;
    bool bit_in_register = false; // the harness reads a bit destination's value alone
    bool dest_declared = false;
    // The destination is a variable declared unsigned: a signed unit's value converts into it
    // as an unsigned unit's does.
    bool dest_unsigned_variable = false;
};

// The values of an operand slot of a kind with a list of its own ("FL", "DB", "DW", "NM"; an
// empty list gives the harness's edge values); in a register the values are decimal texts.
using Fp_slot_values = std::function<std::vector<std::string>(const Member_kinds& kinds,
                                                              std::size_t slot, bool in_register)>;

// The grid's places, values, destination and member call for the setup; false when the setup
// does not apply to the member's kinds. The reference is the caller's.
bool fp_member_layout(std::string_view name, const Member_setup& setup,
                      const Fp_slot_values& values, Member_grid& grid, Fp_member_layout& layout);

// An integer result as the destination keeps it: a byte, word or dword cut to its width, a
// bit (the integer's bit 0) at its place, the rest of an operand that is the destination kept.
std::int64_t fp_stored_integer(const Fp_member_layout& layout, std::uint64_t integer,
                               const Operands& values);

// The decimal texts of bit patterns given as "0x..." texts.
std::vector<std::string> decimal_patterns(const std::vector<std::string>& hex);
