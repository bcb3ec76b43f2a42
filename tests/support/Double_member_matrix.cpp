/*
 * Builds the expected side of the double member tests and runs them. double_member_grid hands
 * fp_member_layout a callback that picks value lists by operand kind, then stores in the grid a
 * closure that widens both operands to doubles, combines them and converts the result for the
 * destination. run_double_member_grids does this for each name and setup that applies and passes
 * the whole collection to run_member_grids once. The closure runs after double_member_grid has
 * returned, so it works on copies of the layout and the family's functions.
 */
#include "support/Double_member_matrix.h"

#include "support/Double_conversion_model.h"
#include "support/Soft_double_model.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using Texts = std::vector<std::string>;

std::uint64_t bits_of(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// The shorter list for a double beside another float or double: 34 full values against these 15
// make 510 pairs, where two full lists would make 1156. It keeps 1, 1 + ulp and 2^-53 so that ties
// remain: 1 + 2^-53 lies halfway and rounds to the even 1, while (1 + ulp) + 2^-53 rounds up to 1
// + 2 ulp.
const Texts& paired_double_values() {
    static const Texts values = {"0x0000000000000000", "0x8000000000000000", "0x3FF0000000000000",
                                 "0xBFF0000000000000", "0x3FB999999999999A", "0x3FF0000000000001",
                                 "0x3CA0000000000000", "0xFFEFFFFFFFFFFFFF", "0x0010000000000000",
                                 "0x800FFFFFFFFFFFFF", "0x7FF0000000000000", "0xFFF0000000000000",
                                 "0x7FF8000000000000", "0x7FF0000000000001", "0xC007333333333333"};
    return values;
}

// Six values that still reach the special paths: a negative zero, 1, the fraction -2.9, 2^32 (one
// past the largest 32-bit integer), an infinity and a signalling NaN.
const Texts& few_double_values() {
    static const Texts values = {"0x8000000000000000", "0x3FF0000000000000", "0xC007333333333333",
                                 "0x41F0000000000000", "0x7FF0000000000000", "0x7FF0000000000001"};
    return values;
}

bool is_fp(const std::string& kind) {
    return kind == "DB" || kind == "FL";
}

// True where the member meets its two integers in the integer member first (a row of the
// intermediate shape, or a mirror of one). The integer members extend every narrower operand
// with the unit's sign whatever its place or declaration: an expression widens an unsigned
// one with zeros before it reaches such a member.
bool meets_as_integers(std::string_view name) {
    using double_frame::Double_row;
    using double_frame::Shape;
    // The first row with the name decides, whichever of the ten tables holds it.
    for (const std::span<const Double_row> rows :
         {double_addition_rows(), signed_double_addition_rows(), double_subtraction_rows(),
          signed_double_subtraction_rows(), double_multiply_rows(), signed_double_multiply_rows(),
          double_divide_rows(), signed_double_divide_rows(), double_modulus_rows(),
          signed_double_modulus_rows()})
        for (const Double_row& row : rows) {
            if (row.name != name) continue;
            // A mirror has no shape of its own to judge by, so its target is looked up instead.
            // The recursion ends at the first row that is not swapped, so mirrors must not point
            // at each other in a circle.
            if (row.shape == Shape::swapped) return meets_as_integers(row.target);
            return row.shape == Shape::intermediate;
        }
    return false;
}

} // namespace

const std::vector<std::string>& double_member_values() {
    static const Texts values = [] {
        Texts v = {
            "0x0000000000000000", "0x8000000000000000",
            "0x3FF0000000000000", // 0, -0, 1
            "0xBFE0000000000000", "0x4004000000000000",
            "0xC007333333333333", // -0.5, 2.5, -2.9
            "0x3FB999999999999A", "0x3FF0000000000001",
            "0x3CA0000000000000",                       // 0.1, 1 + ulp, 2^-53
            "0x4340000000000001", "0xC33FFFFFFFFFFFFF", // 2^53 + 2, -(2^53 - 1)
            "0x7FEFFFFFFFFFFFFF", "0xFFEFFFFFFFFFFFFF",
            "0x0010000000000000",                       // extremes
            "0x800FFFFFFFFFFFFF", "0x0000000000000001", // subnormals
            "0x7FF0000000000000", "0xFFF0000000000000", // infinities
            "0x7FF8000000000000", "0xFFF8000000000001",
            "0x7FF0000000000001", // NaNs
            "0x41F0000000000000", "0x41EFFFFFFFE00000",
            "0xC1E0000000000000",                       // 2^32, 2^32 - 1, -2^31
            "0x41DFFFFFFFC00000", "0xC1E0000000200000", // 2^31 - 1, -2^31 - 1
            "0x406FE00000000000", "0x40EFFFE000000000", // 255, 65535
            "0x47EFFFFFE0000000", "0x47F0000000000000",
            "0x36A0000000000000", // float range
        };
        // The seed is fixed and the standard defines this generator's sequence, so the three extra
        // patterns are the same in each run and a failure can be repeated.
        std::mt19937_64 random(0xD0B1E);
        for (int i = 0; i < 3; ++i) {
            char text[24];
            // The cast matches %llX where uint64_t is unsigned long. "0x", 16 digits and the
            // terminator take 19 of the 24 characters.
            std::snprintf(text, sizeof text, "0x%016llX",
                          static_cast<unsigned long long>(random()));
            v.push_back(text);
        }
        return v;
    }();
    return values;
}

// Kept as source text, so "0", "-0" and "0.0" stay separate spellings of zero. 4294967296 and
// -2147483648.5 lie just outside the unsigned and signed 32-bit ranges.
const std::vector<std::string>& double_member_constants() {
    static const Texts constants = {"0",   "-0",       "1",     "2.5",        "-2.9",         "0.1",
                                    "0.0", "2.3E-308", "1E300", "4294967296", "-2147483648.5"};
    return constants;
}

// NaNs and infinities leave before the text round trip. For the rest the 15 digits can change the
// bits: 0.1 + 0.2 is 0x3FD3333333333334, prints as 0.3 and comes back as 0x3FD3333333333333. A
// negative zero prints as -0 and keeps its sign.
std::uint64_t folded_double(double value) {
    if (std::isnan(value)) return default_double_nan;
    if (std::isinf(value)) return bits_of(value);
    char text[40];
    std::snprintf(text, sizeof text, "%.15G", value);
    const double back = std::strtod(text, nullptr);
    // The largest double, 1.7976931348623157E308, prints as 1.79769313486232E+308, which strtod
    // reads as an infinity; the unrounded value is kept then.
    return std::isfinite(back) ? bits_of(back) : bits_of(value);
}

bool double_member_grid(std::string_view name, const Member_setup& s, const Double_family& family,
                        Member_grid& grid, Float_values amount) {
    const bool few = amount == Float_values::few;
    // Chooses the texts for one operand from its own kind and the other's. Two constants get a
    // list of their own, where 0.1 and 0.2 show the 15-digit rounding and the last two overflow
    // when added.
    const auto values = [few](const Member_kinds& k, std::size_t slot, bool in_register) -> Texts {
        const std::string& kind = slot == 0 ? k.left : k.right;
        const std::string& other = slot == 0 ? k.right : k.left;
        if (kind == "NM")
            return k.left == "NM" && k.right == "NM"
                       ? Texts{"0",   "-0",   "0.1",   "0.2",
                               "2.5", "-2.9", "1E308", "1.7976931348623157E308"}
                   : few ? Texts{"0", "2.5", "-2.9"}
                         : double_member_constants();
        if (kind == "DW") return few ? few_float_member_dwords() : float_member_dwords();
        Texts patterns;
        if (kind == "FL") {
            patterns = few ? few_float_member_values() : float_member_values();
        } else if (kind == "DB") {
            // Beside another float or double, the second double takes the shorter list.
            const bool paired = is_fp(other) && (other == "FL" || slot == 1);
            // Two doubles shorten only the right one, so the left still covers the full list;
            // beside a float the double is shortened on either side. The few setting overrides
            // both.
            patterns = few      ? few_double_values()
                       : paired ? paired_double_values()
                                : double_member_values();
        } else {
            return {};
        }
        return in_register ? decimal_patterns(patterns) : patterns;
    };
    Fp_member_layout layout;
    if (!fp_member_layout(name, s, values, grid, layout)) return false;
    const std::string slot_kinds[2] = {layout.kinds.left, layout.kinds.right};
    const bool same = layout.same;
    const bool signed_unit = family.signed_unit;
    const bool as_integers = meets_as_integers(name);
    // Turns operand i into the double its loader would produce. Constants are read from x.f, the
    // other kinds from the raw bits in x.u. When both operands are the same one, slot 0 of the
    // layout describes both.
    const auto double_of = [=](std::size_t i, const Value& x) -> std::uint64_t {
        const std::string& kind = slot_kinds[i];
        if (kind == "DB") return x.u;
        if (kind == "FL") return model_extendsfdf2(static_cast<std::uint32_t>(x.u));
        if (kind == "NM") return bits_of(x.f);
        if (kind == "BI")
            return bits_of(static_cast<double>((x.u >> layout.bits[same ? 0 : i]) & 1));
        const int width = kind == "BT" ? 8 : kind == "WD" ? 16 : 32;
        const std::uint64_t u = x.u & ((1ull << width) - 1);
        std::int64_t value = static_cast<std::int64_t>(u);
        const std::size_t slot = same ? 0 : i;
        // A signed declaration counts in either unit. Without one, only a signed unit extends the
        // sign, and then only for an operand that is no variable or a member that meets its
        // operands as integers. The byte 0xFF is thus 255 as an unsigned variable of a signed
        // unit, but -1 in a register there.
        const bool as_signed =
            layout.declared[slot] || (signed_unit && (as_integers || !layout.variable[slot]));
        // Taking off 2^width gives the negative value: 0xFF - 256 = -1. Integers of up to 32 bits
        // fit a double exactly, so no rounding enters here.
        if (as_signed && (u >> (width - 1)) != 0) value -= 1ll << width;
        return bits_of(static_cast<double>(value));
    };
    const std::string member(name);
    const std::string dest_kind = layout.kinds.dest;
    const bool two_constants = slot_kinds[0] == "NM" && slot_kinds[1] == "NM";
    const auto operation = family.operation;
    const auto fold = family.fold;
    // Asked once for the member, as the answer depends on its name alone and not on the operand
    // values.
    const bool left_in_w4 = family.left_in_w4(name);
    const auto shortcut = family.shortcut;
    grid.reference = [=](const Operands& v) -> std::int64_t {
        const Value& l = v[0];
        const Value& r = v[same ? 0 : 1];
        std::uint64_t result = 0;
        // Constants are folded before any routine could run, so neither the shortcut nor the
        // operation is consulted.
        if (two_constants) {
            result = folded_double(fold(l.f, r.f));
        } else {
            Double_pair p;
            p.left = double_of(0, l);
            p.right = double_of(1, r);
            // The comparison also holds for -0, so both zeros set the flag; the sign is still
            // visible to the shortcut in the operand's bits.
            p.left_zero_constant = slot_kinds[0] == "NM" && l.f == 0;
            p.right_zero_constant = slot_kinds[1] == "NM" && r.f == 0;
            const std::optional<std::uint64_t> cut = shortcut(member, p);
            // A shortcut replaces the routine's result entirely. Otherwise the operation takes its
            // arguments by register, W0..W3 first, so they change places when the member loads its
            // left operand into W4..W7.
            result = cut          ? *cut
                     : left_in_w4 ? operation(p.right, p.left)
                                  : operation(p.left, p.right);
        }
        if (dest_kind == "DB") return static_cast<std::int64_t>(result);
        if (dest_kind == "FL") return model_truncdfsf2(result);
        if (dest_kind == "WR")
            return signed_unit ? model_fixdfsi(result) : model_fixunsdfsi(result);
        // An unsigned destination variable forces the unsigned conversion even in a signed unit; a
        // destination declared signed gets the signed one even in an unsigned unit.
        const bool by_sign =
            !layout.dest_unsigned_variable && (signed_unit || layout.dest_declared);
        const std::uint64_t total =
            dest_kind != "BI" && by_sign ? model_fixdfsi(result) : model_fixunsdfsi(result);
        // The total is still 32 bits wide here; WR has returned before this step because it takes
        // the conversion whole.
        return fp_stored_integer(layout, total, v);
    };
    return true;
}

void run_double_member_grids(const std::vector<std::string_view>& names,
                             const Double_family& family, const std::vector<Member_setup>& setups,
                             Float_values amount) {
    // The empty function means no adjustment; the other overload tests for it before calling.
    run_double_member_grids(names, family, setups, amount, {});
}

void run_double_member_grids(
    const std::vector<std::string_view>& names, const Double_family& family,
    const std::vector<Member_setup>& setups, Float_values amount,
    const std::function<void(std::string_view name, Member_grid& grid)>& adjust) {
    std::vector<Member_grid> grids;
    for (const std::string_view name : names)
        for (const Member_setup& setup : setups) {
            // A fresh grid for each setup, so one that double_member_grid refused leaves nothing
            // behind for the next.
            Member_grid grid;
            if (!double_member_grid(name, setup, family, grid, amount)) continue;
            // Runs once the values and the reference are in place, so the adjustment can replace
            // either of them.
            if (adjust) adjust(name, grid);
            grids.push_back(std::move(grid));
        }
    run_member_grids(grids);
}

// The views borrow the rows' text and do not copy it, so that text must outlive the list.
std::vector<std::string_view> double_row_names(std::span<const double_frame::Double_row> rows) {
    std::vector<std::string_view> names;
    for (const double_frame::Double_row& row : rows) names.push_back(row.name);
    return names;
}

std::vector<std::string_view>
unmirrored_double_rows(std::span<const double_frame::Double_row> rows) {
    std::vector<std::string_view> names;
    for (const double_frame::Double_row& row : rows)
        if (row.shape != double_frame::Shape::swapped) names.push_back(row.name);
    return names;
}
