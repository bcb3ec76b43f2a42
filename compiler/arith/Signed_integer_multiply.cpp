// The signed multiplication members ("SMUL__BT__NM__WD" ...): where a byte or a word factor
// is widened before it is multiplied, or the product fills a dword, they sign-extend and use
// "Mul.SS" (both factors signed) and "Mul.SU" (a signed factor by an unsigned constant or
// bit); where the low byte or word of the product is all the destination holds, they are
// the unsigned members.

#include "compiler/arith/Integer_multiply.h"
#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_signs.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"

#include <array>

namespace {

using namespace multiply_detail;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::same_operand;
using member_operands::w;

using Call = Multiply_call;

// Literals are written as unsigned decimals, so a 16-bit constant with its top bit set appears as
// 65535 and not as -1.
std::string number(std::uint32_t v) {
    return std::to_string(v);
}

// True for a whole working register named directly. W0 to W15 lie at the even addresses 0 to 30,
// so address 6 is W3; the cast turns a negative address into a huge number, which fails the range
// test.
bool word_register(const std::string& operand) {
    const std::int32_t address = get_operand_address(operand);
    return !is_indirect(operand) && static_cast<std::uint32_t>(address) <= 30 && address % 2 == 0;
}

// Stores the 32-bit result that the dword shapes leave in W1:W0, the low word in W0. Each of them
// must have its final value in that pair before it calls this.
void store_pair_w0(const Call& c) {
    move_dword_to_dword("WREG0", c.a.dest);
}

// Both factors are in registers before the multiply, whose result pair W1:W0 then overwrites them.
// Storing W0 alone loses nothing, since the product of two signed bytes fits a word: -128 times
// -128 is 16384.
void byte_by_byte_to_word(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    move_byte_to_word_signed(c.a.left, "WREG1", left_operand_signed(c.a));
    move_byte_to_word_signed(c.a.right, "WREG0", right_operand_signed(c.a));
    emit_instruction("Mul.SS W1,W0,W0");
    move_word_to_word("WREG0", c.a.dest);
}

// W0 := the sign-extended byte times the constant: no multiply for 2.
void signed_byte_times(const std::string& l, bool l_signed, std::uint32_t v) {
    // The callers deal with 0 and 1 first. From here on W0 holds a signed word, and only the low
    // word of the product is of use to them; the multiply forms also overwrite W1 with the high
    // word.
    move_byte_to_word_signed(l, "WREG0", l_signed);
    if (v == 2) {
        emit_instruction("Sl.w W0,W0");
    } else if (v <= 31) {
        // The literal form of the multiply has a five-bit unsigned field, so 31 is the largest
        // factor it can encode.
        emit_instruction("Mul.SU W0,#" + number(v) + ",W0");
    } else {
        // From 32 up the factor needs a register. W2 is free for it, as W0 already holds the
        // widened byte.
        load_word_constant(number(v), "WREG2");
        emit_instruction("Mul.SU W0,W2,W0");
    }
}

// The factors 0 and 1 are done with byte operations on W0, while the others go through
// signed_byte_times and leave a whole word product there.
void byte_by_constant_to_w0(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    const std::uint32_t v = constant_operand_value(c.a.right);
    if (v == 0)
        load_byte_constant("0", "WREG0");
    else if (v == 1)
        move_byte_to_byte(c.a.left, "WREG0");
    else
        signed_byte_times(c.a.left, left_operand_signed(c.a), v);
}

// The byte is widened although only the low byte of the product is kept: -3 times 300 is -900, or
// 0xFC7C, and 0x7C is stored.
void byte_by_constant_to_byte(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    // Dropping the upper half of the constant cannot change the low byte of the product, and it
    // lets more values reach the short cuts: 65537 becomes 1 and is a plain move.
    const std::uint32_t v = constant_operand_value(c.a.right) & 0xFFFF;
    const std::string& l = c.a.left;
    const std::string& d = c.a.dest;
    if (v == 0) {
        load_byte_constant("0", d);
    } else if (v == 1) {
        // Multiplying an operand by 1 in place needs no code.
        if (!same_operand(l, d)) move_byte_to_byte(l, d);
    } else {
        signed_byte_times(l, left_operand_signed(c.a), v);
        store_from_w0("BT", d, 0);
    }
}

// Serves a byte and a bit as the left factor, told apart by c.left. The bit is 0 or 1 and so needs
// no sign, but the byte must be widened before the multiply for the upper half of the word to be
// right.
void small_by_constant_to_word(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    const std::uint32_t v = constant_operand_value(c.a.right) & 0xFFFF;
    const std::string& d = c.a.dest;
    // Widens the left factor into whichever target the branch below chooses, so that the bit and
    // the byte share the rest of the method.
    const auto load = [&](const std::string& to) {
        if (c.left == "BI")
            move_bit_to_word(c.a.left, c.a.left_bit, to);
        else
            move_byte_to_word_signed(c.a.left, to, left_operand_signed(c.a));
    };
    // The left factor is not read for 0, so this test comes before any load.
    if (v == 0) {
        load_word_constant("0", d);
        return;
    }
    // A bit can be widened straight into the destination, without passing through W0 as a byte has
    // to.
    if (v == 1 && c.left == "BI") {
        load(d);
        return;
    }
    load("WREG0");
    // The signed movers sign-extend into RAM only a byte declared signed: through W0 any byte.
    if (v == 1) {
        store_from_w0("WD", d, 0);
        return;
    }
    // As in signed_byte_times, a factor up to 31 is written into the instruction and a larger one
    // is placed in W2 first.
    std::string factor = "#" + number(v);
    if (v > 31) {
        load_word_constant(number(v), "WREG2");
        factor = "W2";
    }
    // A multiply writes two adjacent registers, not one. The destination is therefore named in the
    // instruction only if product_pair accepts it; otherwise the result goes through W0 and is
    // stored as a word.
    const bool direct = product_pair(d);
    emit_instruction("Mul.SU W0," + factor + "," + (direct ? w(register_of(d)) : "W0"));
    if (!direct) store_from_w0("WD", d, 0);
}

// The sign-extended byte times the word: W1:W0 holds the signed 32-bit product.
void byte_by_word(const Call& c) {
    // One shape serves the W0, byte and word destinations: the product is the same for all three,
    // and c.dest tells store_from_w0 how much of it to keep.
    if (!plain_operands(c)) return general_product(c);
    move_byte_to_word_signed(c.a.left, "WREG1", left_operand_signed(c.a));
    move_word_to_word(c.a.right, "WREG0");
    emit_instruction("Mul.SS W1,W0,W0");
    store_from_w0(c.dest, c.a.dest, c.a.dest_bit);
}

// A word times a constant into a word: shifts up to 128, byte moves for 256, else the
// constant in W2 (no literal form).
void word_by_constant_to_word(const Call& c) {
    // This method makes its own operand tests in place of plain_operands, because what it can
    // accept depends on the constant as well as on where the operands lie. All the tests come
    // before the first instruction is written.
    const Member_arguments& a = c.a;
    const std::string& l = a.left;
    const std::string& d = a.dest;
    // The low word of a product depends only on the low words of its factors, so the upper half of
    // the constant can be dropped.
    const std::uint32_t v = constant_operand_value(a.right) & 0xFFFF;
    const bool l_reg = word_register(l);
    // k becomes the shift count for 4, 8, 16, 32, 64 or 128, so 64 gives 6. It stays -1 for every
    // other value; 2 is left out because it has a branch of its own.
    int k = -1;
    for (int n = 2; n <= 7; ++n)
        if (v == (1u << n)) k = n;
    // True for the constants that none of the short cuts below takes, such as 3, 100 or 512.
    const bool uses_w2 = v > 2 && k < 0 && v != 256;
    // The general form takes over when the left operand is neither a register nor in near RAM,
    // when the destination is indirect, when loading the constant into W2 would destroy a left
    // operand held there, or when the byte moves for 256 would have an operand outside near RAM.
    if ((!l_reg && !in_near_ram(l)) || is_indirect(d) ||
        (uses_w2 && l_reg && register_of(l) == 2) ||
        (v == 256 && (!in_near_ram(d) || !in_near_ram(l))))
        return general_product(c);
    if (v == 0) {
        load_word_constant("0", d);
    } else if (v == 1) {
        if (!same_operand(l, d)) move_word_to_word(l, d);
    } else if (v == 2) {
        if (same_operand(l, d)) {
            // In place, one shift of the operand itself is enough and W0 is left alone.
            emit_instruction("Sl.w " + d);
        } else {
            // Naming WREG as the target puts the doubled value in W0 and leaves the left operand
            // unchanged.
            emit_instruction("Sl.w " + l + ",WREG");
            store_from_w0("WD", d, 0);
        }
    } else if (k > 0) {
        // A shift by a literal count works on registers only, so the operand is first brought into
        // W0. Unlike a multiply it writes a single register, which is why word_register and not
        // product_pair decides whether the result goes straight to the destination.
        move_word_to_word(l, "WREG0");
        const bool d_reg = word_register(d);
        emit_instruction("Sl.w W0,#" + std::to_string(k) + "," +
                         (d_reg ? w(register_of(d)) : "W0"));
        if (!d_reg) store_from_w0("WD", d, 0);
    } else if (v == 256) {
        // The low byte moves up one byte and the low byte is cleared.
        const std::string dh = make_high_byte_name(d);
        // The move must come before the clearing, or an operand multiplied in place would lose its
        // low byte: 0x1234 first becomes 0x3434 and then 0x3400, the low word of the product.
        move_byte_to_byte(same_operand(l, d) ? d : l, dh);
        load_byte_constant("0", d);
    } else {
        // A left operand that is already in a register is multiplied where it stands. It cannot be
        // W2, which the next load overwrites, because that case went to the general form above.
        std::string multiplicand = "W0";
        if (l_reg) {
            multiplicand = w(register_of(l));
        } else {
            move_word_to_word(l, "WREG0");
        }
        load_word_constant(number(v), "WREG2");
        // The same choice as in small_by_constant_to_word: the product pair goes directly to the
        // destination if that can hold it, else through W0.
        const bool direct = product_pair(d);
        emit_instruction("Mul.SU " + multiplicand + ",W2," + (direct ? w(register_of(d)) : "W0"));
        if (!direct) store_from_w0("WD", d, 0);
    }
}

// Two signed bytes: their product fits in 16 bits, so its sign fills the high word.
void byte_by_byte_to_dword(const Call& c) {
    // The multiply reads W1 as unsigned, so a negative right byte spoils the high word but not the
    // low one. For 5 times -3 it computes 5 times 65533, which is 0x0004FFF1: the low word 0xFFF1
    // is -15, and the arithmetic shift by 15 replaces the 4 in W1 with 0xFFFF.
    if (!plain_operands(c)) return general_product(c);
    move_byte_to_word_signed(c.a.left, "WREG0", left_operand_signed(c.a));
    move_byte_to_word_signed(c.a.right, "WREG1", right_operand_signed(c.a));
    emit_instruction("Mul.SU W0,W1,W0");
    emit_instruction("Asr.w W0,#15,W1");
    store_pair_w0(c);
}

// The sign-extended byte times a bit: "Mul.SU" leaves the signed product in the pair.
void byte_by_bit_to_dword(const Call& c) {
    // The bit, as 0 or 1, takes the unsigned side of the multiply and the byte the signed side, so
    // both words of the product are right and no sign has to be filled in afterwards.
    if (!plain_operands(c)) return general_product(c);
    move_bit_to_word(c.a.right, c.a.right_bit, "WREG1");
    move_byte_to_word_signed(c.a.left, "WREG0", left_operand_signed(c.a));
    // If the destination is itself a suitable register pair, the multiply fills both of its words
    // and there is nothing left to store.
    if (product_pair(c.a.dest)) {
        emit_instruction("Mul.SU W0,W1," + w(register_of(c.a.dest)));
        return;
    }
    emit_instruction("Mul.SU W0,W1,W0");
    store_pair_w0(c);
}

void byte_by_constant_to_dword(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    // The constant keeps all its 32 bits here, unlike in the shapes with a word destination, since
    // its upper half affects the upper half of a dword product.
    const std::uint32_t v = constant_operand_value(c.a.right);
    const std::string& l = c.a.left;
    const bool l_signed = left_operand_signed(c.a);
    const std::string& d = c.a.dest;
    if (v == 0) {
        load_dword_constant("0", d);
    } else if (v == 1) {
        move_byte_to_dword_signed(l, "WREG0", l_signed);
        store_pair_w0(c);
    } else if (v == 2) {
        // The doubling is a 32-bit shift in two steps: "Sl.w" moves bit 15 of the low word into
        // the carry and "Rlc.w" takes it in as bit 0 of the high word. The low word must come
        // first, with nothing between the two that changes the carry. For -3 the low word 0xFFFD
        // becomes 0xFFFA with the carry set, and the high word stays 0xFFFF, giving -6.
        move_byte_to_dword_signed(l, "WREG0", l_signed);
        // A result of 0 or more is the register for the low word, and the next register takes the
        // high word. A negative result means that the value is shifted within W1:W0 and then
        // stored.
        const int t = shift_pair_target(d);
        if (t >= 0) {
            emit_instruction("Sl.w W0," + w(t));
            emit_instruction("Rlc.w W1," + w(t + 1));
        } else {
            emit_instruction("Sl.w W0,W0");
            emit_instruction("Rlc.w W1,W1");
            store_pair_w0(c);
        }
    } else if (v <= 0xFFFF) {
        // Any constant that fits 16 bits needs one multiply only. It must be on the unsigned side:
        // read as signed, 40000 would count as -25536.
        move_byte_to_word_signed(l, "WREG0", l_signed);
        load_word_constant(number(v), "WREG2");
        emit_instruction("Mul.SU W0,W2,W0");
        store_pair_w0(c);
    } else {
        // A constant with bits above the low word needs a 32-by-32 product, so the byte is widened
        // to the whole pair W3:W2, the constant goes into W1:W0, and the sequence leaves its
        // result in W1:W0.
        move_byte_to_dword_signed(l, "WREG2", l_signed);
        load_dword_constant(c.a.right, "WREG0");
        emit_product_sequence();
        store_pair_w0(c);
    }
}

// Here the constant is the left operand. SMUL__WD__NM__DW reaches this shape by a swapped row, so
// the two orders share the code.
void constant_by_word_to_dword(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    const std::uint32_t v = constant_operand_value(c.a.left);
    const std::string& r = c.a.right;
    const std::string& d = c.a.dest;
    if (v == 0) {
        load_dword_constant("0", d);
    } else if (v == 1) {
        move_word_to_dword_signed(r, "WREG0", right_operand_signed(c.a));
        store_pair_w0(c);
    } else if (v <= 0xFFFF) {
        // The word is loaded without widening, because "Mul.SU" itself reads W0 as signed; the
        // branches for 1 and for large constants have to extend the sign into a second register.
        move_word_to_word(r, "WREG0");
        load_word_constant(number(v), "WREG2");
        emit_instruction("Mul.SU W0,W2,W0");
        store_pair_w0(c);
    } else {
        move_word_to_dword_signed(r, "WREG2", right_operand_signed(c.a));
        load_dword_constant(c.a.left, "WREG0");
        emit_product_sequence();
        store_pair_w0(c);
    }
}

// Both words are signed and the pair holds the whole product, even the largest one: -32768 times
// -32768 is 1073741824.
void word_by_word_to_dword(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    move_word_to_word(c.a.left, "WREG1");
    move_word_to_word(c.a.right, "WREG0");
    emit_instruction("Mul.SS W1,W0,W0");
    store_pair_w0(c);
}

// A bit times a word, or a dword's low word, into a word: the unsigned file-register
// multiply, the sign being outside the word.
void bit_by_file_word(const Call& c) {
    // The file-register multiply leaves its product in W3:W2, so the result is taken from W2 and
    // not from W0. With a factor of 0 or 1 that low word is either 0 or the operand's own low
    // word.
    if (!plain_operands(c)) return general_product(c);
    move_bit_to_word(c.a.left, c.a.left_bit, "WREG0");
    emit_mul_f(0, c.a.right);
    move_word_to_word("WREG2", c.a.dest);
}

// The sign-extended byte, cleared when the bit is clear, into a word.
void byte_by_bit_to_word(const Call& c) {
    // Both SMUL__BT__BI__WD and SMUL__BI__BT__WD use this shape, so the kind of the left operand
    // decides which side is the byte and which the bit.
    if (!plain_operands(c)) return general_product(c);
    const bool left_bit = c.left == "BI";
    move_byte_to_word_signed(left_bit ? c.a.right : c.a.left, "WREG0",
                             left_bit ? right_operand_signed(c.a) : left_operand_signed(c.a));
    // No multiply is needed: the test skips the clearing of W0 when the bit is set. The skip
    // covers just one instruction, so the clear has to follow it directly, and the byte must
    // already be in W0. A byte of -3 gives 0xFFFD with the bit set and 0 with it clear.
    if (left_bit)
        emit_skip_if_bit_set(c.a.left, c.a.left_bit);
    else
        emit_skip_if_bit_set(c.a.right, c.a.right_bit);
    emit_w0_clr();
    move_word_to_word("WREG0", c.a.dest);
}

using M = Multiply_order;
// Used for the byte-by-word rows whose destination is W0, a byte or a word; the dword destination
// has a shape of its own.
constexpr Multiply_shape s5 = byte_by_word;
constexpr Multiply_shape right_first = dword_factors_right_first;
constexpr Multiply_shape left_first = dword_factors_left_first;

// A row with no shape names the member that does its work. Its target may itself be a forwarding
// row: SMUL__DW__WD__WR leads to SMUL__WD__WD__WR, then to SMUL__BT__BT__WR and finally to
// MUL__BT__BT__WR.
constexpr Multiply_row fwd(std::string_view name, std::string_view to, M order = M::as_received) {
    return {name, nullptr, to, order, false};
}
// Multiplication commutes, so one operand order can use the code of the other. The exchange
// matters to the target, which looks for its constant on a fixed side: SMUL__NM__BT__WD is swapped
// so that small_by_constant_to_word finds the constant on the right.
constexpr Multiply_row swapped(std::string_view name, std::string_view to) {
    return {name, nullptr, to, M::swapped, false};
}

// clang-format off
constexpr std::array<Multiply_row, 125> rows = {{
    fwd("SMUL__BT__BT__WR", "MUL__BT__BT__WR"),
    fwd("SMUL__BT__BT__BT", "MUL__BT__BT__BT"),
    fwd("SMUL__BT__BT__BI", "MUL__BT__BT__BI"),
    {"SMUL__BT__BT__WD", byte_by_byte_to_word},
    {"SMUL__BT__NM__WR", byte_by_constant_to_w0},
    {"SMUL__BT__NM__BT", byte_by_constant_to_byte},
    fwd("SMUL__BT__NM__BI", "MUL__BT__NM__BI"),
    {"SMUL__BT__NM__WD", small_by_constant_to_word},
    fwd("SMUL__BT__BI__WR", "MUL__BT__BI__WR"),
    fwd("SMUL__BT__BI__BT", "MUL__BT__BI__BT"),
    fwd("SMUL__BT__BI__BI", "MUL__BT__BI__BI"),
    {"SMUL__BT__BI__WD", byte_by_bit_to_word},
    {"SMUL__BT__WD__WR", s5},
    {"SMUL__BT__WD__BT", s5},
    fwd("SMUL__BT__WD__BI", "MUL__BT__WD__BI"),
    {"SMUL__BT__WD__WD", s5},
    swapped("SMUL__NM__BT__WR", "SMUL__BT__NM__WR"),
    swapped("SMUL__NM__BT__BT", "SMUL__BT__NM__BT"),
    swapped("SMUL__NM__BT__BI", "SMUL__BT__NM__BI"),
    swapped("SMUL__NM__BT__WD", "SMUL__BT__NM__WD"),
    fwd("SMUL__NM__NM__WR", "MUL__NM__NM__WR"),
    fwd("SMUL__NM__NM__BT", "MUL__NM__NM__BT"),
    fwd("SMUL__NM__NM__BI", "MUL__NM__NM__BI"),
    fwd("SMUL__NM__NM__WD", "MUL__NM__NM__WD"),
    fwd("SMUL__NM__BI__WR", "MUL__NM__BI__WR"),
    fwd("SMUL__NM__BI__BT", "MUL__NM__BI__BT"),
    fwd("SMUL__NM__BI__BI", "MUL__NM__BI__BI"),
    swapped("SMUL__NM__BI__WD", "SMUL__BI__NM__WD"),
    swapped("SMUL__NM__WD__WR", "SMUL__WD__NM__WR"),
    swapped("SMUL__NM__WD__BT", "SMUL__WD__NM__BT"),
    fwd("SMUL__NM__WD__BI", "MUL__NM__WD__BI"),
    swapped("SMUL__NM__WD__WD", "SMUL__WD__NM__WD"),
    fwd("SMUL__BI__BT__WR", "MUL__BI__BT__WR"),
    fwd("SMUL__BI__BT__BT", "MUL__BI__BT__BT"),
    fwd("SMUL__BI__BT__BI", "MUL__BI__BT__BI"),
    {"SMUL__BI__BT__WD", byte_by_bit_to_word},
    fwd("SMUL__BI__NM__WR", "MUL__BI__NM__WR"),
    fwd("SMUL__BI__NM__BT", "MUL__BI__NM__BT"),
    fwd("SMUL__BI__NM__BI", "MUL__BI__NM__BI"),
    {"SMUL__BI__NM__WD", small_by_constant_to_word},
    fwd("SMUL__BI__BI__WR", "MUL__BI__BI__WR"),
    fwd("SMUL__BI__BI__BT", "MUL__BI__BI__BT"),
    fwd("SMUL__BI__BI__BI", "MUL__BI__BI__BI"),
    fwd("SMUL__BI__BI__WD", "MUL__BI__BI__WD"),
    fwd("SMUL__BI__WD__WR", "MUL__BI__WD__WR"),
    fwd("SMUL__BI__WD__BT", "MUL__BI__WD__BT"),
    fwd("SMUL__BI__WD__BI", "MUL__BI__WD__BI"),
    {"SMUL__BI__WD__WD", bit_by_file_word},
    fwd("SMUL__WD__BT__WR", "SMUL__BT__BT__WR"),
    swapped("SMUL__WD__BT__BT", "SMUL__BT__WD__BT"),
    fwd("SMUL__WD__BT__BI", "SMUL__BT__BT__BI"),
    swapped("SMUL__WD__BT__WD", "SMUL__BT__WD__WD"),
    fwd("SMUL__WD__NM__WR", "SMUL__BT__NM__WR"),
    fwd("SMUL__WD__NM__BT", "SMUL__BT__NM__BT"),
    fwd("SMUL__WD__NM__BI", "MUL__WD__NM__BI"),
    {"SMUL__WD__NM__WD", word_by_constant_to_word},
    fwd("SMUL__WD__BI__WR", "MUL__WD__BI__WR"),
    fwd("SMUL__WD__BI__BT", "MUL__WD__BI__BT"),
    fwd("SMUL__WD__BI__BI", "MUL__WD__BI__BI"),
    fwd("SMUL__WD__BI__WD", "MUL__WD__BI__WD"),
    fwd("SMUL__WD__WD__WR", "SMUL__BT__BT__WR"),
    fwd("SMUL__WD__WD__BT", "SMUL__BT__BT__BT"),
    fwd("SMUL__WD__WD__BI", "SMUL__BT__BT__BI"),
    fwd("SMUL__WD__WD__WD", "MUL__WD__WD__WD"),
    fwd("SMUL__BT__DW__WR", "SMUL__BT__WD__WR"),
    fwd("SMUL__NM__DW__WR", "MUL__NM__DW__WR"),
    fwd("SMUL__WD__DW__WR", "SMUL__WD__WD__WR"),
    fwd("SMUL__DW__BT__WR", "SMUL__WD__BT__WR"),
    fwd("SMUL__DW__NM__WR", "SMUL__WD__NM__WR"),
    fwd("SMUL__DW__WD__WR", "SMUL__WD__WD__WR"),
    fwd("SMUL__DW__DW__WR", "SMUL__WD__WD__WR"),
    {"SMUL__BT__BT__DW", byte_by_byte_to_dword},
    {"SMUL__BT__NM__DW", byte_by_constant_to_dword},
    {"SMUL__BT__BI__DW", byte_by_bit_to_dword},
    {"SMUL__BT__WD__DW", right_first},
    fwd("SMUL__BT__DW__BT", "SMUL__BT__WD__BT"),
    fwd("SMUL__BT__DW__BI", "SMUL__BT__WD__BI"),
    fwd("SMUL__BT__DW__WD", "SMUL__BT__WD__WD"),
    {"SMUL__BT__DW__DW", right_first},
    swapped("SMUL__NM__BT__DW", "SMUL__BT__NM__DW"),
    fwd("SMUL__NM__NM__DW", "MUL__NM__NM__DW"),
    swapped("SMUL__NM__BI__DW", "SMUL__BI__NM__DW"),
    {"SMUL__NM__WD__DW", constant_by_word_to_dword},
    fwd("SMUL__NM__DW__BT", "SMUL__NM__WD__BT"),
    fwd("SMUL__NM__DW__BI", "SMUL__NM__WD__BI"),
    fwd("SMUL__NM__DW__WD", "SMUL__NM__WD__WD"),
    fwd("SMUL__NM__DW__DW", "MUL__NM__DW__DW"),
    swapped("SMUL__BI__BT__DW", "SMUL__BT__BI__DW"),
    fwd("SMUL__BI__NM__DW", "MUL__BI__NM__DW"),
    fwd("SMUL__BI__BI__DW", "MUL__BI__BI__DW"),
    {"SMUL__BI__WD__DW", right_first},
    swapped("SMUL__WD__BT__DW", "SMUL__BT__WD__DW"),
    swapped("SMUL__WD__NM__DW", "SMUL__NM__WD__DW"),
    swapped("SMUL__WD__BI__DW", "SMUL__BI__WD__DW"),
    {"SMUL__WD__WD__DW", word_by_word_to_dword},
    fwd("SMUL__WD__DW__BT", "SMUL__WD__WD__BT"),
    fwd("SMUL__WD__DW__BI", "SMUL__WD__WD__BI"),
    fwd("SMUL__WD__DW__WD", "SMUL__WD__WD__WD"),
    {"SMUL__WD__DW__DW", left_first},
    fwd("SMUL__DW__BT__BT", "SMUL__WD__BT__BT"),
    swapped("SMUL__DW__BT__BI", "SMUL__WD__BT__BI"),
    swapped("SMUL__DW__BT__WD", "SMUL__BT__DW__WD"),
    swapped("SMUL__DW__BT__DW", "SMUL__BT__DW__DW"),
    fwd("SMUL__BI__DW__WR", "MUL__BI__DW__WR"),
    fwd("SMUL__BI__DW__BT", "MUL__BI__DW__BT"),
    fwd("SMUL__BI__DW__BI", "MUL__BI__DW__BI"),
    {"SMUL__BI__DW__WD", bit_by_file_word},
    {"SMUL__BI__DW__DW", left_first},
    swapped("SMUL__DW__BI__WR", "SMUL__BI__DW__WR"),
    swapped("SMUL__DW__BI__BT", "SMUL__BI__DW__BT"),
    swapped("SMUL__DW__BI__BI", "SMUL__BI__DW__BI"),
    swapped("SMUL__DW__BI__WD", "SMUL__BI__DW__WD"),
    swapped("SMUL__DW__BI__DW", "SMUL__BI__DW__DW"),
    fwd("SMUL__DW__NM__BT", "SMUL__WD__NM__BT"),
    fwd("SMUL__DW__NM__BI", "SMUL__WD__NM__BI"),
    fwd("SMUL__DW__NM__WD", "SMUL__WD__NM__WD"),
    fwd("SMUL__DW__NM__DW", "MUL__DW__NM__DW"),
    fwd("SMUL__DW__WD__BT", "SMUL__WD__WD__BT"),
    fwd("SMUL__DW__WD__BI", "SMUL__WD__WD__BI"),
    fwd("SMUL__DW__WD__WD", "SMUL__WD__WD__WD"),
    swapped("SMUL__DW__WD__DW", "SMUL__WD__DW__DW"),
    fwd("SMUL__DW__DW__BT", "SMUL__WD__WD__BT"),
    fwd("SMUL__DW__DW__BI", "SMUL__WD__WD__BI"),
    fwd("SMUL__DW__DW__WD", "SMUL__WD__WD__WD"),
    {"SMUL__DW__DW__DW", right_first},
}};
// clang-format on

void run_signed(const Multiply_row& row, const Member_arguments& a) {
    // The flag marks the row as signed for the runner that both multiplication families share.
    run_multiply_row(row, a, true);
}

} // namespace

// Gives a view of the constant table, not a copy, so it may be kept for as long as the program
// runs.
std::span<const Multiply_row> signed_integer_multiply_rows() {
    return rows;
}

// Registers the forwarding rows along with those that have a shape, all with the signed runner.
void register_signed_integer_multiply_members() {
    register_member_rows(signed_integer_multiply_rows(), run_signed);
}
