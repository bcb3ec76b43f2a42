// The engine of the AND, OR and XOR members: the operator descriptors, the building blocks
// (the accumulation in W0, the bit gates, the stores of a byte result), the shapes for
// operands in near RAM and in W2 to W15, and a general form for operands and destinations
// anywhere else (the scratch registers W0 and W1, far RAM, behind a pointer).

#include "compiler/arith/Integer_bitwise.h"
#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/arith/Register_plans.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Port_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"

#include <stdexcept>
#include <string>

namespace bitwise_detail {

namespace {

using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::same_operand;
using member_operands::w;
using member_operands::wreg;
using register_plans::Operand;

using To_file = void (*)(std::uint8_t, const std::string&);
using To_wreg = void (*)(std::uint8_t, const std::string&, const std::string&);
using Three_operand = void (*)(std::uint8_t, const std::string&, const std::string&,
                               const std::string&);

// What differs between the three operations.
struct Bitwise_operator {
    Bitwise_operation operation;
    const char* mnemonic;   // "And", "Ior", "Xor"
    To_file f;              // "And.b <f>": f := f op W0
    To_wreg f_to_wreg;      // "And.b <f>,<dest>"
    Three_operand three;    // "And.b <a>,<b>,<c>"
    const char* word_three; // the word three-operand form as the unit writes it
    bool keeps_upper;       // x op 0 is x (OR, XOR); AND gives 0
    bool signed_fold;       // two constants folded into a signed text (AND)
};

const Bitwise_operator and_operator{Bitwise_operation::and_,
                                    "And",
                                    emit_and_f,
                                    emit_and_f_to_wreg,
                                    emit_and_3op,
                                    "And.w",
                                    false,
                                    true};
const Bitwise_operator or_operator{Bitwise_operation::or_, "Ior", emit_ior_f, emit_ior_f_to_wreg,
                                   emit_ior_3op,           "Ior", true,       false};
const Bitwise_operator xor_operator{Bitwise_operation::xor_,
                                    "Xor",
                                    emit_xor_f,
                                    emit_xor_f_to_wreg,
                                    emit_xor_3op,
                                    "Xor",
                                    true,
                                    false};

const Bitwise_operator& operator_of(Bitwise_operation operation) {
    switch (operation) {
    case Bitwise_operation::and_:
        return and_operator;
    case Bitwise_operation::or_:
        return or_operator;
    case Bitwise_operation::xor_:
        break;
    }
    return xor_operator;
}

// One call as a shape sees it: the arguments in the row's order and their kinds.
struct Call {
    const Bitwise_operator& op;
    const Member_arguments& a;
    std::string_view l, r, d;

    bool is(Bitwise_operation o) const { return op.operation == o; }
    std::uint32_t left_value() const { return constant_operand_value(a.left); }
    std::uint32_t right_value() const { return constant_operand_value(a.right); }
};

// ---- Operands ----

// A W register at an even address ("W<n>" in the register forms); -1 otherwise.
int even_register(const std::string& x) {
    const std::int32_t address = get_operand_address(x);
    return static_cast<std::uint32_t>(address) <= 30 && address % 2 == 0 ? address / 2 : -1;
}

bool is_register(const std::string& x) {
    return even_register(x) >= 0;
}

std::string reg(const std::string& x) {
    return w(even_register(x));
}

std::string number(std::uint32_t v) {
    return std::to_string(v);
}

std::string high_byte(const std::string& x) {
    return make_high_byte_name(x);
}

// The high word of a dword operand or destination: the next register for a register pair.
std::string high_word(const std::string& x) {
    return make_dword_part_names_b(x).word1;
}

bool same_bit(const std::string& a, std::uint8_t ab, const std::string& b, std::uint8_t bb) {
    return ab == bb && same_operand(a, b);
}

// The one bit cleared in k (width bits), or -1.
int only_zero_bit(std::uint32_t k, int width) {
    const std::uint32_t all = width == 8 ? 0xFFu : 0xFFFFu;
    const std::uint32_t zeros = ~k & all;
    if (zeros == 0 || (zeros & (zeros - 1)) != 0) return -1;
    int n = 0;
    while ((zeros >> n) != 1) ++n;
    return n;
}

int only_set_bit(std::uint32_t k) {
    if (k == 0 || (k & (k - 1)) != 0) return -1;
    int n = 0;
    while ((k >> n) != 1) ++n;
    return n;
}

// An operand the shapes take where it is: a constant, near RAM or a special function
// register, or a W register from W2 up at an even address. The scratch registers, far RAM,
// pointers and a register's high byte go to the general form.
bool plain_place(std::string_view kind, const std::string& x) {
    if (kind == "NM") return true;
    const std::int32_t address = get_operand_address(x);
    if (is_indirect(x) || is_far_address(address)) return false;
    if (static_cast<std::uint32_t>(address) <= 30) return address % 2 == 0 && address >= 4;
    return true;
}

// A word in W0 with a constant into W0 itself: the unit's own forms, which read W0 only.
bool w0_word_in_place(Bitwise_shape shape, const Call& c) {
    return shape == Bitwise_shape::word_constant_word && even_register(c.a.left) == 0 &&
           even_register(c.a.dest) == 0;
}

bool plain(const Call& c) {
    if (!plain_place(c.l, c.a.left) || !plain_place(c.r, c.a.right)) return false;
    if (c.d == "WR") return true;
    // A byte into W0 comes from the members into the working register, whose high byte
    // counts for nothing.
    if (c.d == "BT" && get_operand_address(c.a.dest) == 0 && !is_indirect(c.a.dest)) return true;
    return plain_place(c.d, c.a.dest);
}

// ---- Building blocks ----

void byte_op_to_w0(const Call& c, const std::string& y) {
    c.op.f_to_wreg(size_byte, y, "WREG");
}

// W0 := X op Y in its low byte.
void accumulate(const Call& c, const std::string& x, const std::string& y) {
    move_byte_to_w0(x);
    byte_op_to_w0(c, y);
}

void w0_literal(const Call& c, std::uint32_t k) {
    if (c.is(Bitwise_operation::and_))
        emit_w0_and_literal(number(k));
    else if (c.is(Bitwise_operation::or_))
        emit_w0_ior_literal(number(k));
    else
        emit_w0_xor_literal(number(k));
}

// AND: W0 becomes 0 when the bit is clear; OR and XOR: bit 0 of W0 set or inverted when the
// bit is set.
void gate(const Call& c, const std::string& b, std::uint8_t bit) {
    if (c.is(Bitwise_operation::and_)) {
        emit_skip_if_bit_set(b, bit);
        emit_w0_clr();
    } else {
        emit_skip_if_bit_clear(b, bit);
        w0_literal(c, 1);
    }
}

void store_byte(const Call& c) {
    move_byte_to_byte("WREG0", c.a.dest);
}

// The byte in W0 zero-extended: a byte result has no sign, whatever the word's type.
void store_word(const Call& c) {
    move_byte_to_word("WREG0", c.a.dest, {false, dest_operand_signed(c.a)});
}

void store_dword(const Call& c) {
    move_byte_to_word("WREG0", c.a.dest, {false, dest_operand_signed(c.a)});
    load_word_constant("0", high_word(c.a.dest));
}

void store_bit0(const Call& c) {
    move_byte_to_bit("WREG0", c.a.dest, c.a.dest_bit);
}

// The destination bit := 1 when the last flag-setting instruction left a non-zero result.
void store_by_zero_flag(const Call& c) {
    emit_skip_if_not_zero();
    emit_clear_bit(c.a.dest, c.a.dest_bit);
    emit_skip_if_zero();
    emit_set_bit(c.a.dest, c.a.dest_bit);
}

// After a gate the zero flag may be an earlier instruction's ("Clr.w W0" sets none): it is
// taken from W0 first.
void store_by_w0(const Call& c) {
    emit_instruction("Cp0.b W0");
    store_by_zero_flag(c);
}

void high_word_zero(const Call& c) {
    load_word_constant("0", high_word(c.a.dest));
}

// A byte operand widened with zeros into a word, whatever its sign. The plain widening
// extends by the byte's sign or by the destination's: only with both unsigned does it zero.
void byte_to_word_zero(const std::string& src, bool src_signed, const std::string& dst,
                       bool dst_signed) {
    if (!src_signed && !dst_signed) {
        move_byte_to_word(src, dst, Move_signs{src_signed, dst_signed});
        return;
    }
    if (is_register(dst)) {
        load_byte_to_wreg_ze(src, dst);
        return;
    }
    load_byte_to_wreg_ze(src, "WREG0");
    move_word_to_word("WREG0", dst);
}

// ---- The general form ----

std::string signed_text(std::uint32_t v) {
    if (v < 0x80000000u) return number(v);
    return "-" + std::to_string(0x100000000ull - v);
}

void load_folded(const Call& c, std::uint32_t v) {
    const std::string text = c.op.signed_fold ? signed_text(v) : number(v);
    const std::string& d = c.a.dest;
    if (c.d == "WR")
        load_byte_constant_to_w0(text);
    else if (c.d == "BT")
        load_byte_constant(text, d);
    else if (c.d == "BI")
        load_bit_constant(number(v & 1u), d, c.a.dest_bit);
    else if (c.d == "WD")
        load_word_constant(text, d);
    else if (!is_indirect(d))
        load_dword_constant(text, d);
    else {
        // The constant loads name a pointer's word twice: the pair goes through W1:W0.
        load_dword_constant(text, "WREG0");
        move_dword_to_dword("WREG0", d);
    }
}

std::uint32_t folded(const Call& c) {
    const std::uint32_t x = c.left_value(), y = c.right_value();
    switch (c.op.operation) {
    case Bitwise_operation::and_:
        return x & y;
    case Bitwise_operation::or_:
        return x | y;
    case Bitwise_operation::xor_:
        break;
    }
    return x ^ y;
}

void fold(const Call& c) {
    load_folded(c, folded(c));
}

// The 16-bit result in W0 into the destination by its kind.
void store_from_w0(const Call& c, const std::string& dest) {
    if (c.d == "BT")
        move_byte_to_byte("WREG0", dest);
    else if (c.d == "BI")
        move_byte_to_bit("WREG0", dest, c.a.dest_bit);
    else if (c.d == "WD")
        move_word_to_word("WREG0", dest);
}

// Both operands loaded into W registers, in an order that keeps each until it is read,
// combined, and the result stored: 16 bits for every destination but a dword, which takes
// the 32-bit values word by word.
void general(const Call& c) {
    if (c.l == "NM" && c.r == "NM") {
        fold(c);
        return;
    }
    const Operand l{c.l, c.a.left, c.a.left_bit, false};
    const Operand r{c.r, c.a.right, c.a.right_bit, false};
    const std::string dest = register_plans::relocated_destination(
        c.a.dest, register_plans::residence(l) | register_plans::residence(r));
    if (c.d == "DW") {
        if (!register_plans::load_two_dwords(l, 0, r, 2) &&
            !register_plans::load_two_dwords(r, 0, l, 2)) {
            // A far operand is read through W0: the other waits in W5:W4 meanwhile.
            if (!register_plans::load_two_dwords(l, 4, r, 2) &&
                !register_plans::load_two_dwords(r, 4, l, 2))
                throw std::logic_error("no order of loads keeps both 32-bit operands");
            move_dword_to_dword("WREG4", "WREG0");
        }
        c.op.three(size_word, "W0", "W2", "W0");
        c.op.three(size_word, "W1", "W3", "W1");
        move_dword_to_dword("WREG0", dest);
        return;
    }
    const auto [lr, rr] = register_plans::load_two_words(l, {0, 1, 2, 3}, 0, r, {0, 1, 2, 3}, 0);
    c.op.three(size_word, w(lr), w(rr), "W0");
    store_from_w0(c, dest);
}

// ---- Byte and word cores ----

// The word three-operand form into W<d> or W0, as the unit writes it ("Ior W1,W0,W4").
void word_three(const Call& c, const std::string& a, const std::string& b, const std::string& t) {
    emit_instruction(std::string(c.op.word_three) + " " + a + "," + b + "," + t);
}

// Byte op byte into a byte, or word op word into a word: the result formed in a register
// (the destination's, or W0 or W1 and a move) by where the three are.
void register_core(const Call& c, std::uint8_t size) {
    const std::string &L = c.a.left, &R = c.a.right, &D = c.a.dest;
    const bool byte = size == size_byte;
    const auto move = byte ? move_byte_to_byte : move_word_to_word;
    const auto combine = [&](const std::string& a, const std::string& b, const std::string& t) {
        // The word forms into W1 keep their size suffix.
        if (byte || t == "W1")
            c.op.three(size, a, b, t);
        else
            word_three(c, a, b, t);
    };
    const bool lr = is_register(L), rr = is_register(R), dr = is_register(D);
    if (lr && rr) {
        combine(reg(L), reg(R), dr ? reg(D) : "W0");
        if (!dr) move("WREG0", D);
    } else if (lr || rr) {
        // The memory operand into W1; a memory destination takes the result from W1, or a
        // byte from W0 unless it is that operand.
        move(lr ? R : L, "WREG1");
        const std::string a = lr ? reg(L) : "W1", b = lr ? "W1" : reg(R);
        const bool from_w1 = !byte || !lr || same_operand(D, R);
        const std::string t = dr ? reg(D) : from_w1 ? "W1" : "W0";
        combine(a, b, t);
        if (!dr) move(from_w1 ? "WREG1" : "WREG0", D);
    } else if (dr) {
        move(R, "WREG1");
        move(L, "WREG0");
        combine("W1", "W0", reg(D));
    } else if (same_operand(D, L)) {
        move(R, "WREG0");
        c.op.f(size, D);
    } else {
        move(R, "WREG0");
        c.op.f_to_wreg(size, L, "WREG");
        move("WREG0", D);
    }
}

// ---- Bytes and words with a byte, word or constant ----

void byte_word_byte(const Call& c) {
    if (same_operand(c.a.dest, c.a.left)) {
        move_byte_to_w0(c.a.right);
        c.op.f(size_byte, c.a.left);
        return;
    }
    accumulate(c, c.a.left, c.a.right);
    store_byte(c);
}

// The word's upper byte is the result's for OR and XOR, 0 for AND.
void byte_word_word(const Call& c) {
    const std::string &R = c.a.right, &D = c.a.dest;
    move_byte_to_w0(c.a.left);
    if (same_operand(D, R)) {
        c.op.f(size_byte, D);
        if (!c.op.keeps_upper) emit_byte_clr(high_byte(D));
        return;
    }
    byte_op_to_w0(c, R);
    if (!c.op.keeps_upper) {
        store_word(c);
        return;
    }
    store_byte(c);
    move_byte_to_byte(high_byte(R), high_byte(D));
}

void word_byte_word(const Call& c) {
    const std::string &L = c.a.left, &R = c.a.right, &D = c.a.dest;
    const bool byte_signed = right_operand_signed(c.a);
    if (same_operand(D, L)) {
        byte_to_word_zero(R, byte_signed, "WREG0", false);
        c.op.f(size_word, D);
        return;
    }
    if (same_operand(D, R)) {
        // The byte is read before the destination that holds it is written.
        byte_to_word_zero(R, byte_signed, "WREG0", false);
        c.op.f_to_wreg(size_word, L, "WREG");
        move_word_to_word("WREG0", D);
        return;
    }
    byte_to_word_zero(R, byte_signed, D, dest_operand_signed(c.a));
    move_word_to_word(L, "WREG0");
    c.op.f(size_word, D);
}

void word_byte_word_w2(const Call& c) {
    if (register_of(c.a.left) == 2) {
        general(c);
        return;
    }
    move_byte_to_wreg_ze_via_w0(c.a.right, "WREG2");
    Member_arguments core = c.a;
    core.right = "WREG2";
    const Call inner{c.op, core, "WD", "WD", "WD"};
    register_core(inner, size_word);
}

// The in-place shortcuts of a destination that is its own left operand: nothing for the
// operation's identity, a bit instruction for a mask of one bit. XOR has none.
bool constant_shortcut(const Call& c, std::uint32_t k, int width) {
    const std::string& D = c.a.dest;
    const std::uint32_t all = width == 8 ? 0xFFu : 0xFFFFu;
    const auto bit_form = [&](int n, bool set) {
        const std::string target = n < 8 ? D : high_byte(D);
        const auto b = static_cast<std::uint8_t>(n < 8 ? n : n - 8);
        if (set)
            emit_set_bit(target, b);
        else
            emit_clear_bit(target, b);
    };
    if (c.is(Bitwise_operation::and_)) {
        if (k == all) return true;
        if (const int n = only_zero_bit(k, width); n >= 0) {
            bit_form(n, false);
            return true;
        }
    } else if (c.is(Bitwise_operation::or_)) {
        if (k == 0) return true;
        if (const int n = only_set_bit(k); n >= 0) {
            bit_form(n, true);
            return true;
        }
    }
    return false;
}

void byte_constant_byte(const Call& c) {
    const std::string &L = c.a.left, &D = c.a.dest;
    const std::uint32_t k = c.right_value() & 0xFF;
    const std::string lit = "#" + number(k);
    if (same_operand(D, L)) {
        if (constant_shortcut(c, k, 8)) return;
        if (is_register(L) && k < 32) {
            c.op.three(size_byte, reg(L), lit, reg(L));
        } else {
            load_byte_constant(number(k), "WREG0");
            c.op.f(size_byte, D);
        }
        return;
    }
    if (c.is(Bitwise_operation::and_) && k == 255) {
        move_byte_to_byte(L, D);
        return;
    }
    const bool dr = is_register(D);
    const std::string t = dr ? reg(D) : "W0";
    if (is_register(L)) {
        if (k < 32) {
            c.op.three(size_byte, reg(L), lit, t);
        } else {
            load_byte_constant(number(k), "WREG1");
            c.op.three(size_byte, reg(L), "W1", t);
        }
    } else if (k < 32) {
        if (dr) {
            move_byte_to_byte(L, "WREG1");
            c.op.three(size_byte, "W1", lit, t);
        } else {
            move_byte_to_byte(L, "WREG0");
            c.op.three(size_byte, "W0", lit, "W0");
        }
    } else {
        load_byte_constant(number(k), "WREG1");
        move_byte_to_byte(L, "WREG0");
        c.op.three(size_byte, "W1", "W0", t);
    }
    if (!dr) store_byte(c);
}

void byte_constant_word(const Call& c) {
    const std::string &L = c.a.left, &D = c.a.dest;
    const std::uint32_t k = c.right_value() & 0xFF;
    if (!is_register(L)) {
        load_byte_constant(number(k), "WREG0");
        byte_op_to_w0(c, L);
        store_word(c);
        return;
    }
    const bool dr = is_register(D);
    const std::string t = dr ? reg(D) : "W0";
    if (k < 32) {
        c.op.three(size_byte, reg(L), "#" + number(k), t);
    } else {
        load_byte_constant(number(k), "WREG1");
        c.op.three(size_byte, reg(L), "W1", t);
    }
    if (dr)
        emit_ze_reg(D, D);
    else
        store_word(c);
}

// A byte AND a constant into a bit: bit 0 of the byte when the constant is odd, else 0.
void byte_constant_bit(const Call& c) {
    const std::uint32_t k = c.right_value();
    if (k == 0) {
        load_bit_constant("0", c.a.dest, c.a.dest_bit);
    } else if (k == 1) {
        move_bit_to_bit(c.a.left, 0, c.a.dest, c.a.dest_bit);
    } else {
        emit_w0_mov_byte_literal(number(k & 1));
        byte_op_to_w0(c, c.a.left);
        store_by_zero_flag(c);
    }
}

void word_constant_word(const Call& c) {
    const std::string &L = c.a.left, &D = c.a.dest;
    const std::uint32_t k = c.right_value() & 0xFFFF;
    const std::string lit = "#" + number(k);
    if (same_operand(D, L)) {
        if (constant_shortcut(c, k, 16)) return;
        if (even_register(L) == 0) {
            // W0 itself: the ten-bit literal form, else the mask in W1.
            if (k <= 1023) {
                const char* form = c.is(Bitwise_operation::and_)  ? "And #"
                                   : c.is(Bitwise_operation::or_) ? "Ior #"
                                                                  : "Xor.w #";
                emit_instruction(form + number(k) + ",W0");
            } else {
                load_word_constant(number(k), "WREG1");
                word_three(c, "W0", "W1", "W0");
            }
        } else if (is_register(L)) {
            if (k < 32) {
                word_three(c, reg(L), lit, reg(L));
            } else {
                load_word_constant(number(k), "WREG0");
                word_three(c, reg(L), "W0", reg(L));
            }
        } else {
            load_word_constant(number(k), "WREG0");
            c.op.f(size_word, D);
        }
        return;
    }
    const bool dr = is_register(D);
    if (is_register(L)) {
        if (k < 32) {
            word_three(c, reg(L), lit, dr ? reg(D) : "W0");
            if (!dr) move_word_to_word("WREG0", D);
        } else {
            load_word_constant(number(k), "WREG1");
            word_three(c, reg(L), "W1", dr ? reg(D) : "W1");
            if (!dr) move_word_to_word("WREG1", D);
        }
        return;
    }
    move_word_to_word(L, "WREG1");
    if (k < 32) {
        word_three(c, "W1", lit, dr ? reg(D) : "W0");
    } else {
        load_word_constant(number(k), "WREG0");
        word_three(c, "W1", "W0", dr ? reg(D) : "W0");
    }
    if (!dr) move_word_to_word("WREG0", D);
}

// A word AND 255 into a byte is the word's low byte; otherwise through W0.
void word_constant_byte(const Call& c) {
    if (c.is(Bitwise_operation::and_) && c.right_value() == 255) {
        move_byte_to_byte(c.a.left, c.a.dest);
        return;
    }
    emit_w0_mov_byte_literal(number(c.right_value() & 0xFF));
    byte_op_to_w0(c, c.a.left);
    store_byte(c);
}

void constant_word_word(const Call& c) {
    const std::string &R = c.a.right, &D = c.a.dest;
    load_word_constant(number(c.left_value() & 0xFFFF), "WREG0");
    move_word_to_word(R, "WREG1");
    if (is_register(D)) {
        word_three(c, "W1", "W0", reg(D));
    } else {
        word_three(c, "W1", "W0", "W1");
        move_word_to_word("WREG1", D);
    }
}

void constant_dword_dword(const Call& c) {
    const std::string &R = c.a.right, &D = c.a.dest;
    const std::uint32_t K = c.left_value();
    const std::uint32_t k16 = K & 0xFFFF, khi = K >> 16;
    const std::string hi_r = make_dword_part_names_a(R).word1;
    const std::string hi_d = high_word(D);
    if (c.is(Bitwise_operation::or_) && same_operand(D, R)) {
        if (K == 0) return;
        if (const int n = only_set_bit(K); n >= 0 && n < 16) {
            if (n < 8)
                emit_set_bit(D, static_cast<std::uint8_t>(n));
            else
                emit_set_bit(high_byte(D), static_cast<std::uint8_t>(n - 8));
            return;
        }
    }
    if (K <= 1023) {
        move_word_to_word(R, "WREG0");
        if (c.is(Bitwise_operation::or_))
            emit_instruction("Ior #" + number(K) + ",W0");
        else
            c.op.f_to_wreg(size_word, "#" + number(K), "W0");
        move_word_to_word("WREG0", D);
    } else {
        move_word_to_word(R, D);
        load_word_constant(number(k16), "WREG0");
        c.op.f(size_word, D);
    }
    if (khi == 0) {
        // AND clears the high word; OR and XOR keep the dword's.
        if (c.op.keeps_upper)
            move_word_to_word(hi_r, hi_d);
        else
            load_word_constant("0", hi_d);
        return;
    }
    move_word_to_word(hi_r, "WREG1");
    if (khi <= 31) {
        if (c.is(Bitwise_operation::and_))
            c.op.three(size_word, "W1", "#" + number(khi), "W1");
        else
            c.op.f_to_wreg(size_word, "#" + number(khi), "W1");
    } else {
        load_word_constant(number(khi), "WREG0");
        c.op.three(size_word, "W0", "W1", "W1");
    }
    move_word_to_word("WREG1", hi_d);
}

void dword_dword_dword(const Call& c) {
    const std::string &L = c.a.left, &R = c.a.right, &D = c.a.dest;
    const std::string hi_d = high_word(D);
    const std::string hi_l = make_dword_part_names_a(L).word1;
    const std::string hi_r = make_dword_part_names_a(R).word1;
    if (same_operand(D, L) || same_operand(D, R)) {
        const bool left = same_operand(D, L);
        move_word_to_word(left ? R : L, "WREG0");
        c.op.f(size_word, D);
        move_word_to_word(left ? hi_r : hi_l, "WREG0");
        c.op.f(size_word, hi_d);
        return;
    }
    move_word_to_word(R, D);
    move_word_to_word(L, "WREG0");
    c.op.f(size_word, D);
    move_word_to_word(hi_r, hi_d);
    move_word_to_word(hi_l, "WREG0");
    c.op.f(size_word, hi_d);
}

// ---- A constant with a byte or word ----

void constant_accumulate(const Call& c) {
    emit_w0_mov_byte_literal(number(c.left_value() & 0xFF));
    byte_op_to_w0(c, c.a.right);
}

void constant_byte(const Call& c) {
    emit_w0_mov_byte_literal(number(c.left_value() & 0xFF));
    if (same_operand(c.a.dest, c.a.right)) {
        c.op.f(size_byte, c.a.dest);
        return;
    }
    byte_op_to_w0(c, c.a.right);
    store_byte(c);
}

void constant_into_byte(const Call& c) {
    constant_accumulate(c);
    store_byte(c);
}

// The upper byte: 0 for AND, the constant's bits 8 to 15 for OR and XOR.
void constant_word(const Call& c) {
    constant_accumulate(c);
    if (!c.op.keeps_upper) {
        store_word(c);
        return;
    }
    store_byte(c);
    load_byte_constant(number((c.left_value() >> 8) & 0xFF), high_byte(c.a.dest));
}

void constant_bit(const Call& c) {
    emit_w0_mov_byte_literal(number(c.left_value() & 1));
    byte_op_to_w0(c, c.a.right);
    store_by_zero_flag(c);
}

// ---- Bits (AND) ----

// W0 := (X & 1) AND B.b.
void byte_bit_value(const Call& c) {
    move_byte_to_w0(c.a.left);
    emit_w0_and_literal("1");
    gate(c, c.a.right, c.a.right_bit);
}

void word_bit_word(const Call& c) {
    const std::string &L = c.a.left, &D = c.a.dest;
    emit_w0_clr();
    emit_skip_if_bit_clear(c.a.right, c.a.right_bit);
    emit_w0_mov_byte_literal("1");
    if (same_operand(D, L)) {
        c.op.f(size_byte, D);
        emit_byte_clr(high_byte(D));
        return;
    }
    byte_op_to_w0(c, L);
    store_word(c);
}

void constant_bit_value(const Call& c) {
    emit_w0_mov_byte_literal(number(c.left_value() & 1));
    gate(c, c.a.right, c.a.right_bit);
}

void constant_bit_bit(const Call& c) {
    // Bit 0 of the constant decides: AND with an even one clears, OR with an odd one sets,
    // the rest copy the bit.
    const bool odd = (c.left_value() & 1) != 0;
    const std::string& D = c.a.dest;
    const std::uint8_t db = c.a.dest_bit;
    if (c.is(Bitwise_operation::and_)) {
        if (odd)
            move_bit_to_bit(c.a.right, c.a.right_bit, D, db);
        else
            emit_clear_bit(D, db);
    } else if (c.is(Bitwise_operation::or_)) {
        if (odd)
            emit_set_bit(D, db);
        else
            move_bit_to_bit(c.a.right, c.a.right_bit, D, db);
    } else if (c.left_value() == 0) {
        move_bit_to_bit(c.a.right, c.a.right_bit, D, db);
    } else {
        emit_w0_clr();
        emit_skip_if_bit_clear(c.a.right, c.a.right_bit);
        emit_w0_mov_byte_literal("1");
        w0_literal(c, c.left_value() & 1);
        store_by_zero_flag(c);
    }
}

void bits_value(const Call& c) {
    emit_w0_mov_byte_literal("1");
    gate(c, c.a.left, c.a.left_bit);
    gate(c, c.a.right, c.a.right_bit);
}

// The left bit's value 0 or 1 in W0 (OR, XOR).
void left_bit_value(const Call& c) {
    emit_w0_clr();
    emit_skip_if_bit_clear(c.a.left, c.a.left_bit);
    emit_w0_mov_byte_literal("1");
}

void bits_bit(const Call& c) {
    const std::string &L = c.a.left, &R = c.a.right, &D = c.a.dest;
    const std::uint8_t lb = c.a.left_bit, rb = c.a.right_bit, db = c.a.dest_bit;
    const bool is_and = c.is(Bitwise_operation::and_);
    const bool is_or = c.is(Bitwise_operation::or_);
    // The destination is one of the operands' bits: the other operand changes it in place.
    const bool into_left = same_bit(D, db, L, lb);
    if (into_left || same_bit(D, db, R, rb)) {
        const std::string& other = into_left ? R : L;
        const std::uint8_t ob = into_left ? rb : lb;
        if (is_and) {
            emit_skip_if_bit_set(other, ob);
            emit_clear_bit(D, db);
        } else {
            emit_skip_if_bit_clear(other, ob);
            if (is_or)
                emit_set_bit(D, db);
            else
                emit_btg_bit(D, db);
        }
        return;
    }
    if (is_port_or_latch_name(D)) {
        // A port or latch bit is written once: the bits are counted into W0.
        emit_w0_clr();
        if (is_and)
            emit_skip_if_bit_set(L, lb);
        else
            emit_skip_if_bit_clear(L, lb);
        emit_w0_add_literal("1");
        if (is_and) {
            emit_skip_if_bit_set(R, rb);
            emit_w0_add_literal("1");
        } else {
            emit_skip_if_bit_clear(R, rb);
            w0_literal(c, 1);
        }
        emit_instruction("Cp0.b W0");
        // AND counts the clear bits: none counted sets the bit.
        emit_skip_if_not_zero();
        if (is_and)
            emit_set_bit(D, db);
        else
            emit_clear_bit(D, db);
        emit_skip_if_zero();
        if (is_and)
            emit_clear_bit(D, db);
        else
            emit_set_bit(D, db);
        return;
    }
    if (is_and) {
        emit_set_bit(D, db);
        emit_skip_if_bit_set(L, lb);
        emit_clear_bit(D, db);
        emit_skip_if_bit_set(R, rb);
        emit_clear_bit(D, db);
        return;
    }
    emit_clear_bit(D, db);
    emit_skip_if_bit_clear(L, lb);
    emit_set_bit(D, db);
    emit_skip_if_bit_clear(R, rb);
    if (is_or)
        emit_set_bit(D, db);
    else
        emit_btg_bit(D, db);
}

// ---- Bits with a byte, word or constant (OR, XOR) ----

void byte_bit_or(const Call& c) {
    move_byte_to_w0(c.a.left);
    gate(c, c.a.right, c.a.right_bit);
}

void byte_bit_byte_or(const Call& c) {
    const std::string &L = c.a.left, &D = c.a.dest;
    if (c.is(Bitwise_operation::or_) && same_operand(D, L)) {
        emit_w0_mov_byte_literal("1");
        emit_skip_if_bit_clear(c.a.right, c.a.right_bit);
        c.op.f(size_byte, D);
        return;
    }
    if (c.is(Bitwise_operation::xor_)) {
        byte_bit_or(c);
        store_byte(c);
        return;
    }
    emit_w0_mov_byte_literal("0");
    emit_skip_if_bit_clear(c.a.right, c.a.right_bit);
    emit_w0_mov_byte_literal("1");
    byte_op_to_w0(c, L);
    emit_byte_mov_from_wreg(D);
}

void masked_bit_bit_or(const Call& c) {
    move_byte_to_w0(c.a.left);
    emit_w0_and_literal("1");
    gate(c, c.a.right, c.a.right_bit);
    store_by_zero_flag(c);
}

void word_bit_word_or(const Call& c) {
    byte_bit_or(c);
    store_byte(c);
    move_byte_to_byte(high_byte(c.a.left), high_byte(c.a.dest));
}

void constant_bit_w0_or(const Call& c) {
    emit_w0_mov_byte_literal(number(c.left_value() & 0xFF));
    gate(c, c.a.right, c.a.right_bit);
}

// A byte or word with a constant into a bit: bit 0 of (byte op constant).
void byte_constant_bit_or(const Call& c,
                          void (*copy)(const std::string&, const std::string&, std::uint8_t)) {
    if (c.right_value() == 0) {
        copy(c.a.left, c.a.dest, c.a.dest_bit);
        return;
    }
    move_byte_to_w0(c.a.left);
    w0_literal(c, c.right_value() & 0xFF);
    store_bit0(c);
}

void constant_word_bit_or(const Call& c) {
    if ((c.left_value() & 1) != 0)
        emit_set_bit(c.a.dest, c.a.dest_bit);
    else
        move_word_to_bit(c.a.right, c.a.dest, c.a.dest_bit);
}

void bits_or(const Call& c) {
    left_bit_value(c);
    gate(c, c.a.right, c.a.right_bit);
}

void bits_word_xor(const Call& c) {
    emit_w0_clr();
    emit_skip_if_bit_clear(c.a.left, c.a.left_bit);
    emit_w0_add_literal("1");
    gate(c, c.a.right, c.a.right_bit);
    store_word(c);
}

void run_shape(const Call& c, Bitwise_shape shape) {
    using S = Bitwise_shape;
    const std::string &L = c.a.left, &R = c.a.right;
    switch (shape) {
    case S::forward:
        break;
    case S::accumulate:
        accumulate(c, L, R);
        return;
    case S::accumulate_byte:
        accumulate(c, L, R);
        store_byte(c);
        return;
    case S::accumulate_bit:
        accumulate(c, L, R);
        store_bit0(c);
        return;
    case S::accumulate_word:
        accumulate(c, L, R);
        store_word(c);
        return;
    case S::byte_core:
        register_core(c, size_byte);
        return;
    case S::word_core:
        register_core(c, size_word);
        return;
    case S::byte_word_byte:
        byte_word_byte(c);
        return;
    case S::byte_word_word:
        byte_word_word(c);
        return;
    case S::word_byte_word:
        word_byte_word(c);
        return;
    case S::word_byte_word_w2:
        word_byte_word_w2(c);
        return;
    case S::byte_constant_byte:
        byte_constant_byte(c);
        return;
    case S::byte_constant_word:
        byte_constant_word(c);
        return;
    case S::byte_constant_bit:
        byte_constant_bit(c);
        return;
    case S::word_constant_word:
        word_constant_word(c);
        return;
    case S::word_constant_byte:
        word_constant_byte(c);
        return;
    case S::constant_word_word:
        constant_word_word(c);
        return;
    case S::constant_dword_dword:
        constant_dword_dword(c);
        return;
    case S::dword_dword_dword:
        dword_dword_dword(c);
        return;
    case S::constants:
        fold(c);
        return;
    case S::constant_accumulate:
        constant_accumulate(c);
        return;
    case S::constant_byte:
        constant_byte(c);
        return;
    case S::constant_into_byte:
        constant_into_byte(c);
        return;
    case S::constant_word:
        constant_word(c);
        return;
    case S::constant_bit:
        constant_bit(c);
        return;
    case S::byte_bit:
        byte_bit_value(c);
        return;
    case S::byte_bit_byte:
        byte_bit_value(c);
        store_byte(c);
        return;
    case S::byte_bit_bit:
        byte_bit_value(c);
        store_by_w0(c);
        return;
    case S::byte_bit_word:
        byte_bit_value(c);
        store_word(c);
        return;
    case S::word_bit_word:
        word_bit_word(c);
        return;
    case S::constant_bit_w0:
        constant_bit_value(c);
        return;
    case S::constant_bit_byte:
        constant_bit_value(c);
        store_byte(c);
        return;
    case S::constant_bit_word:
        constant_bit_value(c);
        store_word(c);
        return;
    case S::constant_bit_bit:
        constant_bit_bit(c);
        return;
    case S::bits:
        bits_value(c);
        return;
    case S::bits_byte:
        bits_value(c);
        store_byte(c);
        return;
    case S::bits_word:
        bits_value(c);
        store_word(c);
        return;
    case S::bits_bit:
        bits_bit(c);
        return;
    case S::byte_bit_or:
        byte_bit_or(c);
        return;
    case S::byte_bit_byte_or:
        byte_bit_byte_or(c);
        return;
    case S::byte_bit_into_byte_or:
        byte_bit_or(c);
        store_byte(c);
        return;
    case S::byte_bit_bit_or:
        byte_bit_or(c);
        store_bit0(c);
        return;
    case S::masked_bit_bit_or:
        masked_bit_bit_or(c);
        return;
    case S::byte_bit_word_or:
        byte_bit_or(c);
        store_word(c);
        return;
    case S::word_bit_word_or:
        word_bit_word_or(c);
        return;
    case S::constant_bit_w0_or:
        constant_bit_w0_or(c);
        return;
    case S::constant_bit_byte_or:
        constant_bit_w0_or(c);
        store_byte(c);
        return;
    case S::constant_bit_word_or:
        constant_bit_w0_or(c);
        store_byte(c);
        load_byte_constant(number((c.left_value() >> 8) & 0xFF), high_byte(c.a.dest));
        return;
    case S::byte_constant_bit_or:
        byte_constant_bit_or(c, move_byte_to_bit);
        return;
    case S::word_constant_bit_or:
        byte_constant_bit_or(c, move_word_to_bit);
        return;
    case S::constant_word_bit_or:
        constant_word_bit_or(c);
        return;
    case S::bits_or:
        bits_or(c);
        return;
    case S::bits_byte_or:
        bits_or(c);
        store_byte(c);
        return;
    case S::bits_word_or:
        bits_or(c);
        store_word(c);
        return;
    case S::bits_word_xor:
        bits_word_xor(c);
        return;
    }
    throw std::logic_error("a bitwise row without a shape");
}

// The high word of the dword destination from one operand: a constant's bits 16 to 31 or a
// dword's high word (OR and XOR with a narrower other operand).
void high_word_of(const Call& c, std::string_view kind, const std::string& x) {
    if (kind == "NM")
        load_word_constant(number(constant_operand_value(x) >> 16), high_word(c.a.dest));
    else
        move_word_to_word(make_dword_part_names_a(x).word1, high_word(c.a.dest));
}

void run_step(const Call& c, Bitwise_step step) {
    switch (step) {
    case Bitwise_step::none:
        return;
    case Bitwise_step::byte_to_dword:
        store_dword(c);
        return;
    case Bitwise_step::high_word_zero:
        high_word_zero(c);
        return;
    case Bitwise_step::high_of_left:
        high_word_of(c, c.l, c.a.left);
        return;
    case Bitwise_step::high_of_right:
        high_word_of(c, c.r, c.a.right);
        return;
    }
}

Member_arguments ordered(const Member_arguments& a, Bitwise_order order) {
    Member_arguments out = order == Bitwise_order::swapped ? exchanged_operands(a) : a;
    if (order == Bitwise_order::into_w0) {
        out.dest = "WREG0";
    }
    return out;
}

} // namespace

void run_bitwise_row(Bitwise_operation operation, const Bitwise_row& row,
                     const Member_arguments& arguments) {
    const Bitwise_operator& op = operator_of(operation);
    const Member_key& key = row.name.key;
    // The general form works in W0 to W3: a byte or bit destination there is kept whole.
    member_operands::keeping_destination_register(
        row.name.key, arguments, 0x0Fu, [&](const Member_arguments& a) {
            const Call own{op, a, kind_abbreviation(key.left), kind_abbreviation(key.right),
                           kind_abbreviation(key.dest)};
            if (!plain(own) && !w0_word_in_place(row.shape, own)) {
                // A forwarder whose step follows would find its operands and destination
                // changed by the member it calls: it runs the general form itself.
                if (row.shape != Bitwise_shape::forward || row.then != Bitwise_step::none) {
                    general(own);
                    return;
                }
            }
            const Member_arguments passed = ordered(a, row.order);
            if (row.shape == Bitwise_shape::forward) {
                call_member(row.forward_to, passed);
            } else {
                const bool swap = row.order == Bitwise_order::swapped;
                const Call c{op, passed, swap ? own.r : own.l, swap ? own.l : own.r, own.d};
                run_shape(c, row.shape);
            }
            run_step(own, row.then);
        });
}

} // namespace bitwise_detail
