#include "compiler/compare/Compare_ordering.h"

#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Compare_difference.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Widenings.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"

namespace {

using S = Difference_side;
using Plan = std::vector<Difference_load>;

void branch(const Branch_compare_row& row, const Member_arguments& a) {
    emit_bra_cond(row.condition, a.label);
}

bool holds(Compare_operator op, std::uint64_t l, std::uint64_t r) {
    return relation_holds(op, l, r);
}

// "Mov.b <f>" moves the byte onto itself for its Z flag. Only the file-register form sets
// the flags: a far byte (moved through a pointer) or an indirect one is tested with Cp0.
void emit_zero_test_of_byte(const std::string& f) {
    const Operand_class k = classify_compare_operand(f);
    if (k.place == Operand_place::wreg || (k.place == Operand_place::ram && !is_far_operand(k)))
        emit_mov_f(size_byte, f);
    else
        emit_cp0_f(size_byte, f);
}

// The word's high byte tested on its own, where it is a near variable with a named high byte.
bool high_byte_test_applies(const std::string& word) {
    const Operand_class k = classify_compare_operand(word);
    return k.place == Operand_place::ram && !is_far_operand(k) &&
           symbol_exists(make_high_byte_name_b(word));
}

// The word minus k with the word where it stands, or loaded: a literal k into W<into> when
// the word is no register, a larger k into W1 beside a register word, or the word into W1
// and k into W0.
void word_minus_constant(const std::string& word, std::uint32_t k, bool literal, int into) {
    const bool reg = is_word_register(classify_compare_operand(word));
    Plan plan;
    if (literal)
        plan = reg ? Plan{} : Plan{{S::a, into}};
    else
        plan = reg ? Plan{{S::b, 1}} : Plan{{S::a, 1}, {S::b, 0}};
    emit_difference(word_value(word), constant_value(k), plan);
}

} // namespace

void bytes_in_order(const Branch_compare_row& row, const Member_arguments& a) {
    const Operand_class l = classify_compare_operand(a.left);
    const Operand_class r = classify_compare_operand(a.right);
    if (l.address != -1 && l.address == r.address) {
        if (row.op == Compare_operator::ge || row.op == Compare_operator::le) emit_goto(a.label);
        return;
    }
    if (has_file_register_form(l) && !reads_register(a.left, 0)) {
        move_byte_to_byte(a.right, "WREG0");
        emit_cp_f(size_byte, a.left);
    } else {
        emit_difference(byte_value(a.left), byte_value(a.right));
    }
    branch(row, a);
}

void byte_against_constant(const Branch_compare_row& row, const Member_arguments& a) {
    const std::uint32_t c = compare_constant_u32(a.right);
    const Operand_class l = classify_compare_operand(a.left);
    const bool fits_file_register_form = has_file_register_form(l) && !reads_register(a.left, 0);
    if (c == 0) {
        emit_cp0_f(size_byte, a.left);
    } else if (row.op == Compare_operator::ge) {
        if (c > 255) return;
        if (l.address == 0 && c <= 30) {
            emit_instruction("Cp.b W0,#" + decimal_text(c));
        } else if (l.address == 0) {
            move_byte_to_byte("WREG0", "WREG1");
            emit_instruction("Sub.b #" + decimal_text(c) + ",W1");
        } else if (fits_file_register_form) {
            load_byte_constant(decimal_text(c), "WREG0");
            emit_sub_f_to_wreg(size_byte, a.left, "WREG");
        } else {
            emit_difference(byte_value(a.left), constant_value(c));
        }
    } else {
        if (c >= 255) return;
        if (fits_file_register_form) {
            load_byte_constant(decimal_text(c), "WREG0");
            emit_cp_f(size_byte, a.left);
        } else {
            emit_difference(byte_value(a.left), constant_value(c));
        }
    }
    branch(row, a);
}

void constant_against_byte(const Branch_compare_row& row, const Member_arguments& a) {
    const std::uint32_t c = compare_constant_u32(a.left);
    const Operand_class r = classify_compare_operand(a.right);
    if (row.op == Compare_operator::ge) {
        if (c == 0) {
            emit_cp0_f(size_byte, a.right);
            emit_bra_cond(cond_leu, a.label); // the byte is 0
            return;
        }
        if (c >= 255) {
            emit_goto(a.label);
            return;
        }
        // A borrow from R - (c + 1) is R < c + 1.
        const std::string k = decimal_text(c + 1);
        if (r.address == 0) {
            load_byte_constant(k, "WREG1");
            emit_sub_3op(size_byte, "W0", "W1", "W1");
        } else if (has_file_register_form(r) && !reads_register(a.right, 0)) {
            load_byte_constant(k, "WREG0");
            emit_sub_f_to_wreg(size_byte, a.right, "WREG");
        } else {
            emit_difference(byte_value(a.right), constant_value(c + 1));
        }
        branch(row, a);
        return;
    }
    if (c == 0) return;
    if (c == 1) {
        emit_zero_test_of_byte(a.right);
        emit_bra_cond(cond_z, a.label);
        return;
    }
    if (c > 255) {
        emit_goto(a.label);
        return;
    }
    // R - (c - 1) <= 0. The byte is read before W1 is loaded, so it may be in W1.
    move_byte_to_byte(a.right, "WREG0");
    load_byte_constant(decimal_text(c - 1), "WREG1");
    emit_subr_3op(size_byte, "W1", "W0", "[W15]");
    branch(row, a);
}

void zero_or_forward(const Branch_compare_row& row, const Member_arguments& a) {
    const bool constant_left = row.left == Compare_kind::nm;
    if (compare_constant_u32(constant_left ? a.left : a.right) != 0) {
        call_member(row.forward_to, row.exchanged ? exchanged_arguments(a) : a);
        return;
    }
    const std::string& x = constant_left ? a.right : a.left;
    const Compare_kind x_kind = constant_left ? row.right : row.left;
    const std::uint8_t size = x_kind == Compare_kind::bt ? size_byte : size_word;
    // x <= 0 and 0 < x turn on whether x is 0; 0 <= x always holds and x < 0 never.
    const bool at_zero_only = row.op == Compare_operator::le ? !constant_left : constant_left;
    if (at_zero_only) {
        emit_cp0_f(size, x);
        branch(row, a);
    } else if (row.op == Compare_operator::le) {
        emit_goto(a.label);
    }
}

void byte_at_least_bit(const Branch_compare_row& row, const Member_arguments& a) {
    const Operand_class bit_place = classify_compare_operand(a.right);
    // The bit is tested after the byte went into W0: a far bit's test would take W0 for its
    // pointer, and a bit of W0 would be gone.
    if (is_far_operand(bit_place) || reads_register(a.right, 0)) {
        emit_difference(byte_value(a.left), bit_value(a.right, a.right_bit),
                        {{S::b, 1}, {S::a, 0}});
        emit_bra_cond(cond_geu, a.label);
        return;
    }
    // The carry stays set with the bit clear; with the bit set, adding 255 carries when the
    // byte is at least 1.
    emit_set_carry();
    move_byte_to_byte(a.left, "WREG0");
    emit_skip_if_bit_clear(a.right, a.right_bit);
    emit_w0_add_literal("255");
    branch(row, a);
}

void bit_minus_byte(const Branch_compare_row& row, const Member_arguments& a) {
    emit_difference(bit_value(a.left, a.left_bit), byte_value(a.right), {{S::a, 1}, {S::b, 0}});
    branch(row, a);
}

void bit_above_byte(const Branch_compare_row& row, const Member_arguments& a) {
    const Operand_class r = classify_compare_operand(a.right);
    if (has_file_register_form(r) && !reads_register(a.right, 0)) {
        move_bit_to_w0(a.left, a.left_bit);
        emit_sub_f_to_wreg(size_byte, a.right, "WREG"); // W0 := R - bit
    } else {
        emit_difference(byte_value(a.right), bit_value(a.left, a.left_bit));
    }
    branch(row, a);
}

void byte_minus_loaded_word(const Branch_compare_row& row, const Member_arguments& a) {
    const bool byte_left = row.left == Compare_kind::bt;
    emit_difference(byte_value(byte_left ? a.left : a.right),
                    word_value(byte_left ? a.right : a.left), {{S::b, 1}, {S::a, 0}});
    branch(row, a);
}

void constant_and_bit_in_order(const Branch_compare_row& row, const Member_arguments& a) {
    const bool constant_left = row.left == Compare_kind::nm;
    const std::uint64_t c = compare_constant_u32(constant_left ? a.left : a.right);
    const std::string& var = constant_left ? a.right : a.left;
    const std::uint8_t bit = constant_left ? a.right_bit : a.left_bit;
    // The relation for a clear and for a set bit.
    const bool when_clear = constant_left ? holds(row.op, c, 0) : holds(row.op, 0, c);
    const bool when_set = constant_left ? holds(row.op, c, 1) : holds(row.op, 1, c);
    if (when_clear && when_set)
        emit_goto(a.label);
    else if (when_clear || when_set)
        emit_goto_on_bit(when_set ? 1 : 0, var, bit, a.label);
}

void constant_and_word_in_order(const Branch_compare_row& row, const Member_arguments& a) {
    const bool constant_left = row.left == Compare_kind::nm;
    const std::uint32_t c = compare_constant_u32(constant_left ? a.left : a.right);
    const std::string& word = constant_left ? a.right : a.left;
    const bool ge = row.op == Compare_operator::ge;
    if (constant_left) {
        // c >= R as R <= c, c > R as R <= c - 1.
        if (c == 0) {
            if (ge) {
                emit_cp0_f(size_word, word);
                branch(row, a);
            }
            return;
        }
        if (c > 65535 || (ge && c == 65535)) {
            emit_goto(a.label);
            return;
        }
        word_minus_constant(word, ge ? c : c - 1, c <= 31, 1);
        branch(row, a);
        return;
    }
    // L >= c as L > c - 1.
    if (c == 0) {
        if (ge) {
            emit_goto(a.label);
        } else {
            emit_cp0_f(size_word, word);
            branch(row, a);
        }
        return;
    }
    if (c > 65535 || (!ge && c == 65535)) return;
    if (c == (ge ? 256u : 255u) && high_byte_test_applies(word)) {
        emit_mov_f(size_byte, make_high_byte_name_b(word));
        emit_bra_cond(cond_nz, a.label);
        return;
    }
    word_minus_constant(word, ge ? c - 1 : c, c <= 31, ge ? 0 : 1);
    branch(row, a);
}

void bits_by_jumps(const Branch_compare_row& row, const Member_arguments& a) {
    // Either jump makes the relation hold, so their order is free: a far bit's test takes W0
    // for its pointer, and goes second when the other bit is one of W0's.
    const bool ge = row.op == Compare_operator::ge;
    const bool right_first =
        is_far_operand(classify_compare_operand(a.left)) && reads_register(a.right, 0);
    if (right_first) emit_goto_on_bit(ge ? 0 : 1, a.right, a.right_bit, a.label);
    emit_goto_on_bit(ge ? 1 : 0, a.left, a.left_bit, a.label);
    if (!right_first) emit_goto_on_bit(ge ? 0 : 1, a.right, a.right_bit, a.label);
}

void bit_minus_bit(const Branch_compare_row& row, const Member_arguments& a) {
    emit_difference(bit_value(a.left, a.left_bit), bit_value(a.right, a.right_bit),
                    {{S::a, 1}, {S::b, 0}});
    branch(row, a);
}

void bit_minus_word_loaded_bit_first(const Branch_compare_row& row, const Member_arguments& a) {
    emit_difference(bit_value(a.left, a.left_bit), word_value(a.right), {{S::a, 1}, {S::b, 0}});
    branch(row, a);
}

void words_in_order(const Branch_compare_row& row, const Member_arguments& a) {
    const Compare_value l = word_value(a.left);
    const Compare_value r = word_value(a.right);
    // LE loads the right word first, but not past a far left word, whose load into W1 goes
    // through W0.
    const bool right_first = row.op == Compare_operator::le && !is_far_operand(l.where);
    emit_difference(l, r, right_first ? Plan{{S::b, 0}, {S::a, 1}} : Plan{{S::a, 1}, {S::b, 0}});
    branch(row, a);
}
