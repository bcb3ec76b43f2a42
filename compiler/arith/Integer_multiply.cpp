// The unsigned multiplication members of bytes, words, bits and constants: the hardware
// multiply in its file-register form ("Mul WREG1", W3:W2 := W0 * f), its three-register form
// and its 5-bit literal form, shifts for the powers of two, and a bit factor as a skipped
// clear. Operands in the scratch registers or far RAM, and destinations behind a pointer,
// take the general form.

#include "compiler/arith/Integer_multiply.h"
#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_signs.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"

#include <array>

namespace multiply_detail {

// Turns the member's key into the three kind abbreviations that the shapes compare with, such as
// "BT" or "WD". The destination can also be "WR", the kind whose product stays in W0.
Member_kinds kinds_of_member(const Member_name& name) {
    return {kind_abbreviation(name.key.left), kind_abbreviation(name.key.right),
            kind_abbreviation(name.key.dest)};
}

// Runs one table row in one of two ways: a row with a shape emits its own code, and a row without
// one calls another member with the same arguments, swapped if the row says so. The kinds given to
// the shape come from this row's own name, so one shape can serve several members and branch on
// their destinations.
void run_multiply_row(const Multiply_row& row, const Member_arguments& arguments,
                      bool signed_factors) {
    const Member_kinds k = kinds_of_member(row.name);
    // W0 is the product's register.
    member_operands::keeping_destination_register(
        row.name.key, arguments, 1u, [&](const Member_arguments& a) {
            // The call holds a reference to the arguments, so it must not outlive this lambda.
            const Multiply_call c{a, k.left, k.right, k.dest, signed_factors};
            if (row.shape != nullptr) {
                row.shape(c);
                return;
            }
            // The forwarded member may use the destination's pointer register as scratch.
            if (row.store_after && member_operands::is_indirect(a.dest)) {
                general_product(c);
                return;
            }
            member_operands::forward_member(row.forward_to, row.order == Multiply_order::swapped,
                                            a);
            // The store goes by this row's destination kind, not the forwarded member's:
            // MUL__BT__BT__BT runs the WR member, which leaves the product in W0, and then stores
            // W0 into its own byte.
            if (row.store_after) store_from_w0(c.dest, a.dest, a.dest_bit);
        });
}

} // namespace multiply_detail

namespace {

using namespace multiply_detail;
using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::same_operand;
using member_operands::w;

using Call = Multiply_call;

std::string number(std::uint32_t v) {
    return std::to_string(v);
}

// Reduces a constant modulo 65536. A destination of 16 bits or fewer gets the same result from the
// reduced factor, so 65537 can be handled as 1 and 65536 as 0.
std::uint32_t low_word_of(const std::string& text) {
    return constant_operand_value(text) & 0xFFFF;
}

// A W register named as a word: address at most 30 and even.
bool word_register(const std::string& operand) {
    // The cast to unsigned makes a negative address a huge number, so one comparison rejects both
    // negative addresses and those above 30.
    const std::int32_t address = get_operand_address(operand);
    return !is_indirect(operand) && static_cast<std::uint32_t>(address) <= 30 && address % 2 == 0;
}

// Gives k when v is exactly 2 to the power k, else -1: 1 gives 0, 1024 gives 10, and 0 or 12 give
// -1.
int power_of_two_exponent(std::uint32_t v) {
    for (int k = 0; k < 32; ++k)
        if (v == (1u << k)) return k;
    return -1;
}

// The file-register multiply leaves the low word of its product in W2, while a WR member must hand
// its result over in W0. This move joins the two.
void w2_to_w0() {
    move_word_to_word("WREG2", "WREG0");
}

// Byte by byte into W0 or a word, through "Mul WREG1".
void byte_by_byte(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    // The left factor comes first because its load passes through W0, which must then keep the
    // right factor until the multiply.
    move_byte_to_wreg_ze_via_w0(c.a.left, "WREG1");
    move_byte_to_word(c.a.right, "WREG0", {right_operand_signed(c.a), false});
    // Two bytes give at most 255 * 255 = 65025, so W2 holds the whole product and W3 can be
    // ignored.
    emit_instruction("Mul WREG1");
    if (c.dest == "WR")
        w2_to_w0();
    else
        move_word_to_word("WREG2", c.a.dest);
}

// A byte times a constant into W0: no multiply for 0, 1 and 2.
void byte_by_constant_to_w0(const Call& c) {
    // Chooses the cheapest sequence for the constant's value and leaves the product in W0; the
    // MUL__BT__NM__BI row relies on that when it stores W0 afterwards.
    if (!plain_operands(c)) return general_product(c);
    const std::uint32_t v = constant_operand_value(c.a.right);
    const std::string& l = c.a.left;
    if (v == 0) {
        load_byte_constant_to_w0("0");
    } else if (v == 1) {
        move_byte_to_w0(l);
    } else if (v == 2) {
        // The byte is widened to a word before the shift because the result can need a ninth bit:
        // 200 * 2 = 400.
        move_byte_to_word(l, "WREG0", Move_signs{left_operand_signed(c.a), false});
        emit_instruction("Sl.w W0,W0");
    } else if (v <= 31) {
        // 31 is the largest factor that fits the 5-bit literal of Mul.UU.
        move_byte_to_word(l, "WREG0", Move_signs{left_operand_signed(c.a), false});
        emit_instruction("Mul.UU W0,#" + number(v) + ",W0");
    } else {
        // A larger constant needs a register. The multiply then writes the pair W1:W0, so the
        // constant in W1 is lost, which does no harm once the product is formed.
        load_word_constant(number(v), "WREG1");
        move_byte_to_word(l, "WREG0", Move_signs{left_operand_signed(c.a), false});
        emit_instruction("Mul.UU W0,W1,W0");
    }
}

void byte_by_constant_to_byte(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    // The destination keeps 8 bits of the product, so dropping the constant's upper word changes
    // nothing in the result.
    const std::uint32_t v = low_word_of(c.a.right);
    const std::string& l = c.a.left;
    const std::string& d = c.a.dest;
    if (v == 0) {
        load_byte_constant("0", d);
        return;
    }
    if (v == 1) {
        // Multiplying by 1 is a plain copy, and no code is emitted when source and destination are
        // the same operand.
        if (!same_operand(l, d)) move_byte_to_byte(l, d);
        return;
    }
    if (v == 2) {
        move_byte_to_word(l, "WREG0", Move_signs{left_operand_signed(c.a), false});
        emit_instruction("Sl.w W0,W0");
    } else if (v <= 31) {
        move_byte_to_word(l, "WREG0", Move_signs{left_operand_signed(c.a), false});
        emit_instruction("Mul.UU W0,#" + number(v) + ",W0");
    } else {
        load_word_constant(number(v), "WREG1");
        move_byte_to_word(l, "WREG0", Move_signs{left_operand_signed(c.a), false});
        emit_instruction("Mul.UU W0,W1,W0");
    }
    // Storing as a byte drops the upper part of the product: 200 * 3 = 600 leaves 600 - 512 = 88.
    store_from_w0("BT", d, 0);
}

// A byte or a bit times a constant into a word; a product pair destination takes it directly.
void small_by_constant_to_word(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    const std::uint32_t v = low_word_of(c.a.right);
    const std::string& d = c.a.dest;
    // Loads the bit or byte factor, widened to a word, into the given place. The destination's
    // sign is passed on just when the factor goes straight into the destination, since W0 is a
    // plain intermediate.
    const auto load = [&](const std::string& to) {
        if (c.left == "BI")
            move_bit_to_word(c.a.left, c.a.left_bit, to);
        else
            move_byte_to_word(
                c.a.left, to,
                Move_signs{left_operand_signed(c.a), to == d && dest_operand_signed(c.a)});
    };
    if (v == 0) {
        load_word_constant("0", d);
        return;
    }
    if (v == 1) {
        load(d);
        return;
    }
    load("WREG0");
    std::string factor = "#" + number(v);
    if (v > 31) {
        // W0 already holds the other factor, so the constant goes to W2.
        load_word_constant(number(v), "WREG2");
        factor = "W2";
    }
    // Mul.UU writes a register pair, so a direct result also fills the register above: with W4 as
    // destination, W5 receives the product's high word. Other destinations get the low word
    // through W0.
    const bool direct = product_pair(d);
    emit_instruction("Mul.UU W0," + factor + "," + (direct ? w(register_of(d)) : "W0"));
    if (!direct) store_from_w0("WD", d, 0);
}

// A bit factor as a skipped clear of the other factor's low byte in W0.
void by_bit_byte_wide(const Call& c) {
    // The bit may stand on either side, so the value and the bit are sorted out first and the rest
    // of the shape works on those two roles.
    const bool left_bit = c.left == "BI";
    const std::string& value = left_bit ? c.a.right : c.a.left;
    const std::string_view value_kind = left_bit ? c.right : c.left;
    const std::string& bit_var = left_bit ? c.a.left : c.a.right;
    const std::uint8_t bit = left_bit ? c.a.left_bit : c.a.right_bit;
    if (!plain_operands(c)) return general_product(c);
    if (value_kind == "NM") {
        load_byte_constant_to_w0(value);
    } else {
        move_byte_to_w0(value);
    }
    // The skip passes over exactly one instruction, the clear emitted next. With the bit set W0
    // keeps the value, and with the bit clear it becomes 0, so nothing may be emitted between the
    // skip and the clear.
    emit_skip_if_bit_set(bit_var, bit);
    if (value_kind == "NM" && !left_bit) {
        // The constant times a right-hand bit clears the whole word.
        emit_w0_clr();
        // The rows that reach this branch have a byte or W0 as destination, so for the latter the
        // product is already in place.
        if (c.dest == "BT") emit_byte_mov_from_wreg(c.a.dest);
        return;
    }
    load_byte_constant_to_w0("0");
    if (c.dest == "WD")
        move_byte_to_word("WREG0", c.a.dest, Move_signs{false, dest_operand_signed(c.a)});
    else
        store_from_w0(c.dest, c.a.dest, c.a.dest_bit);
}

// A word times a bit into a word, a byte at a time.
void word_by_bit_to_word(const Call& c) {
    const std::string& d = c.a.dest;
    // The destination is written as two separately named bytes, so a W register as destination is
    // left to the general form.
    if (!plain_operands(c) || register_of(d) >= 0) return general_product(c);
    const std::string dh = make_high_byte_name(d);
    const std::string lh = make_high_byte_name_b(c.a.left);
    // The low bytes go first, then the high bytes, each through W0 with its own test of the bit.
    // For 0x1234 the passes store 0x34 and 0x12 when the bit is set, and 0 twice when it is clear.
    for (const auto& [from, to] : {std::pair{&c.a.left, &d}, std::pair{&lh, &dh}}) {
        move_byte_to_w0(*from);
        emit_skip_if_bit_set(c.a.right, c.a.right_bit);
        load_byte_constant_to_w0("0");
        move_byte_to_byte("WREG0", *to);
    }
}

// A byte or a bit in W0 times a word operand by the file-register multiply.
void by_file_word(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    if (c.left == "BI")
        move_bit_to_word(c.a.left, c.a.left_bit, "WREG0");
    else
        move_byte_to_word(c.a.left, "WREG0", Move_signs{left_operand_signed(c.a), false});
    // The product of W0 and the word in memory arrives in W3:W2. Up to 255 * 65535 it can exceed
    // 16 bits, but these destinations need no more than the low word in W2.
    emit_mul_f(0, c.a.right);
    if (c.dest == "WD") {
        move_word_to_word("WREG2", c.a.dest);
        return;
    }
    w2_to_w0();
    store_from_w0(c.dest, c.a.dest, c.a.dest_bit);
}

// A bit times a byte: W1 is 0 or 1, and the bit load leaves W0's high byte clear.
void bit_by_byte(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    move_bit_to_word(c.a.left, c.a.left_bit, "WREG1");
    // This load must follow the bit load: it fills W0's low byte and counts on the high byte being
    // clear already, as the multiply reads the whole of W0.
    move_byte_to_w0(c.a.right);
    emit_instruction("Mul WREG1");
    // A W register as destination takes the product directly from W2; memory is written by way of
    // W0.
    if (c.dest == "WD" && static_cast<std::uint32_t>(get_operand_address(c.a.dest)) <= 30) {
        move_word_to_word("WREG2", c.a.dest);
        return;
    }
    w2_to_w0();
    store_from_w0(c.dest, c.a.dest, c.a.dest_bit);
}

// The AND of two bits: in W0's low byte, or for a bit destination through the zero flag.
void bit_by_bit(const Call& c) {
    const Member_arguments& a = c.a;
    if (!plain_operands(c)) return general_product(c);
    if (c.dest == "BI") {
        // A far bit's set or clear is more than one instruction, which a skip cannot pass.
        if (is_far(a.dest)) return general_product(c);
        // The zero flag collects the result: it starts clear, and either factor bit being 0 sets
        // it. With left 1 and right 0, the first set is skipped and the second runs, so the flag
        // ends set and the destination is cleared.
        emit_clear_zero();
        emit_skip_if_bit_set(a.left, a.left_bit);
        emit_set_zero();
        emit_skip_if_bit_set(a.right, a.right_bit);
        emit_set_zero();
        // Just one of the two writes below takes effect, depending on the flag. Both factors have
        // been read by now, so the destination may be the same bit as one of them.
        emit_skip_if_not_zero();
        emit_clear_bit(a.dest, a.dest_bit);
        emit_skip_if_zero();
        emit_set_bit(a.dest, a.dest_bit);
        return;
    }
    // W0 starts at 1 and is cleared by either factor bit that is 0, so 1 remains when both are
    // set.
    load_byte_constant_to_w0("1");
    emit_skip_if_bit_set(a.left, a.left_bit);
    load_byte_constant_to_w0("0");
    emit_skip_if_bit_set(a.right, a.right_bit);
    load_byte_constant_to_w0("0");
    if (c.dest == "WD")
        move_byte_to_word("WREG0", a.dest, Move_signs{false, dest_operand_signed(a)});
    else
        store_from_w0(c.dest, a.dest, a.dest_bit);
}

// A bit times a constant into a bit: the bit when the constant is odd, else clear.
void bit_by_constant_to_bit(const Call& c) {
    const bool left_bit = c.left == "BI";
    const std::string& k = left_bit ? c.a.right : c.a.left;
    // The lowest bit of a product depends on the lowest bits of its factors alone: times 6 it is 0
    // whatever the bit is, times 7 it equals the bit.
    if ((constant_operand_value(k) & 1u) == 0) {
        emit_clear_bit(c.a.dest, c.a.dest_bit);
        return;
    }
    if (left_bit)
        move_bit_to_bit(c.a.left, c.a.left_bit, c.a.dest, c.a.dest_bit);
    else
        move_bit_to_bit(c.a.right, c.a.right_bit, c.a.dest, c.a.dest_bit);
}

void word_by_word(const Call& c) {
    const Member_arguments& a = c.a;
    // With both factors in W registers the three-register multiply reads them where they are,
    // without loading W0.
    if (word_register(a.left) && word_register(a.right) && !is_indirect(a.dest)) {
        const std::string lr = "mul.UU " + w(register_of(a.left)) + "," + w(register_of(a.right));
        if (product_pair(a.dest)) {
            emit_instruction(lr + "," + w(register_of(a.dest)));
        } else {
            // The destination cannot take a product pair here, so the result goes through W2, and
            // W3 is overwritten too.
            emit_instruction(lr + ",W2");
            move_word_to_word("WREG2", a.dest);
        }
        return;
    }
    if (!plain_operands(c)) return general_product(c);
    // W0 can be loaded freely because plain operands are not W registers, so the right factor is
    // still intact in memory for the multiply.
    move_word_to_word(a.left, "WREG0");
    emit_mul_f(0, a.right);
    move_word_to_word("WREG2", a.dest);
}

// A word times a constant into a word: shifts for the powers of two up to 1024, the literal
// multiply up to 31, else the constant in W2.
void word_by_constant_to_word(const Call& c) {
    const Member_arguments& a = c.a;
    const std::string& l = a.left;
    const std::string& d = a.dest;
    const bool l_reg = word_register(l);
    const bool d_reg = word_register(d);
    const std::uint32_t v = low_word_of(a.right);
    const int k = power_of_two_exponent(v);
    // True when the constant must be loaded into W2: 40 and 2048 need it, while 64 is a shift by 6
    // and 31 fits the literal.
    const bool needs_w2 = v > 31 && !(k >= 2 && k <= 10);
    // Registers are allowed on both sides here, so the shape does its own checks in place of
    // plain_operands. A left factor in W2 would be overwritten by a constant loaded there.
    if ((!l_reg && !in_near_ram(l)) || is_indirect(d) || (needs_w2 && l_reg && register_of(l) == 2))
        return general_product(c);
    if (v == 0) {
        load_word_constant("0", d);
        return;
    }
    if (v == 1) {
        if (!same_operand(l, d)) move_word_to_word(l, d);
        return;
    }
    if (v == 2) {
        if (same_operand(l, d)) {
            // Source and destination being one operand, the shift can work in place without
            // touching W0.
            emit_instruction("Sl.w " + d);
        } else {
            emit_instruction("Sl.w " + l + ",WREG");
            store_from_w0("WD", d, 0);
        }
        return;
    }
    // Exponent 1 was handled above, so this covers 4 to 1024. 16 is shifted too, although it would
    // fit the literal multiply.
    if (k >= 2 && k <= 10) {
        const std::string shift = ",#" + std::to_string(k) + ",";
        std::string from = "W0";
        if (l_reg)
            from = w(register_of(l));
        else
            move_word_to_word(l, "WREG0");
        emit_instruction("Sl.w " + from + shift + (d_reg ? w(register_of(d)) : "W0"));
        if (!d_reg) store_from_w0("WD", d, 0);
        return;
    }
    std::string multiplicand = "W0";
    if (l_reg)
        multiplicand = w(register_of(l));
    else
        move_word_to_word(l, "WREG0");
    std::string factor = "#" + number(v);
    if (v > 31) {
        load_word_constant(number(v), "WREG2");
        factor = "W2";
    }
    // As the multiply writes a pair, the result goes directly to a register that can start one;
    // otherwise the low word is stored from W0.
    const bool direct = product_pair(d);
    emit_instruction("Mul.UU " + multiplicand + "," + factor + "," +
                     (direct ? w(register_of(d)) : "W0"));
    if (!direct) store_from_w0("WD", d, 0);
}

using M = Multiply_order;
constexpr Multiply_shape s1 = byte_by_byte;
constexpr Multiply_shape s5 = by_bit_byte_wide;
constexpr Multiply_shape s7 = by_file_word;
constexpr Multiply_shape s8 = bit_by_byte;
constexpr Multiply_shape s9 = bit_by_bit;
constexpr Multiply_shape s10 = bit_by_constant_to_bit;
constexpr Multiply_shape s13 = fold_product;

// Builds a forwarding row. The null shape is what makes run_multiply_row call the named member
// instead.
constexpr Multiply_row fwd(std::string_view name, std::string_view to, M order = M::as_received,
                           bool store = false) {
    return {name, nullptr, to, order, store};
}
// A forwarding row that stores W0 afterwards. Its target has to be a WR member, because that kind
// leaves the product in W0 rather than in a destination.
constexpr Multiply_row fwd_store(std::string_view name, std::string_view to,
                                 M order = M::as_received) {
    return {name, nullptr, to, order, true};
}

// clang-format off
constexpr std::array<Multiply_row, 64> rows = {{
    {"MUL__BT__BT__WR", s1},
    fwd_store("MUL__BT__BT__BT", "MUL__BT__BT__WR"),
    fwd_store("MUL__BT__BT__BI", "MUL__BT__BT__WR"),
    {"MUL__BT__BT__WD", s1},
    {"MUL__BT__NM__WR", byte_by_constant_to_w0},
    {"MUL__BT__NM__BT", byte_by_constant_to_byte},
    fwd_store("MUL__BT__NM__BI", "MUL__BT__NM__WR"),
    {"MUL__BT__NM__WD", small_by_constant_to_word},
    {"MUL__BT__BI__WR", s5},
    {"MUL__BT__BI__BT", s5},
    {"MUL__BT__BI__BI", s5},
    {"MUL__BT__BI__WD", s5},
    {"MUL__BT__WD__WR", s7},
    {"MUL__BT__WD__BT", s7},
    {"MUL__BT__WD__BI", s7},
    {"MUL__BT__WD__WD", s7},
    fwd("MUL__NM__BT__WR", "MUL__BT__NM__WR", M::swapped),
    fwd("MUL__NM__BT__BT", "MUL__BT__NM__BT", M::swapped),
    fwd("MUL__NM__BT__BI", "MUL__BT__NM__BI", M::swapped),
    fwd("MUL__NM__BT__WD", "MUL__BT__NM__WD", M::swapped),
    {"MUL__NM__NM__WR", s13},
    {"MUL__NM__NM__BT", s13},
    {"MUL__NM__NM__BI", s13},
    {"MUL__NM__NM__WD", s13},
    {"MUL__NM__BI__WR", s5},
    {"MUL__NM__BI__BT", s5},
    {"MUL__NM__BI__BI", s10},
    fwd("MUL__NM__BI__WD", "MUL__BI__NM__WD", M::swapped),
    fwd("MUL__NM__WD__WR", "MUL__WD__NM__WR", M::swapped),
    fwd("MUL__NM__WD__BT", "MUL__WD__NM__BT", M::swapped),
    fwd_store("MUL__NM__WD__BI", "MUL__WD__NM__WR", M::swapped),
    fwd("MUL__NM__WD__WD", "MUL__WD__NM__WD", M::swapped),
    {"MUL__BI__BT__WR", s8},
    {"MUL__BI__BT__BT", s8},
    {"MUL__BI__BT__BI", s8},
    {"MUL__BI__BT__WD", s8},
    {"MUL__BI__NM__WR", s5},
    {"MUL__BI__NM__BT", s5},
    {"MUL__BI__NM__BI", s10},
    {"MUL__BI__NM__WD", small_by_constant_to_word},
    {"MUL__BI__BI__WR", s9},
    {"MUL__BI__BI__BT", s9},
    {"MUL__BI__BI__BI", s9},
    {"MUL__BI__BI__WD", s9},
    {"MUL__BI__WD__WR", s5},
    {"MUL__BI__WD__BT", s5},
    {"MUL__BI__WD__BI", s5},
    {"MUL__BI__WD__WD", s7},
    fwd("MUL__WD__BT__WR", "MUL__BT__BT__WR"),
    fwd("MUL__WD__BT__BT", "MUL__BT__WD__BT", M::swapped),
    fwd("MUL__WD__BT__BI", "MUL__BT__BT__BI"),
    fwd("MUL__WD__BT__WD", "MUL__BT__WD__WD", M::swapped),
    fwd("MUL__WD__NM__WR", "MUL__BT__NM__WR"),
    fwd("MUL__WD__NM__BT", "MUL__BT__NM__BT"),
    fwd_store("MUL__WD__NM__BI", "MUL__WD__NM__WR"),
    {"MUL__WD__NM__WD", word_by_constant_to_word},
    {"MUL__WD__BI__WR", s5},
    {"MUL__WD__BI__BT", s5},
    {"MUL__WD__BI__BI", s5},
    {"MUL__WD__BI__WD", word_by_bit_to_word},
    fwd("MUL__WD__WD__WR", "MUL__BT__BT__WR"),
    fwd("MUL__WD__WD__BT", "MUL__BT__BT__BT"),
    fwd("MUL__WD__WD__BI", "MUL__BT__BT__BI"),
    {"MUL__WD__WD__WD", word_by_word},
}};
// clang-format on

void run_unsigned(const Multiply_row& row, const Member_arguments& a) {
    // Gives the registry a runner for the unsigned family, with the sign flag fixed to false.
    run_multiply_row(row, a, false);
}

} // namespace

// The span refers to a constant table with static storage, so it stays valid for the whole run.
std::span<const Multiply_row> integer_multiply_rows() {
    return rows;
}

// Registers this table's 64 rows and the dword table's 61 with the same runner.
void register_integer_multiply_members() {
    register_member_rows(integer_multiply_rows(), run_unsigned);
    register_member_rows(integer_multiply_dword_rows(), run_unsigned);
}
