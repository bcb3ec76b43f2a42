/*
 * Chooses, from where each operand stands, the instructions that leave the zero or borrow state a
 * conditional branch then reads. Where a byte can be named as a file register, the other operand
 * goes into W0 and one instruction combines the two, which is why that byte must not itself be in
 * W0. The remaining pairs go to emit_difference, usually with a plan naming which side is loaded
 * into which W register and in what order. The status flags are the only link between that work
 * and the final branch, so the row's condition has to suit the direction of the subtraction chosen
 * here.
 */
#include "compiler/compare/Compare_equality.h"

#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Compare_difference.h"
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"

namespace {

using S = Difference_side;

bool holds(Compare_operator op, double l, double r) {
    return relation_holds(op, l, r);
}

// Must directly follow the instruction that sets the flags; a load written in between could change
// them.
void branch(const Branch_compare_row& row, const Member_arguments& a) {
    emit_bra_cond(row.condition, a.label);
}

} // namespace

void compare_two_constants(const Branch_compare_row& row, const Member_arguments& a) {
    // Nothing is written when the relation fails, so execution falls through to the next
    // statement.
    if (holds(row.op, read_compare_number(a.left), read_compare_number(a.right)))
        emit_goto(a.label);
}

void bytes_equal(const Branch_compare_row& row, const Member_arguments& a) {
    const Operand_class l = classify_compare_operand(a.left);
    const Operand_class r = classify_compare_operand(a.right);
    // One address is one byte; every indirect operand has the address -1 and may point
    // anywhere.
    if (l.address != -1 && l.address == r.address) {
        // NE of a byte with itself writes nothing. Both cases return before the branch, as no
        // instruction has set flags for it.
        if (row.op == Compare_operator::eq) emit_goto(a.label);
        return;
    }
    // Equality reads either way round: W0 := right and "Cp.b <left>" (EQ), or W0 := left and
    // "Sub.b <right>,WREG" (NE); each member takes the other's form when its own file
    // register operand is indirect or in W0.
    const bool cp_form = has_file_register_form(l) && !reads_register(a.left, 0);
    const bool sub_form = has_file_register_form(r) && !reads_register(a.right, 0);
    // EQ takes Cp whenever the left byte allows it; NE takes it only when the right byte cannot
    // serve Sub.
    if (cp_form && (row.op == Compare_operator::eq || !sub_form)) {
        move_byte_to_byte(a.right, "WREG0");
        emit_cp_f(size_byte, a.left);
    } else if (sub_form) {
        move_byte_to_byte(a.left, "WREG0");
        emit_sub_f_to_wreg(size_byte, a.right, "WREG");
    } else {
        emit_difference(byte_value(a.left), byte_value(a.right));
    }
    branch(row, a);
}

void byte_equals_constant(const Branch_compare_row& row, const Member_arguments& a) {
    const bool eq = row.op == Compare_operator::eq;
    // No value means that no byte can equal the constant: NE jumps unconditionally and EQ writes
    // nothing.
    const std::optional<std::uint32_t> v = equality_constant(a.right, 8);
    if (!v) {
        if (!eq) emit_goto(a.label);
        return;
    }
    const Operand_class l = classify_compare_operand(a.left);
    // Zero is tested first because Cp0 needs no register for the constant, so it also suits a byte
    // held in W0.
    if (*v == 0) {
        emit_cp0_f(size_byte, a.left);
    } else if (eq && *v == 255 && has_file_register_form(l)) {
        // Zero exactly when the byte is 255.
        emit_inc_f_to_wreg(size_byte, a.left, "WREG");
    } else if (has_file_register_form(l) && !reads_register(a.left, 0)) {
        // This overwrites W0, hence the guard above. With the constant 5, W0 becomes 5 and a byte
        // of 5 gives a difference of 0, which sets Z.
        load_byte_constant(decimal_text(*v), "WREG0");
        if (eq)
            emit_sub_f_to_wreg(size_byte, a.left, "WREG");
        else
            emit_cp_f(size_byte, a.left);
    } else {
        emit_difference(byte_value(a.left), constant_value(*v));
    }
    branch(row, a);
}

void byte_minus_bit(const Branch_compare_row& row, const Member_arguments& a) {
    // The bit goes into W1 before the byte goes into W0, because testing a far bit takes W0 for
    // its pointer and would destroy a byte already there.
    emit_difference(byte_value(a.left), bit_value(a.right, a.right_bit), {{S::b, 1}, {S::a, 0}});
    branch(row, a);
}

// The difference is byte minus word even when the word is the left operand, so the row's condition
// must be written for that direction. For word >= byte with word 5 and byte 3, 3 - 5 borrows, and
// the borrow means the relation holds.
void byte_minus_word(const Branch_compare_row& row, const Member_arguments& a) {
    const bool byte_left = row.left == Compare_kind::bt;
    const std::string& byte = byte_left ? a.left : a.right;
    const std::string& word = byte_left ? a.right : a.left;
    const Operand_class w = classify_compare_operand(word);
    std::vector<Difference_load> plan;
    if (w.place == Operand_place::indirect)
        plan = {{S::a, 0}};
    else if (w.place == Operand_place::wreg && w.wreg == 0)
        plan = {{S::a, 1, true}}; // the word is W0 itself
    else if (w.place == Operand_place::wreg)
        plan = {{S::a, 0}};
    else
        plan = {{S::b, 1}, {S::a, 0}};
    emit_difference(byte_value(byte), word_value(word), plan);
    branch(row, a);
}

void constant_equals_bit(const Branch_compare_row& row, const Member_arguments& a) {
    // A bit is 0 or 1: any other constant never equals it.
    const std::int64_t c = read_compare_constant(a.left);
    const bool eq = row.op == Compare_operator::eq;
    if (c == 0 || c == 1) {
        // EQ with 1 and NE with 0 jump on a set bit; EQ with 0 and NE with 1 jump on a clear one.
        // The row's condition is not used.
        const bool jump_when_set = (c == 1) == eq;
        emit_goto_on_bit(jump_when_set ? 1 : 0, a.right, a.right_bit, a.label);
    } else if (!eq) {
        emit_goto(a.label);
    }
}

void constant_equals_word(const Branch_compare_row& row, const Member_arguments& a) {
    const std::optional<std::uint32_t> v = equality_constant(a.left, 16);
    if (!v) {
        if (row.op == Compare_operator::ne) emit_goto(a.label);
        return;
    }
    if (*v == 0) {
        emit_cp0_f(size_word, a.right);
    } else {
        // A constant up to 31 is used as a literal and takes no register. A larger one, such as
        // 1000, goes into W1 beside a register word, or into W0 after a word from memory has gone
        // into W1.
        const bool literal = *v <= 31;
        std::vector<Difference_load> plan;
        if (is_word_register(classify_compare_operand(a.right)))
            plan =
                literal ? std::vector<Difference_load>{} : std::vector<Difference_load>{{S::b, 1}};
        else
            plan = literal ? std::vector<Difference_load>{{S::a, 1}}
                           : std::vector<Difference_load>{{S::a, 1}, {S::b, 0}};
        emit_difference(word_value(a.right), constant_value(*v), plan);
    }
    branch(row, a);
}

void bits_equal(const Branch_compare_row& row, const Member_arguments& a) {
    const Operand_class r = classify_compare_operand(a.right);
    // Both bits must have the same number for one mask to serve, and it must be at most 7 because
    // whole bytes are combined. The right byte may not be in W0, which receives the left one.
    if (a.left_bit == a.right_bit && a.left_bit <= 7 && has_file_register_form(r) &&
        !reads_register(a.right, 0)) {
        // The bytes' exclusive or, masked to the one bit: zero exactly when the bits agree.
        move_byte_to_byte(a.left, "WREG0");
        emit_xor_f_to_wreg(size_byte, a.right, "WREG");
        // Without the mask, differences in the other bits would clear Z. For bit 3 the mask is 8:
        // bytes 12 and 4 give 8, still 8 after masking, so the bits differ.
        emit_and_f_to_wreg(size_byte, "#" + decimal_text(1u << a.left_bit), "W0");
    } else {
        emit_difference(bit_value(a.left, a.left_bit), bit_value(a.right, a.right_bit),
                        {{S::a, 1}, {S::b, 0}});
    }
    branch(row, a);
}

// Subtracts the word from the bit whichever side the bit is on, so a row with the word on the left
// needs the mirrored condition.
void bit_minus_word(const Branch_compare_row& row, const Member_arguments& a) {
    const bool bit_left = row.left == Compare_kind::bi;
    const Compare_value bit =
        bit_left ? bit_value(a.left, a.left_bit) : bit_value(a.right, a.right_bit);
    const Compare_value word = word_value(bit_left ? a.right : a.left);
    emit_difference(bit, word, {{S::b, 1}, {S::a, 0}});
    branch(row, a);
}

void words_equal(const Branch_compare_row& row, const Member_arguments& a) {
    const Compare_value l = word_value(a.left);
    const Compare_value r = word_value(a.right);
    // A register here is any address from 0 to 30; a left indirect operand is loaded.
    const bool l_register = l.where.place == Operand_place::wreg;
    const bool r_register = r.where.place == Operand_place::wreg;
    // Loads only what cannot be used in place: nothing for two registers, one side when the other
    // is a register or the right is indirect, otherwise left into W1 and then right into W0.
    std::vector<Difference_load> plan;
    if (r.where.place == Operand_place::indirect)
        plan =
            l_register ? std::vector<Difference_load>{} : std::vector<Difference_load>{{S::a, 1}};
    else if (l_register && r_register)
        plan = {};
    else if (l_register)
        plan = {{S::b, 1}};
    else if (r_register)
        plan = {{S::a, 1}};
    else
        plan = {{S::a, 1}, {S::b, 0}};
    emit_difference(l, r, plan);
    branch(row, a);
}
