/*
 * Builds and runs test grids that compare compiled float members with results computed on the
 * host. For each member name and placement, fp_member_layout picks operand kinds, registers and
 * the destination, or refuses the combination, and installs the code that calls the member.
 * float_member_grid supplies the operand values and a reference that converts the operands to
 * single, applies the family's operation and converts the result to the destination's kind. The
 * Fp_member_layout filled by the first step carries signs and bit positions to the second.
 * run_float_member_grids collects the accepted grids and runs them together.
 */
#include "support/Float_member_matrix.h"

#include "compiler/arith/Float_divide.h"
#include "compiler/arith/Float_member_frame.h"
#include "compiler/arith/Float_modulus.h"
#include "compiler/arith/Float_multiply.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/library/Library_generator.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Declared_signs.h"
#include "support/Soft_float_model.h"

#include <bit>
#include <cmath>
#include <random>
#include <set>

namespace {

using Texts = std::vector<std::string>;

std::uint32_t bits_of(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Models the conversion to an unsigned 32-bit integer. NaNs and values from 2^32 up give
// 0x80000000, and anything with the sign bit set goes to the signed conversion. These tests have
// to precede the cast, which C++ leaves undefined outside the target's range.
std::uint32_t fixunssfsi(std::uint32_t bits) {
    const float f = std::bit_cast<float>(bits);
    if (std::isnan(f)) return 0x80000000u;
    if (std::signbit(f)) return model_fixsfsi(bits);
    if (f >= 4294967296.0f) return 0x80000000u;
    return static_cast<std::uint32_t>(f);
}

// The right-hand list for pairs of floats: 15 values against the 26 of the full list make 390
// pairs instead of 676.
const Texts& paired_float_values() {
    static const Texts values = {"0x00000000", "0x80000000", "0x3F800000", "0xBF800000",
                                 "0x3DCCCCCD", "0x3F800001", "0x33800000", "0xFF7FFFFF",
                                 "0x00800000", "0x807FFFFF", "0x7F800000", "0xFF800000",
                                 "0x7FC00000", "0x7F800001", "0xC039999A"};
    return values;
}

// True where the member meets its two integers in the integer member first (a row of the
// intermediate shape, or a forward or mirror of one). The integer members extend every
// narrower operand with the unit's sign whatever its place or declaration: an expression
// widens an unsigned one with zeros before it reaches such a member.
bool meets_as_integers(std::string_view name) {
    using float_frame::Float_row;
    using float_frame::Shape;
    // The name is looked up in the rows of all four operations and the modulus, signed and
    // unsigned. A forward or swapped row is judged by its target, so such a chain must end in a
    // row of another shape. A name found nowhere counts as false.
    for (const std::span<const Float_row> rows :
         {float_addition_rows(), signed_float_addition_rows(), float_subtraction_rows(),
          signed_float_subtraction_rows(), float_multiply_rows(), signed_float_multiply_rows(),
          float_divide_rows(), signed_float_divide_rows(), float_modulus_rows(),
          signed_float_modulus_rows()})
        for (const Float_row& row : rows) {
            if (row.name != name) continue;
            if (row.shape == Shape::forward || row.shape == Shape::swapped)
                return meets_as_integers(row.target);
            return row.shape == Shape::intermediate;
        }
    return false;
}

} // namespace

const std::vector<std::string>& float_member_values() {
    static const Texts values = [] {
        // Both zeros, denormals, infinities, quiet and signalling NaNs, and values at integer
        // limits: 0x4F800000 is 2^32, 0xCF000000 is -2^31 and 0x477FFF00 is 65535.
        Texts v = {"0x00000000", "0x80000000", "0x3F800000", "0xBF000000", "0x40200000",
                   "0xC039999A", "0x3DCCCCCD", "0x3F800001", "0x4B800001", "0x33800000",
                   "0x7F7FFFFF", "0xFF7FFFFF", "0x00800000", "0x807FFFFF", "0x00000001",
                   "0x7F800000", "0xFF800000", "0x7FC00000", "0xFFC00001", "0x7F800001",
                   "0x4F800000", "0xCF000000", "0x477FFF00"};
        // The fixed seed yields the same three extra patterns on every run, so a failure can be
        // repeated.
        std::mt19937 random(0xF1DD);
        for (int i = 0; i < 3; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(random()));
            v.push_back(text);
        }
        return v;
    }();
    return values;
}

const std::vector<std::string>& float_member_constants() {
    // 16777217 is 2^24 + 1, which no single float holds, and -1E-40 is a denormal there, so both
    // test how a constant is rounded.
    static const Texts constants = {"0", "1", "2.5", "-2.9", "0.1", "0.0", "-1E-40", "16777217"};
    return constants;
}

const std::vector<std::string>& float_member_dwords() {
    // 4294967169 lies just past the midpoint between the float 4294967040 and 2^32, so it rounds
    // up to 2^32 when unsigned; read as signed it is -127.
    static const Texts dwords = {"0",          "1",          "65535",      "16777217",
                                 "2147483647", "2147483648", "4294967295", "4294967169"};
    return dwords;
}

const std::vector<std::string>& few_float_member_values() {
    static const Texts values = {"0x80000000", "0x3F800000", "0xC039999A",
                                 "0x4F800000", "0x7F800000", "0x7F800001"};
    return values;
}

const std::vector<std::string>& few_float_member_dwords() {
    static const Texts values = {"1", "16777217", "2147483648", "4294967295"};
    return values;
}

Host_routine library_routine_texts() {
    // The lambda puts the writing off until the routine text is asked for.
    return {"library", {}, [] { write_required_routine_blocks(); }};
}

std::vector<std::string> decimal_patterns(const std::vector<std::string>& hex) {
    Texts out;
    // Base 0 lets the 0x prefix choose hexadecimal: 0x3F800000 becomes 1065353216.
    for (const std::string& h : hex) out.push_back(std::to_string(std::stoull(h, nullptr, 0)));
    return out;
}

// Fills the title, operands, places, values and destination of a grid, and the layout that the
// reference needs later. On false both may be half filled, so the caller has to drop them.
bool fp_member_layout(std::string_view name, const Member_setup& s, const Fp_slot_values& values,
                      Member_grid& grid, Fp_member_layout& layout) {
    const Member_kinds k = kinds_of(name);
    layout.kinds = k;
    layout.same = s.same;
    layout.in_place = s.in_place;
    const std::string slot_kinds[2] = {k.left, k.right};
    const Where wheres[2] = {s.left, s.right};
    // One operand can serve as both only if the two kinds agree, and a constant cannot stand for a
    // shared operand.
    if (s.same && (k.left != k.right || k.left == "NM")) return false;
    // In place means that the left operand is also the destination, so its kind must match and it
    // must be storable.
    if (s.in_place && (k.left != k.dest || k.left == "NM")) return false;
    grid.title = std::string(name) + " (" + s.title + ")";
    // With a shared operand only index 0 of the grid and the layout is filled; later reads for the
    // right side must go to index 0 as well.
    const std::size_t slots = s.same ? 1 : 2;
    std::set<int> used_registers;
    for (std::size_t i = 0; i < slots; ++i) {
        const std::string& kind = slot_kinds[i];
        const Where where = wheres[i];
        if (kind == "NM") {
            // A constant has no place, so it is accepted under one placement only and not repeated
            // under the others.
            if (where != Where::ram) return false;
            grid.operands.push_back(Kind::float_constant);
            grid.places.push_back("");
            grid.values.push_back(values(k, i, false));
            continue;
        }
        const bool wide = kind == "DW" || kind == "FL";
        const bool quad = kind == "DB";
        if (where == Where::pointer && (kind == "BI" || kind == "FL" || quad)) return false;
        if (where == Where::word_bit && kind != "BI") return false;
        const bool sign = s.declared_signed;
        switch (where) {
        case Where::ram:
        case Where::far:
        case Where::pointer:
            grid.operands.push_back(kind == "BT"   ? (sign ? Kind::sbyte : Kind::byte)
                                    : kind == "WD" ? (sign ? Kind::sword : Kind::word)
                                    : kind == "BI" ? Kind::bit
                                    : kind == "FL" ? Kind::float32
                                    : quad         ? Kind::float64
                                                   : (sign ? Kind::sdword : Kind::dword));
            grid.places.push_back(where == Where::far       ? "far"
                                  : where == Where::pointer ? "[W3]"
                                                            : "");
            // A declared sign counts only for named variables of integer kind. What is reached
            // through a pointer, or sits in a register, has no declaration and follows the unit's
            // sign instead.
            layout.declared[i] = sign && where != Where::pointer && kind != "BI";
            layout.variable[i] = where != Where::pointer;
            grid.values.push_back(values(k, i, false));
            break;
        case Where::word_bit:
            grid.operands.push_back(Kind::word);
            grid.places.push_back("");
            grid.values.push_back({});
            break;
        case Where::reg:
        case Where::w0:
        case Where::w1: {
            // A double takes W6..W9 or W10..W13 by slot, W0..W3, or W4..W7 for "W1".
            grid.operands.push_back(quad ? Kind::qwreg : wide ? Kind::dwreg : Kind::wreg);
            // Wide operands take two registers and doubles four, starting at the named one: a left
            // dword goes to W6 and W7, a right one to W8 and W9.
            grid.places.push_back(where == Where::reg  ? (quad   ? (i == 0 ? "W6" : "W10")
                                                          : wide ? (i == 0 ? "W6" : "W8")
                                                                 : (i == 0 ? "W2" : "W3"))
                                  : where == Where::w0 ? "W0"
                                  : quad               ? "W4"
                                  : wide               ? "W2"
                                                       : "W1");
            const int first = std::stoi(grid.places.back().substr(1));
            // Refuses operands that overlap. A double at W0 fills W0 to W3, so a dword placed as
            // "W1", which starts at W2, collides with it.
            for (int n = first; n < first + (quad ? 4 : wide ? 2 : 1); ++n)
                if (!used_registers.insert(n).second) return false;
            grid.values.push_back(values(k, i, true));
            break;
        }
        }
        layout.bits[i] = kind == "BI" ? bit_number(i, where) : 0;
    }
    // The destination.
    bool byte_in_register = false;
    const std::string& d = k.dest;
    if (d == "BI" && ((s.in_place && s.left == Where::w0) || (!s.in_place && s.dest == Where::w0)))
        return false;
    if (d == "WR") {
        // This kind leaves its result in the W0 pair and takes no destination argument, so a
        // single destination placement is enough.
        if (s.dest != Where::ram || s.in_place) return false;
        grid.dest = Kind::dwreg;
        grid.dest_place = "W0";
    } else if (s.in_place) {
        // The routines change their registers whole: a byte or bit of a register keeps no
        // other bits.
        if ((d == "BT" || d == "BI") && is_register_kind(grid.operands[0])) return false;
        grid.dest = grid.operands[0];
        grid.dest_place = grid.places[0];
        layout.dest_declared = layout.declared[0];
        // An unsigned variable is remembered apart from an undeclared place, because the reference
        // converts to it as unsigned even in a signed unit.
        layout.dest_unsigned_variable = layout.variable[0] && !layout.declared[0] && d != "BI";
        if (d == "BI") layout.dest_bit = layout.bits[0];
    } else {
        switch (s.dest) {
        case Where::ram:
        case Where::far:
        case Where::pointer:
            if (s.dest == Where::pointer && (d == "BI" || d == "DW" || d == "FL" || d == "DB"))
                return false;
            grid.dest = d == "BT"   ? (s.declared_signed ? Kind::sbyte : Kind::byte)
                        : d == "WD" ? (s.declared_signed ? Kind::sword : Kind::word)
                        : d == "BI" ? Kind::bit
                        : d == "FL" ? Kind::float32
                        : d == "DB" ? Kind::float64
                                    : (s.declared_signed ? Kind::sdword : Kind::dword);
            layout.dest_declared = s.declared_signed && s.dest != Where::pointer && d != "BI";
            layout.dest_unsigned_variable =
                !s.declared_signed && s.dest != Where::pointer && d != "BI";
            grid.dest_place = s.dest == Where::far ? "far" : s.dest == Where::pointer ? "[W3]" : "";
            break;
        case Where::word_bit:
            if (d != "BI") return false;
            grid.dest = Kind::word;
            // Bit 11 lies in the upper byte of the word, so a stored 1 shows up as 0x0800.
            layout.dest_bit = 11;
            break;
        case Where::reg:
        case Where::w0:
        case Where::w1:
            if (s.dest == Where::w1) return false;
            grid.dest = d == "DB" ? Kind::qwreg : d == "DW" || d == "FL" ? Kind::dwreg : Kind::wreg;
            grid.dest_place = s.dest == Where::w0 ? "W0" : "";
            byte_in_register = d == "BT";
            if (d == "BI") {
                layout.bit_in_register = true;
                // A bit result in a register lands in bit 6; the emitted code below shifts it down
                // before the register is read.
                layout.dest_bit = 6;
            }
            break;
        }
    }
    const bool pointer = s.left == Where::pointer || s.right == Where::pointer ||
                         (!s.in_place && s.dest == Where::pointer);
    // The pointer occupies W3, which register operands can also claim, as the right word operand
    // does, so the two are not combined.
    if (pointer)
        for (std::size_t i = 0; i < slots; ++i)
            if (is_register_kind(grid.operands[i])) return false;
    // The grid runs after this function has returned, so the lambda captures copies, with the name
    // held in a string of its own instead of a view.
    const std::string member(name);
    const bool in_place = s.in_place;
    const bool same = s.same;
    const std::string dest_kind = d;
    const std::uint8_t dest_bit = layout.dest_bit;
    const bool bit_in_register = layout.bit_in_register;
    const std::uint8_t bits[2] = {layout.bits[0], layout.bits[1]};
    grid.member = [=](const Texts& t, const std::string& dest) {
        Member_arguments a;
        a.left = t[0];
        a.left_bit = bits[0];
        // With a shared operand the same text and bit number go in on both sides.
        a.right = same ? t[0] : t[1];
        a.right_bit = same ? bits[0] : bits[1];
        if (dest_kind != "WR") a.dest = in_place ? t[0] : dest;
        a.dest_bit = dest_bit;
        call_member(member, with_declared_signs(a));
        // What the harness reads: the byte or the bit of W4 alone, or the operand that was
        // the destination.
        const std::string reg = get_w_register_name(dest);
        // Clears the upper byte, since only the lower one belongs to the result.
        if (byte_in_register) emit_instruction("Ze " + reg + "," + reg);
        if (bit_in_register) {
            // Moves bit 6 down to bit 0 and masks off the rest, so 0x40 reads as 1.
            emit_instruction("Lsr.w " + reg + ",#6," + reg);
            emit_instruction("And.w " + reg + ",#1," + reg);
        }
        // An in-place result sits in the left operand, while the harness reads dest, so it is
        // copied over unless both are the same place.
        if (in_place && dest != t[0]) {
            if (dest_kind == "DB")
                move_double_to_double(t[0], dest);
            else if (dest_kind == "DW" || dest_kind == "FL")
                move_dword_to_dword(t[0], dest);
            else
                move_word_to_word(t[0], dest);
        }
    };
    grid.routines = {library_routine_texts()};
    return true;
}

// Gives the value the harness should read back once the integer has been cut to the destination.
// 300 stored in a byte leaves 44, and an odd integer stored in bit 11 gives 0x0800.
std::int64_t fp_stored_integer(const Fp_member_layout& layout, std::uint64_t integer,
                               const Operands& v) {
    const std::string& d = layout.kinds.dest;
    const std::uint64_t part = d == "BT"   ? 0xFF
                               : d == "WD" ? 0xFFFF
                               : d == "DW" ? 0xFFFFFFFF
                                           : 1ull << layout.dest_bit;
    // The emitted code has already shifted a register bit down to bit 0, so no position is applied
    // here.
    if (d == "BI" && layout.bit_in_register) return static_cast<std::int64_t>(integer & 1);
    const std::uint64_t stored = d == "BI" ? (integer & 1) << layout.dest_bit : integer & part;
    // The rest of an operand that is the destination keeps its value.
    if (layout.in_place) return static_cast<std::int64_t>((v[0].u & ~part) | stored);
    return static_cast<std::int64_t>(stored);
}

// Completes a grid with values and the expected result, and returns false when the placement does
// not fit the member.
bool float_member_grid(std::string_view name, const Member_setup& s, const Float_family& family,
                       Member_grid& grid, Float_values amount) {
    const bool few = amount == Float_values::few;
    // Picks the test values by operand kind. When both operands are constants they share a short
    // list of their own, whatever amount was asked for.
    const auto values = [few](const Member_kinds& k, std::size_t slot, bool in_register) -> Texts {
        const std::string& kind = slot == 0 ? k.left : k.right;
        if (kind == "NM")
            return k.left == "NM" && k.right == "NM" ? Texts{"0", "0.1", "2.5", "-2.9", "1E18"}
                   : few                             ? Texts{"0", "2.5", "-2.9"}
                                                     : float_member_constants();
        if (kind == "DW") return few ? few_float_member_dwords() : float_member_dwords();
        if (kind != "FL") return {};
        // Pairs of floats: every value against the shorter list's.
        const bool float_pair = k.left == "FL" && k.right == "FL";
        const Texts& floats = few                       ? few_float_member_values()
                              : float_pair && slot == 1 ? paired_float_values()
                                                        : float_member_values();
        // Register operands take the float patterns as decimal integers, variables take them in
        // hexadecimal.
        return in_register ? decimal_patterns(floats) : floats;
    };
    Fp_member_layout layout;
    if (!fp_member_layout(name, s, values, grid, layout)) return false;
    const std::string slot_kinds[2] = {layout.kinds.left, layout.kinds.right};
    const bool same = layout.same;
    const bool signed_unit = family.signed_unit;
    const bool as_integers = meets_as_integers(name);
    // Turns one operand into the single that the member computes with: a float is its own pattern,
    // a bit becomes 0 or 1, and an integer is cut to its width and extended before the conversion.
    const auto single_of = [=](std::size_t i, const Value& x) -> std::uint32_t {
        const std::string& kind = slot_kinds[i];
        if (kind == "FL") return static_cast<std::uint32_t>(x.u);
        if (kind == "NM") return bits_of(static_cast<float>(x.f));
        if (kind == "BI")
            return bits_of(static_cast<float>((x.u >> layout.bits[same ? 0 : i]) & 1));
        const int width = kind == "BT" ? 8 : kind == "WD" ? 16 : 32;
        const std::uint64_t u = x.u & ((1ull << width) - 1);
        std::int64_t value = static_cast<std::int64_t>(u);
        const std::size_t slot = same ? 0 : i;
        // Sign extension applies to declared signed operands. In a signed unit it also covers
        // places without a declaration, and every integer operand of a member that meets its
        // operands as integers. The byte 0xFF thus becomes -1.0 or 255.0.
        if (layout.declared[slot] || (signed_unit && (as_integers || !layout.variable[slot])))
            value = (u >> (width - 1)) != 0 ? static_cast<std::int64_t>(u) - (1ll << width)
                                            : static_cast<std::int64_t>(u);
        return bits_of(static_cast<float>(value));
    };
    const std::string member(name);
    const std::string dest_kind = layout.kinds.dest;
    const auto operation = family.operation;
    const auto left_in_w2 = family.left_in_w2(name);
    const auto shortcut = family.shortcut;
    grid.reference = [=](const Operands& v) -> std::int64_t {
        Float_pair p;
        p.left = single_of(0, v[0]);
        p.right = single_of(1, v[same ? 0 : 1]);
        // Only a literal zero sets this mark; a variable that happens to hold zero does not, so
        // the shortcut can tell the two apart.
        p.left_zero_constant = slot_kinds[0] == "NM" && v[0].f == 0;
        p.right_zero_constant = slot_kinds[1] == "NM" && v[same ? 0 : 1].f == 0;
        const std::optional<std::uint32_t> cut = shortcut(member, p);
        // Presence is tested, not the value, because a shortcut may yield +0.0, whose pattern is
        // 0. Without a shortcut the operation runs, with its operands exchanged when left_in_w2
        // holds.
        const std::uint32_t result = cut          ? *cut
                                     : left_in_w2 ? operation(p.right, p.left)
                                                  : operation(p.left, p.right);
        if (dest_kind == "FL") return result;
        if (dest_kind == "WR") return model_fixsfsi(result);
        // The choice matters for NaNs and positive results only, since fixunssfsi passes negative
        // ones to the signed conversion. It shows from 2^31 up: 3E9 fits only the unsigned range.
        // Bits use the unsigned conversion.
        const bool by_sign =
            !layout.dest_unsigned_variable && (signed_unit || layout.dest_declared);
        const std::uint64_t total =
            dest_kind != "BI" && by_sign ? model_fixsfsi(result) : fixunssfsi(result);
        return fp_stored_integer(layout, total, v);
    };
    return true;
}

// Joins the placement groups into one list in a fixed order, which is then the order of the grids.
std::vector<Member_setup> all_member_placements() {
    const Member_placements& p = member_placements();
    std::vector<Member_setup> all;
    for (const auto* group : {&p.registers, &p.w0_and_w1, &p.w0_destination, &p.far, &p.pointer,
                              &p.bit_positions, &p.in_place, &p.with_itself})
        all.insert(all.end(), group->begin(), group->end());
    return all;
}

void run_float_member_grids(const std::vector<std::string_view>& names, const Float_family& family,
                            const std::vector<Member_setup>& setups, Float_values amount) {
    std::vector<Member_grid> grids;
    for (const std::string_view name : names)
        for (const Member_setup& setup : setups) {
            // Each combination starts from an empty grid, because a refused one may already hold
            // operands and values.
            Member_grid grid;
            if (float_member_grid(name, setup, family, grid, amount))
                grids.push_back(std::move(grid));
        }
    run_member_grids(grids);
}
