/*
 * Emits the compare and branch for a bit, worth 0 or 1, set against a signed variable or a
 * constant. With a variable, the branch is decided at run time by the flags of bit minus variable.
 * With a constant, both possible outcomes are worked out during compilation, which leaves a plain
 * jump, no code, or a test of the bit.
 */
#include "compiler/compare/Signed_bit_ordering.h"

#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Compare_difference.h"
#include "compiler/compare/Compare_dword.h"
#include "compiler/compare/Signed_compares.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Widenings.h"

#include <cstdint>

namespace {

bool holds(Compare_operator op, std::int64_t l, std::int64_t r) {
    return relation_holds(op, l, r);
}

} // namespace

void signed_bit_against_variable(const Branch_compare_row& row, const Member_arguments& a) {
    const bool bit_left = row.left == Compare_kind::bi;
    const Compare_kind kind = bit_left ? row.right : row.left;
    if (kind == Compare_kind::dw) {
        // The dword into W2:W3 first, the bit into W0:W1: bit minus dword.
        if (bit_left)
            dword_compare::narrow_against_dword(row, a);
        else
            dword_compare::dword_against_narrow(row, a);
        return;
    }
    const Compare_value bit =
        bit_left ? bit_value(a.left, a.left_bit) : bit_value(a.right, a.right_bit);
    const std::string& text = bit_left ? a.right : a.left;
    const Compare_value variable =
        kind == Compare_kind::bt ? signed_byte_value(text) : word_value(text);
    using S = Difference_side;
    // The load list fills W1 with the variable and then W0 with the bit; the argument order makes
    // the bit the minuend, as row.condition expects.
    emit_difference(bit, variable, {{S::b, 1}, {S::a, 0}});
    emit_bra_cond(row.condition, a.label);
}

void signed_bit_against_constant(const Branch_compare_row& row, const Member_arguments& a) {
    const bool constant_left = row.left == Compare_kind::nm;
    const std::int64_t c = read_signed_compare_constant(constant_left ? a.left : a.right);
    const std::string& var = constant_left ? a.right : a.left;
    const std::uint8_t bit = constant_left ? a.right_bit : a.left_bit;
    // The constant stays on its own side in both trials because the relation is not symmetric: 1
    // GT bit holds at 0 but not at 1, so it jumps on a clear bit, while bit GE -3 holds at both.
    const bool when_clear = constant_left ? holds(row.op, c, 0) : holds(row.op, 0, c);
    const bool when_set = constant_left ? holds(row.op, c, 1) : holds(row.op, 1, c);
    if (when_clear && when_set) {
        emit_goto(a.label);
    } else if ((when_clear || when_set) &&
               classify_compare_operand(var).place == Operand_place::indirect) {
        // The bit tests take no byte through a pointer: the bit's value is tested in W0.
        move_bit_to_word(var, bit, "WREG0");
        emit_cp0_f(size_word, "WREG0");
        emit_bra_cond(when_set ? cond_nz : cond_z, a.label);
    } else if (when_clear || when_set) {
        emit_goto_on_bit(when_set ? 1 : 0, var, bit, a.label);
    }
}
