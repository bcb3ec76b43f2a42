#include "compiler/compare/Signed_gt_lt_shapes.h"

#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Compare_difference.h"
#include "compiler/compare/Compare_dword.h"
#include "compiler/compare/Signed_compares.h"
#include "compiler/compare/Signed_constant_range.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"

#include <cstdint>
#include <string>

namespace {

using S = Difference_side;

void branch(const Branch_compare_row& row, const Member_arguments& a) {
    emit_bra_cond(row.condition, a.label);
}

std::string decimal(std::uint32_t n) {
    return std::to_string(n);
}

// The magnitude of c as an unsigned number of `bits` bits.
std::uint32_t magnitude(std::int32_t c, int bits) {
    const std::uint32_t m =
        c < 0 ? 0u - static_cast<std::uint32_t>(c) : static_cast<std::uint32_t>(c);
    return bits >= 32 ? m : m & ((1u << bits) - 1u);
}

// c's two's complement pattern of `bits` bits, as the constant loaders' text.
std::string pattern(std::int32_t c, int bits) {
    const std::uint32_t u = static_cast<std::uint32_t>(c);
    return decimal(bits >= 32 ? u : u & ((1u << bits) - 1u));
}

// Loading the left byte into W1 leaves the right byte where it is: the right byte is not W1
// or reached through it, nor W0 or reached through it where the left byte goes through W0
// (a byte that is no working register of its own).
bool left_byte_load_keeps_right(const std::string& left, const std::string& right) {
    const Operand_class l = classify_compare_operand(left);
    const bool through_w0 =
        l.place == Operand_place::ram || (l.place == Operand_place::wreg && l.address % 2 != 0);
    const unsigned right_registers = registers_read(byte_value(right));
    return (right_registers & 2u) == 0 && !(through_w0 && (right_registers & 1u) != 0);
}

// The constant compares' common step: the variable x (a byte or word of `size`) less the
// constant c, with the literal forms up to a magnitude of 31.
void variable_minus_constant(const std::string& x, std::int32_t c, std::uint8_t size) {
    const int bits = size == size_byte ? 8 : 16;
    const std::uint32_t m = magnitude(c, bits);
    const auto move = size == size_byte ? move_byte_to_byte : move_word_to_word;
    if (m < 32) {
        move(x, "WREG0");
        if (c < 0)
            emit_add_3op(size, "W0", "#" + decimal(m), "[W15]");
        else
            emit_sub_3op(size, "W0", "#" + decimal(m), "[W15]");
        return;
    }
    move(x, "WREG1");
    if (size == size_byte)
        load_byte_constant(pattern(c, 8), "WREG0");
    else
        load_word_constant(pattern(c, 16), "WREG0");
    emit_sub_3op(size, "W1", "W0", "[W15]");
}

// The dword x less c: "Sub.w" and "Subb.w" with the literal 0, or with c in W0:W1 and x in
// W2:W3.
void dword_minus_constant(const std::string& x, std::int32_t c) {
    if (c == 0) {
        move_dword_to_dword(x, "WREG0");
        emit_sub_3op(size_word, "W0", "#0", "[W15]");
        emit_subb_3op(size_word, "W1", "#0", "[W15]");
        return;
    }
    move_dword_to_dword(x, "WREG2");
    load_dword_constant(pattern(c, 32), "WREG0");
    emit_sub_3op(size_word, "W2", "W0", "[W15]");
    emit_subb_3op(size_word, "W3", "W1", "[W15]");
}

} // namespace

void signed_bytes_in_order(const Branch_compare_row& row, const Member_arguments& a) {
    if (left_byte_load_keeps_right(a.left, a.right)) {
        move_byte_to_byte(a.left, "WREG1");
        move_byte_to_byte(a.right, "WREG0");
        emit_sub_3op(size_byte, "W1", "W0", "[W15]");
    } else {
        // Both bytes widened with their signs, where they can be loaded without a clash.
        emit_difference(signed_byte_value(a.left), signed_byte_value(a.right));
    }
    branch(row, a);
}

void signed_byte_minus_word(const Branch_compare_row& row, const Member_arguments& a) {
    const bool byte_left = row.left == Compare_kind::bt;
    emit_difference(signed_byte_value(byte_left ? a.left : a.right),
                    word_value(byte_left ? a.right : a.left), {{S::a, 1}, {S::b, 0}});
    branch(row, a);
}

void signed_words_in_order(const Branch_compare_row& row, const Member_arguments& a) {
    emit_difference(word_value(a.left), word_value(a.right), {{S::a, 1}, {S::b, 0}});
    branch(row, a);
}

void signed_dwords_in_order(const Branch_compare_row& row, const Member_arguments& a) {
    const Operand_class l = classify_compare_operand(a.left);
    if (l.place != Operand_place::indirect &&
        l.address == classify_compare_operand(a.right).address) {
        // A dword with itself: the relation is known. (Held in W1:W2, it could not be copied
        // into both scratch pairs: either copy overwrites half of it.)
        if (row.op == Compare_operator::ge || row.op == Compare_operator::le) emit_goto(a.label);
        return;
    }
    dword_compare::dword_against_dword(row, a);
}

void signed_narrow_minus_dword(const Branch_compare_row& row, const Member_arguments& a) {
    using P = dword_compare::Pair_side;
    const P narrow = row.left == Compare_kind::dw ? P::right : P::left;
    dword_compare::compare_pairs_signed(row, a, narrow, 2, narrow);
}

void signed_word_against_constant(const Branch_compare_row& row, const Member_arguments& a) {
    const bool constant_left = row.left == Compare_kind::nm;
    const std::int32_t c = read_signed_compare_constant(constant_left ? a.left : a.right);
    if (settle_outside_signed_range(row.op, constant_left, c, 16, a.label)) return;
    const std::string& x = constant_left ? a.right : a.left;
    if (c == 0)
        emit_cp0_f(size_word, x);
    else
        variable_minus_constant(x, c, size_word);
    branch(row, a);
}

void signed_byte_below_constant(const Branch_compare_row& row, const Member_arguments& a) {
    const std::int32_t c = read_signed_compare_constant(a.right);
    if (settle_outside_signed_range(row.op, false, c, 8, a.label)) return;
    if (c == 0 || c == 1) {
        emit_cp0_f(size_byte, a.left);
        // x < 1 is x <= 0.
        emit_bra_cond(c == 1 ? cond_le : row.condition, a.label);
        return;
    }
    variable_minus_constant(a.left, c, size_byte);
    branch(row, a);
}

void signed_constant_below_byte(const Branch_compare_row& row, const Member_arguments& a) {
    const std::int32_t c = read_signed_compare_constant(a.left);
    if (settle_outside_signed_range(row.op, true, c, 8, a.label)) return;
    const Operand_class k = classify_compare_operand(a.right);
    const bool in_register = is_word_register(k);
    const std::string x = in_register ? wreg_text(k.wreg) : "W0";
    const std::uint32_t m = magnitude(c, 8);
    if (c == 0) {
        emit_cp0_f(size_byte, a.right);
    } else if (m < 32) {
        if (!in_register) move_byte_to_byte(a.right, "WREG0");
        if (c < 0)
            emit_add_3op(size_byte, x, "#" + decimal(m), "[W15]");
        else
            emit_sub_3op(size_byte, x, "#" + decimal(m), "[W15]");
    } else if (in_register && k.wreg == 0) {
        load_byte_constant(pattern(c, 8), "WREG1");
        emit_sub_3op(size_byte, "W0", "W1", "[W15]");
    } else if (in_register) {
        load_byte_constant(pattern(c, 8), "WREG0");
        emit_sub_3op(size_byte, x, "W0", "[W15]");
    } else {
        move_byte_to_byte(a.right, "WREG1");
        load_byte_constant(pattern(c, 8), "WREG0");
        emit_sub_3op(size_byte, "W1", "W0", "[W15]");
    }
    branch(row, a);
}

void signed_constant_above_dword(const Branch_compare_row& row, const Member_arguments& a) {
    const std::int32_t c = read_signed_compare_constant(a.left);
    // c > x is x < c; with c = 1, x <= 0.
    dword_minus_constant(a.right, c == 1 ? 0 : c);
    emit_bra_cond(c == 1 ? cond_le : row.condition, a.label);
}

void signed_dword_above_constant(const Branch_compare_row& row, const Member_arguments& a) {
    dword_minus_constant(a.left, read_signed_compare_constant(a.right));
    branch(row, a);
}
