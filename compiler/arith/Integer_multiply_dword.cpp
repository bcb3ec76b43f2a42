// The unsigned multiplication members with a dword operand or destination: a 16-by-16
// multiply stored whole, a dword's low word times a 16-bit constant with the high word's
// share added, the 32-bit product sequence, shifts for 2, 4, 8 and 16; and forwarders to the
// 16-bit members where the destination needs only the product's low byte or word.

#include "compiler/arith/Integer_multiply.h"
#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/symbols/Operand_resolution.h"

#include <array>

namespace {

using namespace multiply_detail;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::w;

using Call = Multiply_call;

std::string number(std::uint32_t v) {
    return std::to_string(v);
}

// The common ending of the shapes that leave their product in W1:W0.
void store_pair_w0(const Call& c) {
    move_dword_to_dword("WREG0", c.a.dest);
}

// An operand as a dword in the pair from the given register: widened by the family's rule
// (the signed family's bytes and words with their sign), a dword copied.
void load_as_dword(const Call& c, bool left, const std::string& to) {
    const std::string_view kind = left ? c.left : c.right;
    const std::string& text = left ? c.a.left : c.a.right;
    const std::uint8_t bit = left ? c.a.left_bit : c.a.right_bit;
    // The operand's own sign is separate from the family's rule: signed_factors selects which
    // widening is used, and this flag tells that widening how the operand was declared.
    const bool text_signed = left ? left_operand_signed(c.a) : right_operand_signed(c.a);
    // Both words of the pair are filled for every kind, because the product sequence reads both.
    // The last branch is left for words.
    if (kind == "DW")
        move_dword_to_dword(text, to);
    else if (kind == "BI")
        move_bit_to_dword(text, bit, to);
    else if (kind == "NM")
        load_dword_constant(text, to);
    else if (kind == "BT")
        c.signed_factors ? move_byte_to_dword_signed(text, to, text_signed)
                         : move_byte_to_dword(text, to, Move_signs{text_signed, false});
    else
        c.signed_factors ? move_word_to_dword_signed(text, to, text_signed)
                         : move_word_to_dword(text, to, Move_signs{text_signed, false});
}

// Both factors as dwords through the 32-bit product sequence, the one named first into
// W3:W2 first.
template <bool right_first> void through_sequence(const Call& c) {
    // Operands in W registers go to the general form, since the loads below write W0 to W3 and
    // could destroy a factor not yet read.
    if (!plain_operands(c)) return general_product(c);
    // The negation turns the template flag into the "left" argument: with right_first true, the
    // right factor goes to W3:W2 and the left one to W1:W0.
    load_as_dword(c, !right_first, "WREG2");
    load_as_dword(c, right_first, "WREG0");
    // The result is taken modulo 2^32, which suits sign-extended factors as well: 0xFFFFFFFE * 3
    // leaves 0xFFFFFFFA, which is -2 * 3 = -6.
    emit_product_sequence();
    store_pair_w0(c);
}

// A bit times a dword's low word by the file-register multiply.
void bit_by_dword_low(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    move_bit_to_word(c.a.left, c.a.left_bit, "WREG0");
    // The multiply reads one word at the dword's address, its low word. The high word would add
    // multiples of 65536, which destinations of 16 bits or fewer do not hold.
    emit_mul_f(0, c.a.right);
    // A W register takes the word from W2 directly; the other destinations are stored by kind from
    // W0.
    if (c.dest == "WD" && static_cast<std::uint32_t>(get_operand_address(c.a.dest)) <= 30) {
        move_word_to_word("WREG2", c.a.dest);
        return;
    }
    move_word_to_word("WREG2", "WREG0");
    store_from_w0(c.dest, c.a.dest, c.a.dest_bit);
}

void word_by_word_to_dword(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    move_word_to_word(c.a.left, "WREG0");
    // W3:W2 receives the full product, and the largest, 65535 * 65535 = 4294836225, still fits 32
    // bits. Both registers are therefore stored.
    emit_mul_f(0, c.a.right);
    move_dword_to_dword("WREG2", c.a.dest);
}

// A byte times a byte or a bit: the 16-bit product is the whole product.
void byte_by_small_to_dword(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    if (c.right == "BI")
        move_bit_to_word(c.a.right, c.a.right_bit, "WREG1");
    else
        move_byte_to_wreg_ze_via_w0(c.a.right, "WREG1");
    // W1 is filled before W0 because the right byte's load passes through W0.
    move_byte_to_word(c.a.left, "WREG0", Move_signs{left_operand_signed(c.a), false});
    // The multiply writes both words of the destination pair itself. The product is at most 65025,
    // so the high word comes out as 0 without a separate clear.
    if (product_pair(c.a.dest)) {
        emit_instruction("Mul.UU W0,W1," + w(register_of(c.a.dest)));
        return;
    }
    emit_instruction("Mul.UU W0,W1,W0");
    // Without a direct pair the word in W0 is widened to the destination with a zero high word.
    move_word_to_dword("WREG0", c.a.dest, Move_signs{false, dest_operand_signed(c.a)});
}

// A byte times a word: W5:W4 := W3:W2 * W1:W6 with both high words zero.
void byte_by_word_to_dword(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    // The byte's load passes through W0, and the four loads together set up two dwords with zero
    // high words for the multiplies below.
    move_byte_to_wreg_ze_via_w0(c.a.left, "WREG2");
    load_word_constant("0", "WREG3");
    move_word_to_word(c.a.right, "WREG6");
    load_word_constant("0", "WREG1");
    // This multiply already gives the whole product: 200 * 1000 = 200000 puts 3 in W5 and 3392 in
    // W4.
    emit_instruction("mul.UU W2,W6,W4");
    // The two cross products add the high words' share to W5, and both are 0 here. This multiply
    // also overwrites W1 with the upper half of its result, so W1 is read here for the last time.
    emit_instruction("mul.ss W2,W1,W0");
    emit_instruction("add.w W5,W0,W5");
    emit_instruction("mul.ss W6,W3,W0");
    emit_instruction("add.w W5,W0,W5");
    move_dword_to_dword("WREG4", c.a.dest);
}

void byte_by_constant_to_dword(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    // The full 32-bit constant is kept, as the dword destination can show the effect of its upper
    // word.
    const std::uint32_t v = constant_operand_value(c.a.right);
    const std::string& l = c.a.left;
    const std::string& d = c.a.dest;
    if (v == 0) {
        load_dword_constant("0", d);
    } else if (v == 1) {
        move_byte_to_dword(l, d, Move_signs{left_operand_signed(c.a), dest_operand_signed(c.a)});
    } else if (v == 2) {
        load_word_constant("0", "WREG1");
        move_byte_to_word(l, "WREG0", Move_signs{left_operand_signed(c.a), false});
        // When the destination can be shifted into directly, the separate store is saved; a
        // negative result means the pair W1:W0 has to be used.
        const int t = shift_pair_target(d);
        if (t >= 0) {
            // The left shift puts bit 15 into the carry and the rotate brings it into the high
            // word, so nothing that changes the carry may come between them.
            emit_instruction("Sl.w W0," + w(t));
            emit_instruction("Rlc.w W1," + w(t + 1));
        } else {
            emit_instruction("Sl.w W0,W0");
            emit_instruction("Rlc.w W1,W1");
            store_pair_w0(c);
        }
    } else if (v <= 0xFFFF) {
        // A byte times a 16-bit constant is at most 255 * 65535 = 16711425, so one multiply gives
        // the whole product in W1:W0.
        load_word_constant(number(v), "WREG2");
        move_byte_to_word(l, "WREG0", Move_signs{left_operand_signed(c.a), false});
        emit_instruction("Mul.UU W0,W2,W0");
        store_pair_w0(c);
    } else {
        // From 65536 on, the constant fills two registers and the full sequence is needed; the
        // result is reduced modulo 2^32.
        move_byte_to_dword(l, "WREG2", Move_signs{left_operand_signed(c.a), false});
        load_dword_constant(c.a.right, "WREG0");
        emit_product_sequence();
        store_pair_w0(c);
    }
}

// W5:W4 := W1:W0 * the constant in W2 below 65536: the low word's product plus the high
// word's share.
void dword_by_short_constant() {
    // With 0x00020003 in W1:W0 and 5 in W2, this gives 15 in W5:W4, the next step gives 2 * 5 =
    // 10, and adding that to W5 makes 0x000A000F. Writing to W4 keeps W1 intact for the second
    // multiply.
    emit_instruction("Mul.UU W0,W2,W4");
    // This overwrites W2 and W3, so it must follow the first multiply, which still needs the
    // constant. The low word in W2 is the part that counts, and it is the same for a signed and an
    // unsigned multiply.
    emit_instruction("Mul.ss W1,W2,W2");
    emit_instruction("Add.w W5,W2,W5");
}

void constant_by_bit_to_dword(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    const std::uint32_t v = constant_operand_value(c.a.left);
    const std::string& d = c.a.dest;
    if (v == 0) {
        load_dword_constant("0", d);
    } else if (v <= 0xFFFF) {
        move_bit_to_word(c.a.right, c.a.right_bit, "WREG0");
        // In this branch the upper half of v is 0, so W1 is cleared and W1:W0 holds the bit as a
        // dword.
        load_word_constant(number(v >> 16), "WREG1");
        load_word_constant(number(v & 0xFFFF), "WREG2");
        dword_by_short_constant();
        move_dword_to_dword("WREG4", d);
    } else {
        // A constant above 65535 does not fit W2 alone, so the bit is widened to a dword and the
        // full sequence multiplies the two pairs.
        move_bit_to_dword(c.a.right, c.a.right_bit, "WREG2");
        load_dword_constant(c.a.left, "WREG0");
        emit_product_sequence();
        store_pair_w0(c);
    }
}

void constant_by_word_to_dword(const Call& c) {
    if (!plain_operands(c)) return general_product(c);
    const std::uint32_t v = constant_operand_value(c.a.left);
    const std::string& r = c.a.right;
    const std::string& d = c.a.dest;
    if (v == 0) {
        load_dword_constant("0", d);
    } else if (v == 1) {
        // Times 1 the word is simply widened into the destination, without scratch registers for
        // the product.
        move_word_to_dword(r, d, Move_signs{right_operand_signed(c.a), dest_operand_signed(c.a)});
    } else if (v <= 0xFFFF) {
        load_word_constant(number(v), "WREG2");
        move_word_to_word(r, "WREG0");
        // Two 16-bit factors give at most 32 bits, so this single multiply fills W1:W0 with the
        // exact product.
        emit_instruction("Mul.UU W0,W2,W0");
        store_pair_w0(c);
    } else {
        move_word_to_dword(r, "WREG2", Move_signs{right_operand_signed(c.a), false});
        load_dword_constant(c.a.left, "WREG0");
        emit_product_sequence();
        store_pair_w0(c);
    }
}

// A constant times a dword: shifts for 2, 4, 8 and 16, the dword's words times a 16-bit
// constant, else the 32-bit product sequence.
void constant_by_dword_to_dword(const Call& c) {
    const std::uint32_t v = constant_operand_value(c.a.left);
    const std::string& r = c.a.right;
    const std::string& d = c.a.dest;
    const auto at_most_30 = [](const std::string& x) {
        return !is_indirect(x) && static_cast<std::uint32_t>(get_operand_address(x)) <= 30;
    };
    const bool r_reg = at_most_30(r);
    const bool d_reg = at_most_30(d);
    // Byte addresses become register numbers by halving: address 8 is W4. -1 marks an operand that
    // is not a W register.
    const int rn = r_reg ? get_operand_address(r) / 2 : -1;
    const int dn = d_reg ? get_operand_address(d) / 2 : -1;
    // k is the shift count, and 0 means that no shift applies. The constant 1 also gives 0 and is
    // handled as a copy below.
    const int k = v == 2 ? 1 : v == 4 ? 2 : v == 8 ? 3 : v == 16 ? 4 : 0;
    // A dword in the scratch registers W0 to W3 is overwritten by the loads and shifts
    // before its last read, as is one whose pair the destination's overlaps.
    const bool overlaps = r_reg && d_reg && ((k == 1 && dn == rn + 1) || (k > 1 && dn + 1 == rn));
    // The mask selects W0 to W3, the registers used as scratch below.
    if (is_indirect(d) || (!r_reg && !in_near_ram(r)) ||
        (r_reg && (operand_registers(r, true) & 0xFu) != 0) || overlaps)
        return general_product(c);
    if (v == 0) {
        load_dword_constant("0", d);
    } else if (v == 1) {
        move_dword_to_dword(r, d);
    } else if (k == 1) {
        const int from = r_reg ? rn : 0;
        if (!r_reg) move_dword_to_dword(r, "WREG0");
        const int to = d_reg ? dn : 0;
        // The low word shifts its top bit into the carry, and the rotate takes it up: 0x00018000
        // becomes 0 with carry 1, then 1 * 2 + 1 = 3, giving 0x00030000.
        emit_instruction("Sl.w " + w(from) + "," + w(to));
        emit_instruction("Rlc.w " + w(from + 1) + "," + w(to + 1));
        if (!d_reg) store_pair_w0(c);
    } else if (k > 1) {
        const int from = r_reg ? rn : 0;
        if (!r_reg) move_dword_to_dword(r, "WREG0");
        // The top k bits of the low word have to move into the high word, so they are brought down
        // by 16 - k places. For 8, k is 3 and they come down by 13.
        const std::string back = std::to_string(16 - k), up = std::to_string(k);
        // For 0x00012000 times 8, W2 gets 0x2000 >> 13 = 1 and W3 gets 1 << 3 = 8; joined they
        // make the high word 9, and the low word becomes 0, giving 0x00090000.
        emit_instruction("Lsr.w " + w(from) + ",#" + back + ",W2");
        emit_instruction("Sl.w " + w(from + 1) + ",#" + up + ",W3");
        emit_instruction("Ior.w W3,W2," + (d_reg ? w(dn + 1) : std::string("W3")));
        // The low word is written last because the source's low word is read twice, here and for
        // the bits carried upward. W2 is free again once its bits have been merged.
        emit_instruction("Sl.w " + w(from) + ",#" + up + "," + (d_reg ? w(dn) : "W2"));
        if (!d_reg) move_dword_to_dword("WREG2", d);
    } else if (v <= 0xFFFF) {
        // The dword goes to W1:W0 and the constant to W2, as dword_by_short_constant expects; the
        // product comes back in W5:W4.
        move_dword_to_dword(r, "WREG0");
        load_word_constant(number(v), "WREG2");
        dword_by_short_constant();
        move_dword_to_dword("WREG4", d);
    } else {
        move_dword_to_dword(r, "WREG2");
        load_dword_constant(c.a.left, "WREG0");
        emit_product_sequence();
        store_pair_w0(c);
    }
}

using M = Multiply_order;
constexpr Multiply_shape right_first = through_sequence<true>;
constexpr Multiply_shape left_first = through_sequence<false>;
constexpr Multiply_shape s3 = bit_by_dword_low;

// Builds a forwarder without a store, so the target member writes the destination itself. A dword
// passed to a word member is read as its low word, which is enough for a byte, bit or word result:
// 0x00010002 * 3 has the low word 6 either way.
constexpr Multiply_row fwd(std::string_view name, std::string_view to, M order = M::as_received) {
    return {name, nullptr, to, order, false};
}

// clang-format off
constexpr std::array<Multiply_row, 61> rows = {{
    fwd("MUL__BT__DW__WR", "MUL__BT__WD__WR"),
    fwd("MUL__NM__DW__WR", "MUL__NM__WD__WR"),
    fwd("MUL__WD__DW__WR", "MUL__WD__WD__WR"),
    fwd("MUL__DW__BT__WR", "MUL__WD__BT__WR"),
    fwd("MUL__DW__NM__WR", "MUL__WD__NM__WR"),
    fwd("MUL__DW__WD__WR", "MUL__WD__WD__WR"),
    fwd("MUL__DW__DW__WR", "MUL__WD__WD__WR"),
    {"MUL__BT__BT__DW", byte_by_small_to_dword},
    {"MUL__BT__NM__DW", byte_by_constant_to_dword},
    {"MUL__BT__BI__DW", byte_by_small_to_dword},
    {"MUL__BT__WD__DW", byte_by_word_to_dword},
    fwd("MUL__BT__DW__BT", "MUL__BT__WD__BT"),
    fwd("MUL__BT__DW__BI", "MUL__BT__WD__BI"),
    fwd("MUL__BT__DW__WD", "MUL__BT__WD__WD"),
    {"MUL__BT__DW__DW", right_first},
    fwd("MUL__NM__BT__DW", "MUL__BT__NM__DW", M::swapped),
    {"MUL__NM__NM__DW", fold_product},
    {"MUL__NM__BI__DW", constant_by_bit_to_dword},
    {"MUL__NM__WD__DW", constant_by_word_to_dword},
    fwd("MUL__NM__DW__BT", "MUL__NM__WD__BT"),
    fwd("MUL__NM__DW__BI", "MUL__NM__WD__BI"),
    fwd("MUL__NM__DW__WD", "MUL__NM__WD__WD"),
    {"MUL__NM__DW__DW", constant_by_dword_to_dword},
    fwd("MUL__BI__BT__DW", "MUL__BT__BI__DW", M::swapped),
    fwd("MUL__BI__NM__DW", "MUL__NM__BI__DW", M::swapped),
    {"MUL__BI__BI__DW", right_first},
    {"MUL__BI__WD__DW", right_first},
    fwd("MUL__WD__BT__DW", "MUL__BT__WD__DW", M::swapped),
    fwd("MUL__WD__NM__DW", "MUL__NM__WD__DW", M::swapped),
    fwd("MUL__WD__BI__DW", "MUL__BI__WD__DW", M::swapped),
    {"MUL__WD__WD__DW", word_by_word_to_dword},
    fwd("MUL__WD__DW__BT", "MUL__WD__WD__BT"),
    fwd("MUL__WD__DW__BI", "MUL__WD__WD__BI"),
    fwd("MUL__WD__DW__WD", "MUL__WD__WD__WD"),
    {"MUL__WD__DW__DW", left_first},
    fwd("MUL__DW__BT__BT", "MUL__WD__BT__BT"),
    fwd("MUL__DW__BT__BI", "MUL__WD__BT__BI", M::swapped),
    fwd("MUL__DW__BT__WD", "MUL__BT__DW__WD", M::swapped),
    fwd("MUL__DW__BT__DW", "MUL__BT__DW__DW", M::swapped),
    {"MUL__BI__DW__WR", s3},
    {"MUL__BI__DW__BT", s3},
    {"MUL__BI__DW__BI", s3},
    {"MUL__BI__DW__WD", s3},
    {"MUL__BI__DW__DW", left_first},
    fwd("MUL__DW__BI__WR", "MUL__BI__DW__WR", M::swapped),
    fwd("MUL__DW__BI__BT", "MUL__BI__DW__BT", M::swapped),
    fwd("MUL__DW__BI__BI", "MUL__BI__DW__BI", M::swapped),
    fwd("MUL__DW__BI__WD", "MUL__BI__DW__WD", M::swapped),
    fwd("MUL__DW__BI__DW", "MUL__BI__DW__DW", M::swapped),
    fwd("MUL__DW__NM__BT", "MUL__WD__NM__BT"),
    fwd("MUL__DW__NM__BI", "MUL__WD__NM__BI"),
    fwd("MUL__DW__NM__WD", "MUL__WD__NM__WD"),
    fwd("MUL__DW__NM__DW", "MUL__NM__DW__DW", M::swapped),
    fwd("MUL__DW__WD__BT", "MUL__WD__WD__BT"),
    fwd("MUL__DW__WD__BI", "MUL__WD__WD__BI"),
    fwd("MUL__DW__WD__WD", "MUL__WD__WD__WD"),
    fwd("MUL__DW__WD__DW", "MUL__WD__DW__DW", M::swapped),
    fwd("MUL__DW__DW__BT", "MUL__WD__WD__BT"),
    fwd("MUL__DW__DW__BI", "MUL__WD__WD__BI"),
    fwd("MUL__DW__DW__WD", "MUL__WD__WD__WD"),
    {"MUL__DW__DW__DW", right_first},
}};
// clang-format on

} // namespace

std::span<const Multiply_row> integer_multiply_dword_rows() {
    return rows;
}

// The signed family's sequence shapes are these, with its sign-extending loads.
namespace multiply_detail {
// Makes the sequence shape, which is local to this file, available to the signed family. The
// call's signed_factors flag then selects the sign-extending loads.
void dword_factors_right_first(const Multiply_call& c) {
    through_sequence<true>(c);
}
// Differs from the function above just in which factor is loaded into W3:W2; the product is the
// same.
void dword_factors_left_first(const Multiply_call& c) {
    through_sequence<false>(c);
}
} // namespace multiply_detail
