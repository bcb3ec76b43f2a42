#include "compiler/arith/Double_member_frame.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/arith/Real_member_kinds.h"
#include "compiler/arith/Real_operand_placement.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "platform/Number_text.h"

#include <bit>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace double_frame {

namespace {

using member_operands::is_far;
using member_operands::is_indirect;

// ---- Which W registers a load reads and writes (bit n for Wn) ----

using real_operand::left_of;
using real_operand::Operand;
using real_operand::push;
using real_operand::read_by;
using real_operand::Registers;
using real_operand::report_divide_by_zero;
using real_operand::right_of;
using real_operand::store_zero;

constexpr Registers w0_w3 = 0x0F;
constexpr Registers w4_w7 = 0xF0;

// A double or a constant goes straight into its group; every other kind converts through a
// routine that takes its input in W0 (W0:W1) and leaves the double in W0..W3, keeping W4..W7.
Registers written_by_load(const Operand& x, bool into_w4) {
    const Registers group = into_w4 ? w4_w7 : w0_w3;
    if (x.kind == Kind::db || x.kind == Kind::nm) return group;
    return group | w0_w3;
}

// Where the registers of an operand that waited on the stack come back: a value at W0
// (W0..W3), a pointer's registers from W8 up, clear of the groups.
int relocation_base(const Operand& x) {
    return is_indirect(x.text) ? 8 : 0;
}

// The operand as the placement sees it, going into W4..W7 or W0..W3.
real_operand::Placed placed(const Operand& x, bool into_w4) {
    return {x.text, read_by(x), written_by_load(x, into_w4), relocation_base(x)};
}

void load(const Operand& x, const std::string& group, bool signed_unit) {
    load_double_operand(x.kind, x.text, x.bit, group, signed_unit, x.value_signed);
}

// Both operands into the routine's groups, the W4..W7 operand first where the order or the
// registers ask for it.
void place_operands(const Operand& into_w0, const Operand& into_w4, bool w4_first,
                    bool signed_unit) {
    real_operand::place_pair(
        placed(into_w0, false), placed(into_w4, true), w0_w3, w4_first,
        [&](const std::string& text) {
            load_double_operand(into_w0.kind, text, into_w0.bit, "WREG0", signed_unit,
                                into_w0.value_signed);
        },
        [&] { load(into_w4, "WREG4", signed_unit); });
}

// A destination through a pointer register that the routines change (W0 to W7): the
// pointer waits on the stack during the loads and the call, and comes back in W4 for the
// store.
bool pointer_in_scratch(Kind dest, const std::string& dest_text, int& reg) {
    if (dest == Kind::wr) return false;
    reg = real_operand::scratch_pointer(dest_text, w0_w3 | w4_w7);
    return reg >= 0;
}

// The double in W0..W3 into the destination; with the pointer kept, the result is
// converted in W0 first and the pointer comes back in W4.
void store_from_w0(Kind dest, const Member_arguments& a, bool signed_unit, bool keep_pointer,
                   int pointer) {
    if (!keep_pointer) {
        store_double_result(dest, "WREG0", a.dest, a.dest_bit, signed_unit, dest_operand_signed(a));
        return;
    }
    if (dest != Kind::db) store_double_result(dest, "WREG0", "WREG0", 0, signed_unit, false);
    const int bytes = dest == Kind::db                       ? 8
                      : dest == Kind::fl || dest == Kind::dw ? 4
                      : dest == Kind::wd                     ? 2
                                                             : 1;
    real_operand::store_through_kept_pointer(bytes, a.dest, pointer);
}

// A zero constant's result: the other operand alone, +0.0, or the error.
void zero_shortcut(const Double_row& row, const Double_unit& unit, const Member_kinds& k,
                   const Member_arguments& a, const Operand& other) {
    switch (row.zero) {
    case Zero::pass_other: {
        if (other.kind != Kind::db) {
            if (k.dest != Kind::db)
                throw std::logic_error("zero shortcut of no double: " + std::string(row.name));
            load(other, a.dest, unit.signed_unit);
            return;
        }
        int pointer = -1;
        if (pointer_in_scratch(k.dest, a.dest, pointer) && k.dest != Kind::db) {
            push(pointer);
            move_double_to_double(other.text, "WREG0");
            store_from_w0(k.dest, a, unit.signed_unit, true, pointer);
            return;
        }
        store_double_result(k.dest, other.text, a.dest, a.dest_bit, unit.signed_unit,
                            dest_operand_signed(a));
        return;
    }
    case Zero::store_zero:
        store_zero(k.dest, a.dest, a.dest_bit);
        return;
    case Zero::divide_by_zero:
        report_divide_by_zero();
        return;
    case Zero::none:
        return;
    }
}

void call_shape(const Double_row& row, const Double_unit& unit, const Member_kinds& k,
                const Member_arguments& a) {
    const Operand left = left_of(k, a);
    const Operand right = right_of(k, a);
    if (row.zero != Zero::none) {
        const bool left_constant = k.left == Kind::nm;
        if (is_zero_constant(left_constant ? left.text : right.text)) {
            zero_shortcut(row, unit, k, a, left_constant ? right : left);
            return;
        }
    }
    request_library_routine(unit.routine);
    if (unit.declares_fp_flags) declare_system_variable("_FP_FLAGS");
    int pointer = -1;
    const bool keep_pointer = pointer_in_scratch(k.dest, a.dest, pointer);
    if (keep_pointer) push(pointer);
    const bool left_in_w4 = row.order == Order::left_in_w4;
    const bool w4_first = row.order == Order::right_first || row.order == Order::left_in_w4 ||
                          (row.order == Order::far_test && is_far(left.text));
    place_operands(left_in_w4 ? right : left, left_in_w4 ? left : right, w4_first,
                   unit.signed_unit);
    emit_call(std::string(unit.routine));
    store_from_w0(k.dest, a, unit.signed_unit, keep_pointer, pointer);
}

void intermediate_shape(const Double_row& row, const Double_unit& unit, const Member_kinds& k,
                        const Member_arguments& a) {
    Member_arguments into_w0 = a;
    into_w0.dest = "WREG0";
    into_w0.dest_bit = 0;
    call_member(row.target, into_w0);
    if (row.shape == Shape::float_intermediate) {
        convert_float_to_double("WREG0", a.dest);
        return;
    }
    // W0 holds no sign of its own: the integer result converts by the unit's.
    load_double_operand(real_operand::integer_kind_of_width(row.width), "WREG0", 0, a.dest,
                        real_operand::integer_result_signed(k, a, unit.signed_unit), false);
}

void fold_shape(const Double_row& row, const Double_unit& unit, const Member_arguments& a) {
    if (row.zero == Zero::divide_by_zero && is_zero_constant(a.right)) {
        report_divide_by_zero();
        return;
    }
    fold_double_into(a.left, a.right, unit.fold, a.dest);
}

// The four words of a pattern, highest first into a register group or a variable, lowest
// first through a pointer.
void load_pattern_high_first(std::uint64_t bits, const std::string& dest) {
    const auto word = [bits](int k) { return std::to_string((bits >> (16 * k)) & 0xFFFFu); };
    if (is_indirect(dest)) {
        for (int k = 0; k < 4; ++k) load_word_constant(word(k), dest);
        return;
    }
    for (int k = 3; k >= 0; --k) load_word_constant(word(k), word_part(dest, k));
}

} // namespace

Member_kinds kinds_of_member(const Member_name& name) {
    return real_operand::kinds_of_member(name, "double", true);
}

void load_double_operand(Kind kind, const std::string& text, std::uint8_t bit,
                         const std::string& into, bool signed_unit, bool value_signed) {
    // An integer converts by its own sign: a signed variable or temporary in a unit whose
    // operation has only an unsigned member keeps its value too. Asked of integers only.
    const auto held = [&] { return held_sign(text, value_signed); };
    switch (kind) {
    case Kind::db:
        move_double_to_double(text, into);
        return;
    case Kind::fl:
        convert_float_to_double(text, into);
        return;
    case Kind::nm:
        load_double_constant(text, into);
        return;
    case Kind::bt:
        convert_integer_to_real(Integer_source::byte, text, into, signed_unit, held(), true);
        return;
    case Kind::wd:
        convert_integer_to_real(Integer_source::word, text, into, signed_unit, held(), true);
        return;
    case Kind::dw:
        convert_integer_to_real(Integer_source::dword, text, into, signed_unit, held(), true);
        return;
    case Kind::bi:
        convert_bit_to_double(text, bit, into);
        return;
    case Kind::wr:
        break;
    }
    throw std::logic_error("double operand of no operand kind: " + text);
}

void store_double_result(Kind dest, const std::string& source, const std::string& dest_text,
                         std::uint8_t dest_bit, bool signed_unit, bool dest_signed) {
    switch (dest) {
    case Kind::db:
        move_double_to_double(source, dest_text);
        return;
    case Kind::fl:
        convert_double_to_float(source, dest_text);
        return;
    case Kind::bt:
        if (signed_unit)
            convert_double_to_byte_signed(source, dest_text, dest_signed);
        else
            convert_double_to_byte_by_sign(source, dest_text, dest_signed);
        return;
    case Kind::wd:
        if (signed_unit)
            convert_double_to_word_signed(source, dest_text, dest_signed);
        else
            convert_double_to_word_by_sign(source, dest_text, dest_signed);
        return;
    case Kind::dw:
        if (signed_unit)
            convert_double_to_dword_signed(source, dest_text, dest_signed);
        else
            convert_double_to_dword_by_sign(source, dest_text, dest_signed);
        return;
    case Kind::bi:
        convert_double_to_bit(source, dest_text, dest_bit);
        return;
    case Kind::wr:
        if (signed_unit)
            convert_double_to_byte_signed(source, "WREG0", false);
        else
            convert_double_to_byte_by_sign(source, "WREG0", false);
        return;
    case Kind::nm:
        break;
    }
    throw std::logic_error("double result into a constant: " + dest_text);
}

bool is_zero_constant(const std::string& text) {
    return read_double_prefix(text) == 0.0;
}

void fold_double_into(const std::string& left, const std::string& right, Fold fold,
                      const std::string& dest) {
    const double result = fold(read_double_prefix(left), read_double_prefix(right));
    if (std::isnan(result)) {
        load_pattern_high_first(0x7FFFFFFFFFFFFFFFu, dest);
        return;
    }
    if (std::isfinite(result) && !(result == 0 && std::signbit(result))) {
        // The 15-digit text, unless it reads back as no finite number (1.79769313486232E308
        // rounds up past the largest double): then the value itself, as for -0, whose text
        // "0" would lose the sign.
        const std::string text = format_general_15(static_cast<long double>(result));
        if (std::isfinite(read_double_prefix(text))) {
            load_double_constant_high_first(text, dest);
            return;
        }
    }
    // "INF" would read back as 0: the pattern itself.
    load_pattern_high_first(std::bit_cast<std::uint64_t>(result), dest);
}

void run_double_row(const Double_row& row, const Double_unit& unit, const Member_arguments& args) {
    switch (row.shape) {
    case Shape::swapped:
        member_operands::forward_member(row.target, true, args);
        return;
    case Shape::fold:
        fold_shape(row, unit, args);
        return;
    case Shape::intermediate:
    case Shape::float_intermediate:
        intermediate_shape(row, unit, kinds_of_member(row.name), args);
        return;
    case Shape::call:
        call_shape(row, unit, kinds_of_member(row.name), args);
        return;
    }
}

void register_double_rows(std::span<const Double_row> rows, const Double_unit& unit) {
    register_member_rows(rows, [&unit](const Double_row& row, const Member_arguments& args) {
        run_double_row(row, unit, args);
    });
}

} // namespace double_frame

void register_double_arithmetic_members() {
    register_double_addition_members();
    register_signed_double_addition_members();
    register_double_subtraction_members();
    register_signed_double_subtraction_members();
    register_double_multiply_members();
    register_signed_double_multiply_members();
    register_double_divide_members();
    register_signed_double_divide_members();
    register_double_modulus_members();
    register_signed_double_modulus_members();
}
