#include "compiler/compare/Signed_compare_values.h"

#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Compare_difference.h"
#include "compiler/compare/Signed_compare_float.h"
#include "compiler/compare/Signed_compares.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/symbols/Operand_resolution.h"

#include <optional>
#include <string>

namespace {

using O = Compare_operator;

void write_result(bool value) {
    load_word_constant(value ? "1" : "0", "WREG0");
}

// One variable on both sides by its address; two operands through pointers never are.
bool same_operand(const Member_arguments& a) {
    const std::int32_t left = get_operand_address(a.left);
    return left != -1 && left == get_operand_address(a.right);
}

// Writes the settled value and returns true when the row's shortcut decides the relation.
bool settled(const Signed_value_row& row, const Member_arguments& a) {
    switch (row.shortcut) {
    case Signed_value_shortcut::none:
        return false;
    case Signed_value_shortcut::same_address:
        if (!same_operand(a)) return false;
        write_result(row.result);
        return true;
    case Signed_value_shortcut::byte_range: {
        const Signed_range range = signed_range_of(read_signed_compare_constant(a.right), 8);
        if (range == Signed_range::inside) return false;
        // Every byte lies below a constant above 127, and none below one under -128.
        const bool always = range == Signed_range::above;
        report_type_overload(always);
        write_result(always);
        return true;
    }
    }
    return false;
}

void branch_and_tail(const Signed_value_row& row, const Member_arguments& a) {
    Member_arguments jump = a;
    jump.label = "1f";
    call_member(row.callee, jump);
    emit_compare_value_tail();
}

// = and <> of a byte with a constant: a constant that fits neither the byte's unsigned nor its
// signed range is never equal; inside them the byte's pattern is compared with the constant's
// low byte (-1 with 255, 200 with a byte holding -56). The zero flag says "equal"; the two
// loads of W0 around the skip keep it.
void byte_against_constant(const Signed_value_row& row, const Member_arguments& a) {
    const bool eq = row.op == O::eq;
    const std::optional<std::uint32_t> k = equality_constant(a.right, 8);
    if (!k) return write_result(!eq);
    if (*k == 0) {
        emit_cp0_f(size_byte, a.left);
    } else {
        move_byte_to_byte(a.left, "WREG0");
        emit_w0_xor_literal(std::to_string(*k));
    }
    write_result(eq);
    emit_skip_if_zero();
    write_result(!eq);
}

// Equality does not mind which pair holds which operand: the integer side is converted into
// W2:W3 first and the float moved into W0:W1. The ordered relations put the right operand into
// W2:W3 first.
void float_routine(const Signed_value_row& row, const Member_arguments& a) {
    signed_compare::call_float_value_routine(row.routine, row.left, row.right, a, row.op == O::eq);
}

// The EQ member leaves the whole word 0 or 1; a byte XOR with 1 turns one into the other.
void eq_and_flip(const Signed_value_row& row, const Member_arguments& a) {
    call_member(row.callee, a);
    emit_w0_xor_literal("1");
}

} // namespace

void run_signed_value_row(const Signed_value_row& row, const Member_arguments& a) {
    emit_compare_value_comment(row.name, row.left, row.right, a);
    if (settled(row, a)) return;
    switch (row.shape) {
    case Signed_value_shape::twin:
        return call_member(row.callee, a);
    case Signed_value_shape::branch_and_tail:
        return branch_and_tail(row, a);
    case Signed_value_shape::exchange:
        return call_member(row.callee, exchanged_arguments(a));
    case Signed_value_shape::byte_constant:
        return byte_against_constant(row, a);
    case Signed_value_shape::float_routine:
        return float_routine(row, a);
    case Signed_value_shape::eq_and_flip:
        return eq_and_flip(row, a);
    }
}
