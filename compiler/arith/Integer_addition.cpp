#include "compiler/arith/Integer_addition.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/expr/Prefix_generators.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

namespace addition_detail {

void run_addition_row(const Addition_row& row, const Member_arguments& arguments) {
    if (row.shape != nullptr) {
        row.shape(arguments);
        return;
    }
    forward_member(row.forward_to, row.order != Addition_order::as_received, arguments);
}

} // namespace addition_detail

namespace {

using namespace addition_detail;
using Args = Member_arguments;

// ---- Operands ----

std::int32_t address(const std::string& operand) {
    return get_operand_address(operand);
}

// A word in a W register.
bool is_register(const std::string& operand) {
    return register_of(operand) >= 0;
}

// In W0 or its high byte: a load into W0 overwrites it.
bool in_w0(const std::string& operand) {
    return register_of(operand) == 0;
}

std::uint32_t value_of(const std::string& constant) {
    return constant_operand_value(constant);
}

std::string decimal(std::uint32_t value) {
    return std::to_string(value);
}

enum class Width : std::uint8_t { byte, word };

// ---- Pieces of code ----

// W0 := W0 + x, in bytes or words.
void add_into_w0(std::uint8_t size, const std::string& x) {
    const std::string add = std::string("Add") + suffix(size) + " W0,";
    if (is_indirect(x))
        emit_instruction(add + x + ",W0");
    else if (is_w0(x))
        emit_instruction(add + "W0,W0");
    else if (size == size_word ? is_register(x) : is_byte_register(x))
        emit_instruction(add + w(register_of(x)) + ",W0");
    else
        emit_add_f_to_wreg(size, x, "WREG");
}

// The one-instruction forms of the constants 1, 2, -2 and -1 in the operand's width: x plus
// k into W0. False for any other constant.
bool small_step_into_w0(std::uint32_t k, std::uint8_t size, const std::string& x) {
    const std::uint32_t minus_one = size == size_byte ? 0xFF : 0xFFFF;
    if (k == 1)
        unary_into_w0(emit_inc_f_to_wreg, "Inc", size, x);
    else if (k == 2)
        unary_into_w0(emit_inc2_f_to_wreg, "Inc2", size, x);
    else if (k == minus_one - 1)
        unary_into_w0(emit_dec2_f_to_wreg, "Dec2", size, x);
    else if (k == minus_one)
        unary_into_w0(emit_dec_f_to_wreg, "Dec", size, x);
    else
        return false;
    return true;
}

// W0 := x, a byte or a word.
void move_into_w0(Width kind, const std::string& x) {
    if (kind == Width::byte)
        move_byte_to_byte(x, "WREG0");
    else
        move_word_to_word(x, "WREG0");
}

// A byte widened into W<reg> by the policy: unsigned, with its sign when its value holds one
// (is_signed). Only W<reg> changes, and W0 when through_w0 (the shorter load, by the mover).
void widen_byte_into(const std::string& x, bool is_signed, int reg, bool through_w0,
                     const Widening_policy& p) {
    if (reg == 0 || through_w0)
        p.byte_to_word(x, wreg(reg), is_signed);
    else if (p.sign_extends || is_signed)
        load_byte_to_wreg_se(x, wreg(reg));
    else
        load_byte_to_wreg_ze(x, wreg(reg));
}

// W0's low byte := l + r. An operand in W0 is added to where it is, the other one loaded.
void byte_sum_into_w0(const std::string& l, const std::string& r, Width r_kind) {
    if (is_w0(r)) {
        add_into_w0(size_byte, l);
    } else if (in_w0(l)) {
        move_byte_to_byte(l, "WREG0"); // nothing for W0 itself, its high byte down
        add_into_w0(size_byte, r);
    } else {
        move_into_w0(r_kind, r);
        add_into_w0(size_byte, l);
    }
}

// Bit 0 of W<acc> into var.bit. A destination in that register takes a copy first: the
// store would change the bit before it is read.
void store_bit0(int acc, const std::string& var, std::uint8_t bit) {
    if (register_of(var) == acc) {
        const int other = acc == 0 ? 1 : 0;
        emit_instruction("Mov.w " + w(acc) + "," + w(other));
        acc = other;
    }
    move_byte_to_bit(wreg(acc), var, bit);
}

void store_byte_from(int acc, const std::string& dest) {
    move_byte_to_byte(wreg(acc), dest);
}

// What is added to a bit: a byte, a word's low byte (or the word) or a constant.
enum class Source : std::uint8_t { byte, word, constant };

// W<acc> := v + var.bit in the width, and returns acc: W0, or W1 when the bit is far (its
// test goes through W0) or lives in W0. A bit in W0 moves to W1 first when v's load would
// overwrite it.
int value_plus_bit(Source source, const std::string& v, bool v_signed, const std::string& var,
                   std::uint8_t bit, Width width, const Widening_policy& p = zero_extension) {
    std::string tested = var;
    std::uint8_t tested_bit = bit;
    int acc = 0;
    const int bit_register = register_of(var);
    if (bit_register < 0) {
        acc = is_far(var) ? 1 : 0;
    } else if (bit_register == 0) {
        if (source == Source::constant || register_of(v) == 1) {
            acc = 1;
        } else {
            emit_instruction("Mov.w W0,W1");
            tested = wreg(1);
            tested_bit = static_cast<std::uint8_t>((bit + (address(var) % 2 != 0 ? 8 : 0)) & 15);
        }
    }
    const std::string target = wreg(acc);
    switch (source) {
    case Source::constant: {
        const std::uint32_t k = value_of(v);
        if (width == Width::byte)
            emit_instruction("Mov.b #" + decimal(k & 0xFF) + "," + w(acc));
        else
            emit_instruction("Mov.w #" + decimal(k & 0xFFFF) + "," + w(acc));
        break;
    }
    case Source::byte:
        if (width == Width::byte)
            move_byte_to_byte(v, target);
        else
            widen_byte_into(v, v_signed, acc, true, p);
        break;
    case Source::word:
        if (width == Width::byte)
            move_byte_to_byte(v, target);
        else
            move_word_to_word(v, target);
        break;
    }
    emit_skip_if_bit_clear(tested, tested_bit);
    if (width == Width::byte)
        emit_instruction("Add.b #1," + w(acc));
    else
        emit_instruction("Inc.w " + w(acc) + "," + w(acc));
    return acc;
}

// W<acc> := L.Lb + R.Rb as a word (0 to 2), and returns acc. One bit is loaded into acc
// and the other tested into it: acc is W1 when the tested bit is far or lives in W0 (it
// cannot then be in W1). A far bit loaded first would overwrite W0 with its address, so a
// bit in W0 is loaded first and the far one tested.
int bit_count(const Args& a) {
    const bool swap = is_far(a.left) && register_of(a.right) == 0;
    const std::string& first = swap ? a.right : a.left;
    const std::uint8_t first_bit = swap ? a.right_bit : a.left_bit;
    const std::string& tested = swap ? a.left : a.right;
    const std::uint8_t tested_bit = swap ? a.left_bit : a.right_bit;
    const int acc = is_far(tested) || register_of(tested) == 0 ? 1 : 0;
    bit_value_into(first, first_bit, acc);
    emit_skip_if_bit_clear(tested, tested_bit);
    emit_instruction("Inc.w " + w(acc) + "," + w(acc));
    return acc;
}

// ---- Byte plus byte ----

// The members whose sum is a byte: the right operand a byte or a word (only its low byte
// counts).
template <Width r_kind> void byte_sum_to_w0(const Args& a) {
    byte_sum_into_w0(a.left, a.right, r_kind);
}

template <Width r_kind> void byte_sum_to_byte(const Args& a) {
    const std::string& d = a.dest;
    // In place: W0 takes the other operand and is added into the destination.
    if (!in_w0(d) && same_operand(d, a.left)) {
        move_into_w0(r_kind, a.right);
        emit_add_f(size_byte, d);
        return;
    }
    if (!in_w0(d) && same_operand(d, a.right)) {
        move_byte_to_byte(a.left, "WREG0");
        emit_add_f(size_byte, d);
        return;
    }
    byte_sum_into_w0(a.left, a.right, r_kind);
    store_byte_from(0, d);
}

template <Width r_kind> void byte_sum_to_bit(const Args& a) {
    byte_sum_into_w0(a.left, a.right, r_kind);
    store_bit0(0, a.dest, a.dest_bit);
}

// A word sum in W0 (or its two halves in W0 and W1) into D: a register destination takes
// the three-operand add itself.
void store_word_sum(const std::string& a_reg, const std::string& b_reg, const std::string& d) {
    if (is_register(d)) {
        emit_instruction("Add.w " + a_reg + "," + b_reg + "," + w(register_of(d)));
        return;
    }
    emit_instruction("Add.w " + a_reg + "," + b_reg + ",W0");
    move_word_to_word("WREG0", d);
}

void byte_plus_byte_to_word_shape(const Args& a, const Widening_policy& p) {
    if (same_operand(a.left, a.right)) {
        widen_byte_into(a.left, left_operand_signed(a), 0, true, p);
        store_word_sum("W0", "W0", a.dest);
        return;
    }
    // One byte widened into W1, the other into W0; neither load may overwrite the operand
    // still to be read. The W1 load goes first unless the W0 byte lives in W1.
    std::string into_w1 = a.left;
    std::string into_w0 = a.right;
    bool w1_signed = left_operand_signed(a);
    bool w0_signed = right_operand_signed(a);
    if (register_of(into_w0) == 1 && register_of(into_w1) == 0) {
        std::swap(into_w1, into_w0);
        std::swap(w1_signed, w0_signed);
    }
    if (register_of(into_w0) != 1) {
        widen_byte_into(into_w1, w1_signed, 1, !in_w0(into_w0), p);
        widen_byte_into(into_w0, w0_signed, 0, true, p);
    } else {
        widen_byte_into(into_w0, w0_signed, 0, true, p);
        widen_byte_into(into_w1, w1_signed, 1, false, p);
    }
    store_word_sum("W1", "W0", a.dest);
}

// ---- Byte plus constant ----

void byte_plus_constant_to_w0(const Args& a) {
    const std::uint32_t k = value_of(a.right) & 0xFF;
    const std::string& l = a.left;
    if (k == 0) {
        move_byte_to_w0(l);
    } else if (k == 1) {
        unary_into_w0(emit_inc_f_to_wreg, "Inc", size_byte, l);
    } else if (k == 255) {
        unary_into_w0(emit_dec_f_to_wreg, "Dec", size_byte, l);
    } else if (is_w0(l)) {
        emit_instruction("Add.b #" + decimal(k) + ",W0");
    } else {
        emit_w0_mov_byte_literal(decimal(k));
        add_into_w0(size_byte, l);
    }
}

void byte_constant_in_place(const std::string& d, std::uint32_t k) {
    switch (k) {
    case 0:
        return;
    case 1:
        emit_inc_f(size_byte, d);
        return;
    case 2:
        emit_inc2_f(size_byte, d);
        return;
    case 254:
        emit_dec2_f(size_byte, d);
        return;
    case 255:
        emit_dec_f(size_byte, d);
        return;
    default:
        break;
    }
    if (is_byte_register(d)) {
        emit_instruction("Add.b #" + decimal(k) + "," + w(register_of(d)));
    } else {
        emit_w0_mov_byte_literal(decimal(k));
        emit_add_f(size_byte, d);
    }
}

// Also the in-place step of the INC, IJZ and NEXT statements and of the pointer steps:
// the addition is the last instruction that sets the flags.
void byte_plus_constant_to_byte(const Args& a) {
    const std::uint32_t k = value_of(a.right) & 0xFF;
    const std::string& l = a.left;
    const std::string& d = a.dest;
    if (same_operand(d, l)) {
        byte_constant_in_place(d, k);
        return;
    }
    if (k == 0) {
        move_byte_to_byte(l, d);
    } else if (small_step_into_w0(k, size_byte, l)) {
        store_byte_from(0, d);
    } else if (is_byte_register(l) && is_byte_register(d)) {
        const std::string lr = w(register_of(l));
        if (k <= 31) {
            emit_instruction("Add.b " + lr + ",#" + decimal(k) + "," + w(register_of(d)));
        } else {
            const int scratch = register_of(l) == 1 ? 0 : 1;
            load_byte_constant(decimal(k), wreg(scratch));
            emit_instruction("Add.b " + lr + "," + w(scratch) + "," + w(register_of(d)));
        }
    } else {
        move_byte_to_byte(l, "WREG0");
        emit_instruction("Add.b #" + decimal(k) + ",W0");
        store_byte_from(0, d);
    }
}

// Bit 0 of x plus k into var.bit: bit 0 of x, complemented for an odd k.
void low_bit_plus_constant_to_bit(const std::string& x, Width kind, const std::string& k,
                                  const std::string& var, std::uint8_t bit) {
    const bool odd = (value_of(k) & 1) != 0;
    if (prefix_detail::same_bit(x, 0, var, bit)) {
        if (odd) emit_btg_bit(var, bit);
        return;
    }
    if (!odd && !is_indirect(x)) {
        move_byte_to_bit(x, var, bit); // a word's bit 0 is in its low byte
        return;
    }
    move_into_w0(kind, x);
    if (odd) emit_w0_xor_literal("1");
    store_bit0(0, var, bit);
}

void byte_plus_constant_to_bit(const Args& a) {
    low_bit_plus_constant_to_bit(a.left, Width::byte, a.right, a.dest, a.dest_bit);
}

void w0_plus_constant(std::uint32_t k) {
    if (k <= 1023) {
        emit_instruction("Add.w #" + decimal(k) + ",W0");
    } else {
        emit_instruction("Mov.w #" + decimal(k) + ",W1");
        emit_instruction("Add.w W0,W1,W0");
    }
}

// The byte widened straight into D. The signed movers sign-extend into a W register or
// through a pointer whatever the byte's declared type, into RAM only a signed byte: a RAM
// destination takes the word from W0.
void widen_byte_to_word(const std::string& l, bool l_signed, const std::string& d,
                        const Widening_policy& p) {
    if (!p.sign_extends || is_register(d) || is_indirect(d)) {
        p.byte_to_word(l, d, l_signed);
        return;
    }
    p.byte_to_word(l, "WREG0", l_signed);
    move_word_to_word("WREG0", d);
}

void byte_plus_constant_to_word_shape(const Args& a, const Widening_policy& p) {
    const std::uint32_t k = value_of(a.right) & 0xFFFF;
    const std::string& l = a.left;
    const std::string& d = a.dest;
    if (k == 0) {
        widen_byte_to_word(l, left_operand_signed(a), d, p);
        return;
    }
    // The byte first, the constant after it: a load of W1 first would overwrite a byte there.
    widen_byte_into(l, left_operand_signed(a), 0, true, p);
    if (k == 1 || k == 2) {
        const std::string inc = k == 1 ? "Inc.w" : "Inc2.w";
        if (is_register(d)) {
            emit_instruction(inc + " W0," + w(register_of(d)));
            return;
        }
        if (k == 1)
            emit_inc_f(size_word, "WREG0");
        else
            emit_inc2_f(size_word, "WREG0");
    } else if (k <= 31 && is_register(d)) {
        emit_instruction("add.w W0,#" + decimal(k) + "," + w(register_of(d)));
        return;
    } else if (k <= 1023) {
        emit_instruction("Add.w #" + decimal(k) + ",W0");
    } else {
        load_word_constant(decimal(k), "WREG1");
        if (is_register(d)) {
            emit_instruction("add.w W0,W1," + w(register_of(d)));
            return;
        }
        emit_instruction("Add.w W0,W1,W0");
    }
    move_word_to_word("WREG0", d);
}

// ---- Byte or word plus bit ----

template <Source source> void value_plus_bit_to_w0(const Args& a) {
    const int acc =
        value_plus_bit(source, a.left, left_operand_signed(a), a.right, a.right_bit, Width::byte);
    if (acc != 0) store_byte_from(acc, "WREG0");
}

template <Source source> void value_plus_bit_to_byte(const Args& a) {
    const int acc =
        value_plus_bit(source, a.left, left_operand_signed(a), a.right, a.right_bit, Width::byte);
    store_byte_from(acc, a.dest);
}

template <Source source> void value_plus_bit_to_bit(const Args& a) {
    const int acc =
        value_plus_bit(source, a.left, left_operand_signed(a), a.right, a.right_bit, Width::byte);
    store_bit0(acc, a.dest, a.dest_bit);
}

void value_plus_bit_into_word(Source source, const Args& a, const Widening_policy& p) {
    const int acc = value_plus_bit(source, a.left, left_operand_signed(a), a.right, a.right_bit,
                                   Width::word, p);
    move_word_to_word(wreg(acc), a.dest);
}

template <Source source> void value_plus_bit_to_word(const Args& a) {
    value_plus_bit_into_word(source, a, zero_extension);
}

// The members with the bit on the left and the word on the right.
template <void (*shape)(const Args&)> void bit_left(const Args& a) {
    shape(exchanged_operands(a));
}

// A constant and a bit into a bit: an even constant copies the bit, an odd one complements it.
void constant_plus_bit_to_bit(const Args& a) {
    const bool odd = (value_of(a.left) & 1) != 0;
    if (!odd) {
        move_bit_to_bit(a.right, a.right_bit, a.dest, a.dest_bit);
    } else if (prefix_detail::same_bit(a.right, a.right_bit, a.dest, a.dest_bit)) {
        emit_btg_bit(a.dest, a.dest_bit);
    } else {
        const int acc =
            value_plus_bit(Source::constant, a.left, false, a.right, a.right_bit, Width::byte);
        store_bit0(acc, a.dest, a.dest_bit);
    }
}

// Bit plus word into a word. In place the word is incremented when the bit is set; the
// increment is one instruction, so a far destination takes the general form.
void bit_plus_word_to_word(const Args& a) {
    const std::string& d = a.dest;
    if (same_operand(a.right, d) && !is_far(d) && !(is_far(a.left) && in_w0(d))) {
        emit_skip_if_bit_clear(a.left, a.left_bit);
        if (is_register(d))
            emit_instruction("Inc.w " + w(register_of(d)) + "," + w(register_of(d)));
        else
            emit_inc_f(size_word, d);
        return;
    }
    const int acc = value_plus_bit(Source::word, a.right, right_operand_signed(a), a.left,
                                   a.left_bit, Width::word);
    move_word_to_word(wreg(acc), d);
}

// ---- Bit plus bit ----

void bit_plus_bit_to_w0(const Args& a) {
    const int acc = bit_count(a);
    if (acc != 0) emit_instruction("Mov.w W1,W0");
}

void bit_plus_bit_to_byte(const Args& a) {
    store_byte_from(bit_count(a), a.dest);
}

void bit_plus_bit_to_word(const Args& a) {
    move_word_to_word(wreg(bit_count(a)), a.dest);
}

// The sum's bit 0 is the exclusive or: in place the destination is toggled when the other
// bit is set (one instruction after the skip, so not for a far destination).
void bit_plus_bit_to_bit(const Args& a) {
    const std::string& d = a.dest;
    const std::uint8_t db = a.dest_bit;
    for (const bool left_is_dest : {true, false}) {
        const std::string& same = left_is_dest ? a.left : a.right;
        const std::uint8_t same_bit = left_is_dest ? a.left_bit : a.right_bit;
        const std::string& other = left_is_dest ? a.right : a.left;
        const std::uint8_t other_bit = left_is_dest ? a.right_bit : a.left_bit;
        if (!prefix_detail::same_bit(same, same_bit, d, db) || is_far(d) ||
            (is_far(other) && in_w0(d)))
            continue;
        emit_skip_if_bit_clear(other, other_bit);
        emit_btg_bit(d, db);
        return;
    }
    store_bit0(bit_count(a), d, db);
}

// ---- Constant plus constant: folded ----

// The 32-bit sum, wrapped, as signed decimal text.
std::string folded_sum(const Args& a) {
    return std::to_string(static_cast<std::int32_t>(value_of(a.left) + value_of(a.right)));
}

void constants_to_w0(const Args& a) {
    load_byte_constant_to_w0(folded_sum(a));
}

void constants_to_byte(const Args& a) {
    load_byte_constant(folded_sum(a), a.dest);
}

// A bit receives bit 0 of the sum, as at run time: 1 + 1 clears it.
void constants_to_bit(const Args& a) {
    load_bit_constant(decimal((value_of(a.left) + value_of(a.right)) & 1), a.dest, a.dest_bit);
}

void constants_to_word(const Args& a) {
    load_word_constant(folded_sum(a), a.dest);
}

// ---- Constant plus word ----

void constant_plus_word_to_w0(const Args& a) {
    const std::uint32_t k = value_of(a.left) & 0xFF;
    if (k == 1) {
        unary_into_w0(emit_inc_f_to_wreg, "Inc", size_byte, a.right);
    } else if (k == 2) {
        unary_into_w0(emit_inc2_f_to_wreg, "Inc2", size_byte, a.right);
    } else {
        move_word_to_word(a.right, "WREG0");
        emit_instruction("Add.b #" + decimal(k) + ",W0");
    }
}

void constant_plus_word_to_byte(const Args& a) {
    const std::uint32_t k = value_of(a.left) & 0xFF;
    const std::string& r = a.right;
    const std::string& d = a.dest;
    if (small_step_into_w0(k, size_byte, r)) {
        store_byte_from(0, d);
    } else if (k == 0) {
        move_word_to_byte(r, d);
    } else if (is_byte_register(d)) {
        move_word_to_word(r, d);
        emit_instruction("Add.b #" + decimal(k) + "," + w(register_of(d)));
    } else {
        move_word_to_word(r, "WREG0");
        emit_instruction("Add.b #" + decimal(k) + ",W0");
        store_byte_from(0, d);
    }
}

void constant_plus_word_to_bit(const Args& a) {
    low_bit_plus_constant_to_bit(a.right, Width::word, a.left, a.dest, a.dest_bit);
}

void word_constant_in_place(const std::string& d, std::uint32_t k) {
    const std::string reg = is_register(d) ? w(register_of(d)) : std::string();
    if (is_w0(d)) {
        w0_plus_constant(k);
    } else if (!is_far(d) && (k == 1 || k == 2 || k == 0xFFFE)) {
        const char* mnemonic = k == 1 ? "Inc.w" : k == 2 ? "Inc2.w" : "Dec2.w";
        if (!reg.empty())
            emit_instruction(std::string(mnemonic) + " " + reg + "," + reg);
        else if (k == 1)
            emit_inc_f(size_word, d);
        else if (k == 2)
            emit_inc2_f(size_word, d);
        else
            emit_dec2_f(size_word, d);
    } else if (!is_far(d) && k == 0xFFFF && !reg.empty()) {
        // Adding 65535 is a decrement, with the same C, Z, N and OV for the NEXT steps.
        emit_instruction("Dec.w " + reg + "," + reg);
    } else {
        load_word_constant(decimal(k), "WREG0");
        emit_add_f(size_word, d);
    }
}

// Also the in-place step of the INC and NEXT statements and of the pointer steps, which
// branch on the carry that the addition leaves: the stores after it are moves.
void word_plus_constant(const std::string& r, std::uint32_t k, const std::string& d) {
    if (k == 0) {
        move_word_to_word(r, d);
        return;
    }
    if (same_operand(r, d)) {
        word_constant_in_place(d, k);
        return;
    }
    if (is_indirect(r) || is_indirect(d)) {
        move_word_to_word(r, "WREG1");
        load_word_constant(decimal(k), "WREG0");
        emit_instruction("Add.w W0,W1,W0");
        move_word_to_word("WREG0", d);
        return;
    }
    const bool registers = is_register(r) && is_register(d);
    if (registers && (k == 1 || k == 2)) {
        emit_instruction("Add.w " + w(register_of(r)) + ",#" + decimal(k) + "," +
                         w(register_of(d)));
        return;
    }
    if (registers && k == 0xFFFF) {
        emit_instruction("Dec.w " + w(register_of(r)) + "," + w(register_of(d)));
        return;
    }
    if (k == 1 || k == 2 || k == 0xFFFE) {
        small_step_into_w0(k, size_word, r);
    } else if (is_w0(r)) {
        // The constant cannot go into W0 first: W0 holds the word.
        w0_plus_constant(k);
    } else {
        load_word_constant(decimal(k), "WREG0");
        add_into_w0(size_word, r);
    }
    move_word_to_word("WREG0", d);
}

void constant_plus_word_to_word(const Args& a) {
    word_plus_constant(a.right, value_of(a.left) & 0xFFFF, a.dest);
}

// ---- Word plus word ----

void byte_plus_word_to_word_shape(const Args& a, const Widening_policy& p) {
    const std::string& l = a.left;
    const std::string& r = a.right;
    const std::string& d = a.dest;
    if (!is_w0(d) && same_operand(d, r)) {
        widen_byte_into(l, left_operand_signed(a), 0, true, p);
        emit_add_f(size_word, d);
        return;
    }
    if (is_w0(r)) {
        widen_byte_into(l, left_operand_signed(a), 1, false, p);
        store_word_sum("W0", "W1", d);
        return;
    }
    widen_byte_into(l, left_operand_signed(a), 0, true, p);
    if (is_register(r) && is_register(d)) {
        store_word_sum("W0", w(register_of(r)), d);
        return;
    }
    add_into_w0(size_word, r);
    move_word_to_word("WREG0", d);
}

void word_plus_word_to_word(const Args& a) {
    const std::string& l = a.left;
    const std::string& r = a.right;
    const std::string& d = a.dest;
    if (is_register(l) && is_register(r) && is_register(d)) {
        emit_instruction("Add.w " + w(register_of(l)) + "," + w(register_of(r)) + "," +
                         w(register_of(d)));
        return;
    }
    // In place (the NEXT steps pass the loop variable as left operand and destination).
    if (!is_w0(d) && (same_operand(d, r) || same_operand(d, l))) {
        move_word_to_word(same_operand(d, r) ? l : r, "WREG0");
        emit_add_f(size_word, d);
        return;
    }
    if (is_w0(r)) {
        add_into_w0(size_word, l);
    } else if (is_w0(l)) {
        add_into_w0(size_word, r);
    } else {
        move_word_to_word(r, "WREG0");
        add_into_w0(size_word, l);
    }
    move_word_to_word("WREG0", d);
}

} // namespace

namespace addition_detail {

void byte_plus_byte_to_word(const Member_arguments& a, const Widening_policy& p) {
    byte_plus_byte_to_word_shape(a, p);
}

void byte_plus_constant_to_word(const Member_arguments& a, const Widening_policy& p) {
    byte_plus_constant_to_word_shape(a, p);
}

void byte_plus_bit_to_word(const Member_arguments& a, const Widening_policy& p) {
    value_plus_bit_into_word(Source::byte, a, p);
}

void byte_plus_word_to_word(const Member_arguments& a, const Widening_policy& p) {
    byte_plus_word_to_word_shape(a, p);
}

} // namespace addition_detail

namespace {

// ---- The rows ----

using O = Addition_order;

constexpr Addition_row addition_rows[] = {
    {"ADD__BT__BT__WR", byte_sum_to_w0<Width::byte>},
    {"ADD__BT__BT__BT", byte_sum_to_byte<Width::byte>},
    {"ADD__BT__BT__BI", byte_sum_to_bit<Width::byte>},
    {"ADD__BT__BT__WD", widened_with<byte_plus_byte_to_word, zero_extension>},
    {"ADD__BT__NM__WR", byte_plus_constant_to_w0},
    {"ADD__BT__NM__BT", byte_plus_constant_to_byte},
    {"ADD__BT__NM__BI", byte_plus_constant_to_bit},
    {"ADD__BT__NM__WD", widened_with<byte_plus_constant_to_word, zero_extension>},
    {"ADD__BT__BI__WR", value_plus_bit_to_w0<Source::byte>},
    {"ADD__BT__BI__BT", value_plus_bit_to_byte<Source::byte>},
    {"ADD__BT__BI__BI", value_plus_bit_to_bit<Source::byte>},
    {"ADD__BT__BI__WD", widened_with<byte_plus_bit_to_word, zero_extension>},
    {"ADD__BT__WD__WR", byte_sum_to_w0<Width::word>},
    {"ADD__BT__WD__BT", byte_sum_to_byte<Width::word>},
    {"ADD__BT__WD__BI", byte_sum_to_bit<Width::word>},
    {"ADD__BT__WD__WD", widened_with<byte_plus_word_to_word, zero_extension>},
    {"ADD__NM__BT__WR", nullptr, "ADD__BT__NM__WR", O::swapped},
    {"ADD__NM__BT__BT", nullptr, "ADD__BT__NM__BT", O::swapped},
    {"ADD__NM__BT__BI", nullptr, "ADD__BT__NM__BI", O::swapped},
    {"ADD__NM__BT__WD", nullptr, "ADD__BT__NM__WD", O::swapped},
    {"ADD__NM__NM__WR", constants_to_w0},
    {"ADD__NM__NM__BT", constants_to_byte},
    {"ADD__NM__NM__BI", constants_to_bit},
    {"ADD__NM__NM__WD", constants_to_word},
    {"ADD__NM__BI__WR", value_plus_bit_to_w0<Source::constant>},
    {"ADD__NM__BI__BT", value_plus_bit_to_byte<Source::constant>},
    {"ADD__NM__BI__BI", constant_plus_bit_to_bit},
    {"ADD__NM__BI__WD", value_plus_bit_to_word<Source::constant>},
    {"ADD__NM__WD__WR", constant_plus_word_to_w0},
    {"ADD__NM__WD__BT", constant_plus_word_to_byte},
    {"ADD__NM__WD__BI", constant_plus_word_to_bit},
    {"ADD__NM__WD__WD", constant_plus_word_to_word},
    {"ADD__BI__BT__WR", nullptr, "ADD__BT__BI__WR", O::swapped},
    {"ADD__BI__BT__BT", nullptr, "ADD__BT__BI__BT", O::swapped},
    {"ADD__BI__BT__BI", nullptr, "ADD__BT__BI__BI", O::swapped},
    {"ADD__BI__BT__WD", nullptr, "ADD__BT__BI__WD", O::swapped},
    {"ADD__BI__NM__WR", nullptr, "ADD__NM__BI__WR", O::swapped},
    {"ADD__BI__NM__BT", nullptr, "ADD__NM__BI__BT", O::swapped},
    {"ADD__BI__NM__BI", nullptr, "ADD__NM__BI__BI", O::swapped},
    {"ADD__BI__NM__WD", nullptr, "ADD__NM__BI__WD", O::swapped},
    {"ADD__BI__BI__WR", bit_plus_bit_to_w0},
    {"ADD__BI__BI__BT", bit_plus_bit_to_byte},
    {"ADD__BI__BI__BI", bit_plus_bit_to_bit},
    {"ADD__BI__BI__WD", bit_plus_bit_to_word},
    {"ADD__BI__WD__WR", bit_left<value_plus_bit_to_w0<Source::word>>},
    {"ADD__BI__WD__BT", bit_left<value_plus_bit_to_byte<Source::word>>},
    {"ADD__BI__WD__BI", bit_left<value_plus_bit_to_bit<Source::word>>},
    {"ADD__BI__WD__WD", bit_plus_word_to_word},
    {"ADD__WD__BT__WR", nullptr, "ADD__BT__WD__WR", O::swapped},
    {"ADD__WD__BT__BT", nullptr, "ADD__BT__WD__BT", O::swapped},
    {"ADD__WD__BT__BI", nullptr, "ADD__BT__WD__BI", O::swapped},
    {"ADD__WD__BT__WD", nullptr, "ADD__BT__WD__WD", O::swapped},
    {"ADD__WD__NM__WR", nullptr, "ADD__NM__WD__WR", O::swapped},
    {"ADD__WD__NM__BT", nullptr, "ADD__NM__WD__BT", O::swapped},
    {"ADD__WD__NM__BI", nullptr, "ADD__NM__WD__BI", O::swapped},
    {"ADD__WD__NM__WD", nullptr, "ADD__NM__WD__WD", O::swapped},
    {"ADD__WD__BI__WR", nullptr, "ADD__BI__WD__WR", O::swapped},
    {"ADD__WD__BI__BT", nullptr, "ADD__BI__WD__BT", O::swapped},
    {"ADD__WD__BI__BI", nullptr, "ADD__BI__WD__BI", O::swapped},
    {"ADD__WD__BI__WD", nullptr, "ADD__BI__WD__WD", O::swapped},
    {"ADD__WD__WD__WR", nullptr, "ADD__BT__BT__WR"},
    {"ADD__WD__WD__BT", nullptr, "ADD__BT__BT__BT"},
    {"ADD__WD__WD__BI", nullptr, "ADD__BT__BT__BI"},
    {"ADD__WD__WD__WD", word_plus_word_to_word},
};

} // namespace

std::span<const Addition_row> integer_addition_rows() {
    return addition_rows;
}

void register_integer_addition_members() {
    addition_detail::register_addition_rows(addition_rows);
    register_integer_addition_dword_members();
}
