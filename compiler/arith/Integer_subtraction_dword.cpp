// The subtraction members with a dword operand or a dword destination: 32-bit differences
// in the register pairs W0:W1 and W2:W3, and forwarders to the byte and word members where
// the destination needs only the low byte or word of the difference.

#include "compiler/arith/Integer_subtraction.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/symbols/Operand_resolution.h"

namespace subtraction_shapes {

using namespace subtraction_detail;
using Args = Member_arguments;

namespace {

// The low and high words of the 32-bit two's complement of k, which W0:W1 (or W2:W3) gets
// added in place of the subtraction.
std::uint32_t negated_low(std::uint32_t k) {
    return 65536u - (k & 0xFFFF);
}

std::uint32_t negated_high(std::uint32_t k) {
    return ((0u - k) >> 16) & 0xFFFF;
}

bool is_pair_register(const std::string& operand) {
    return register_of(operand) >= 0 && get_operand_address(operand) % 2 == 0;
}

// The pair's copy into the destination; an indirect destination takes both words through the
// pair, which the mover writes one after the other.
void store_pair(int pair, const std::string& d) {
    move_dword_to_dword(wreg(pair), d);
}

// L into W0:W1 (a dword copied, no pointer or pair overlap to fear there).
void dword_into_w0(const std::string& l) {
    if (register_of(l) == 1) {
        emit_instruction("Mov.w W1,W0");
        emit_instruction("Mov.w W2,W1");
        return;
    }
    move_dword_to_dword(l, "WREG0");
}

// L into W2:W3, before W0 and W1 are loaded.
void dword_into_w2(const std::string& l) {
    if (register_of(l) == 1) {
        emit_instruction("Mov.w W2,W3");
        emit_instruction("Mov.w W1,W2");
        return;
    }
    move_dword_to_dword(l, "WREG2");
}

// A widened byte or word into W0:W1, with the sign only in a signed family: a RAM dword
// would otherwise take the operand's sign from its declaration.
void widen_into_w0(const Widening_policy& policy, Part part, const std::string& x, bool x_signed) {
    if (part == Part::byte)
        policy.byte_to_dword(x, "WREG0", x_signed);
    else
        policy.word_to_dword(x, "WREG0", x_signed);
}

void widen_into(const Widening_policy& policy, Part part, const std::string& x, bool x_signed,
                const std::string& d) {
    // The movers write both words of an indirect dword to the one address it names.
    if ((policy.sign_extends && !is_pair_register(d)) || is_indirect(d)) {
        widen_into_w0(policy, part, x, x_signed);
        store_pair(0, d);
    } else if (part == Part::byte) {
        policy.byte_to_dword(x, d, x_signed);
    } else {
        policy.word_to_dword(x, d, x_signed);
    }
}

// The two's complement words of k into W<pair> and W<pair+1>.
void add_negated(std::uint32_t k, int pair) {
    load_word_constant(decimal(negated_low(k)), wreg(pair));
    load_word_constant(decimal(negated_high(k)), wreg(pair + 1));
}

} // namespace

// ---- The 32-bit pair subtraction ----

template <Part l, Part r, int left_pair>
void pair_difference(const Widening_policy& policy, const Args& a) {
    const Operand lo{l, a.left, a.left_bit, left_operand_signed(a)};
    const Operand ro{r, a.right, a.right_bit, right_operand_signed(a)};
    const int right_pair = left_pair == 0 ? 2 : 0;
    // The W2 form loads the left operand first, the W0 form the right one: the widening
    // loads go through W0, so the load into W0:W1 comes last.
    Loaded at{};
    if (left_pair == 2) {
        at = load_two(policy, lo, left_pair, ro, right_pair, Width::dword);
    } else {
        const Loaded back = load_two(policy, ro, right_pair, lo, left_pair, Width::dword);
        at = {back.b, back.a};
    }
    emit_instruction("Sub.w " + w(at.a) + "," + w(at.b) + "," + w(at.a));
    emit_instruction("Subb.w " + w(at.a + 1) + "," + w(at.b + 1) + "," + w(at.a + 1));
    store_pair(at.a, a.dest);
}

// ---- A byte, word or dword minus a constant ----

void byte_minus_constant_to_dword(const Widening_policy& policy, const Args& a) {
    const std::uint32_t k = value_of(a.right);
    widen_into_w0(policy, Part::byte, a.left, left_operand_signed(a));
    if (k <= 1023) {
        emit_instruction("Sub.w #" + decimal(k) + ",W0");
        emit_instruction("Subb.w #0,W1");
        store_pair(0, a.dest);
        return;
    }
    // The negated constant added: the full low number (the loader keeps its 16 bits) and
    // the high word as an unsigned literal, which every value allows.
    load_word_constant(decimal(65536u - (k & 0xFFFF)), "WREG2");
    const std::string high = decimal(negated_high(k));
    emit_instruction(policy.sign_extends ? "Mov\t#" + high + ",W3" : "Mov.w #" + high + ",W3");
    emit_instruction("Add.w W2,W0,W2");
    emit_instruction("Addc.w W3,W1,W3");
    store_pair(2, a.dest);
}

void word_minus_constant_to_dword(const Widening_policy& policy, const Args& a) {
    const std::uint32_t k = value_of(a.right);
    const std::int32_t signed_k = static_cast<std::int32_t>(k);
    if (k == 0) {
        widen_into(policy, Part::word, a.left, left_operand_signed(a), a.dest);
        return;
    }
    if (k <= 31) {
        widen_into_w0(policy, Part::word, a.left, left_operand_signed(a));
        emit_instruction("Sub.w W0,#" + decimal(k) + ",W0");
        emit_instruction("Subb.w W1,#0,W1");
        store_pair(0, a.dest);
        return;
    }
    if (policy.sign_extends) {
        widen_into_w0(policy, Part::word, a.left, left_operand_signed(a));
        if (signed_k < 0 && signed_k >= -31) {
            emit_instruction("Add.w W0,#" + decimal(0u - k) + ",W0");
            emit_instruction("Addc.w W1,#0,W1");
        } else {
            add_negated(k, 2);
            emit_instruction("Add.w W2,W0,W0");
            emit_instruction("Addc.w W3,W1,W1");
        }
        store_pair(0, a.dest);
        return;
    }
    move_word_to_word(a.left, "WREG0");
    add_negated(k, 2);
    emit_instruction("Add.w W2,W0,W0");
    emit_instruction("Addc.w W3,#0,W1");
    store_pair(0, a.dest);
}

// Also the in-place step of DEC and NEXT for dwords.
void dword_minus_constant_to_dword(const Widening_policy& policy, const Args& a) {
    const std::uint32_t k = value_of(a.right);
    const std::int32_t signed_k = static_cast<std::int32_t>(k);
    const std::string& l = a.left;
    const std::string& d = a.dest;
    if (k == 0) {
        if (same_operand(l, d)) return;
        if ((is_indirect(l) && !is_pair_register(d)) || (is_indirect(d) && !is_pair_register(l))) {
            dword_into_w0(l);
            store_pair(0, d);
        } else {
            move_dword_to_dword(l, d);
        }
        return;
    }
    const int lr = is_pair_register(l) ? register_of(l) : -1;
    const int dr = is_pair_register(d) ? register_of(d) : -1;
    if (policy.sign_extends && signed_k < 0 && signed_k >= -31) {
        dword_into_w0(l);
        emit_instruction("Add.w W0,#" + decimal(0u - k) + ",W0");
        emit_instruction("Addc.w W1,#0,W1");
        store_pair(0, d);
        return;
    }
    if (k <= 31) {
        const std::string literal = ",#" + decimal(k) + ",";
        // A destination one register above the source would be written before its high
        // word is read; the signed family has no register forms.
        if (!policy.sign_extends && lr >= 0 && dr >= 0 && dr != lr + 1) {
            emit_instruction("Sub.w " + w(lr) + literal + w(dr));
            emit_instruction("Subb.w " + w(lr + 1) + ",#0," + w(dr + 1));
        } else if (!policy.sign_extends && dr >= 0 && lr < 0 && dr != 1) {
            dword_into_w0(l);
            emit_instruction("Sub.w W0" + literal + w(dr));
            emit_instruction("Subb.w W1,#0," + w(dr + 1));
        } else if (!policy.sign_extends && lr >= 0 && dr < 0) {
            emit_instruction("Sub.w " + w(lr) + literal + "W0");
            emit_instruction("Subb.w " + w(lr + 1) + ",#0,W1");
            store_pair(0, d);
        } else {
            dword_into_w0(l);
            emit_instruction("Sub.w W0" + literal + "W0");
            emit_instruction("Subb.w W1,#0,W1");
            store_pair(0, d);
        }
        return;
    }
    // The negated constant into W0:W1 and the dword into W2:W3; a dword in W0 to W3 moves
    // first, so that the constant's loads do not overwrite it.
    if (lr >= 0 && lr <= 3) {
        if (lr != 2) dword_into_w2(l);
        add_negated(k, 0);
    } else {
        add_negated(k, 0);
        dword_into_w2(l);
    }
    emit_instruction("Add.w W0,W2,W0");
    emit_instruction("Addc.w W1,W3,W1");
    store_pair(0, d);
}

namespace {

// A constant minus a constant into a dword: folded.
void constants_to_dword(const Widening_policy&, const Args& a) {
    const std::uint32_t v = value_of(a.left) - value_of(a.right);
    if (is_indirect(a.dest)) {
        load_dword_constant(decimal(v), "WREG0");
        store_pair(0, a.dest);
        return;
    }
    load_dword_constant(decimal(v), a.dest);
}

// A bit minus a dword into a bit: bit 0 of the dword's low byte minus the bit.
void bit_minus_dword_to_bit(const Widening_policy& policy, const Args& a) {
    const Loaded at = load_two(policy, {Part::bit, a.left, a.left_bit}, 0, {Part::dword, a.right},
                               1, Width::byte);
    emit_instruction("Sub.b " + w(at.a) + "," + w(at.b) + ",W0");
    store_bit0(0, a.dest, a.dest_bit);
}

// ---- The rows ----

using P = Part;

constexpr Subtraction_row subtraction_dword_rows[] = {
    {"SUB__BT__DW__WR", 17, nullptr, "SUB__BT__WD__WR"},
    {"SUB__NM__DW__WR", 17, nullptr, "SUB__NM__WD__WR"},
    {"SUB__WD__DW__WR", 17, nullptr, "SUB__WD__WD__WR"},
    {"SUB__DW__BT__WR", 17, nullptr, "SUB__WD__BT__WR"},
    {"SUB__DW__NM__WR", 17, nullptr, "SUB__WD__NM__WR"},
    {"SUB__DW__WD__WR", 17, nullptr, "SUB__WD__WD__WR"},
    {"SUB__DW__DW__WR", 17, nullptr, "SUB__WD__WD__WR"},
    {"SUB__BT__BT__DW", 13, pair_difference<P::byte, P::byte, 2>},
    {"SUB__BT__NM__DW", 14, byte_minus_constant_to_dword},
    {"SUB__BT__BI__DW", 13, pair_difference<P::byte, P::bit, 2>},
    {"SUB__BT__WD__DW", 13, pair_difference<P::byte, P::word, 2>},
    {"SUB__BT__DW__BT", 17, nullptr, "SUB__BT__WD__BT"},
    {"SUB__BT__DW__BI", 17, nullptr, "SUB__BT__WD__BI"},
    {"SUB__BT__DW__WD", 17, nullptr, "SUB__BT__WD__WD"},
    {"SUB__BT__DW__DW", 13, pair_difference<P::byte, P::dword, 0>},
    {"SUB__NM__BT__DW", 13, pair_difference<P::constant, P::byte, 0>},
    {"SUB__NM__NM__DW", 11, constants_to_dword},
    {"SUB__NM__BI__DW", 13, pair_difference<P::constant, P::bit, 0>},
    {"SUB__NM__WD__DW", 13, pair_difference<P::constant, P::word, 0>},
    {"SUB__NM__DW__BT", 17, nullptr, "SUB__NM__WD__BT"},
    {"SUB__NM__DW__BI", 17, nullptr, "SUB__NM__WD__BI"},
    {"SUB__NM__DW__WD", 17, nullptr, "SUB__NM__WD__WD"},
    {"SUB__NM__DW__DW", 13, pair_difference<P::constant, P::dword, 0>},
    {"SUB__BI__BT__DW", 13, pair_difference<P::bit, P::byte, 2>},
    {"SUB__BI__NM__DW", 13, pair_difference<P::bit, P::constant, 2>},
    {"SUB__BI__BI__DW", 13, pair_difference<P::bit, P::bit, 2>},
    {"SUB__BI__WD__DW", 13, pair_difference<P::bit, P::word, 2>},
    {"SUB__WD__BT__DW", 13, pair_difference<P::word, P::byte, 2>},
    {"SUB__WD__NM__DW", 15, word_minus_constant_to_dword},
    {"SUB__WD__BI__DW", 13, pair_difference<P::word, P::bit, 2>},
    {"SUB__WD__WD__DW", 13, pair_difference<P::word, P::word, 2>},
    {"SUB__WD__DW__BT", 17, nullptr, "SUB__WD__WD__BT"},
    {"SUB__WD__DW__BI", 17, nullptr, "SUB__WD__WD__BI"},
    {"SUB__WD__DW__WD", 17, nullptr, "SUB__WD__WD__WD"},
    {"SUB__WD__DW__DW", 13, pair_difference<P::word, P::dword, 0>},
    {"SUB__DW__BT__BT", 17, nullptr, "SUB__WD__BT__BT"},
    {"SUB__DW__BT__BI", 17, nullptr, "SUB__WD__BT__BI"},
    {"SUB__DW__BT__WD", 17, nullptr, "SUB__WD__BT__WD"},
    {"SUB__DW__BT__DW", 13, pair_difference<P::dword, P::byte, 0>},
    {"SUB__BI__DW__WR", 17, nullptr, "SUB__BI__WD__WR"},
    {"SUB__BI__DW__BT", 17, nullptr, "SUB__BI__WD__BT"},
    {"SUB__BI__DW__BI", 17, bit_minus_dword_to_bit},
    {"SUB__BI__DW__WD", 17, nullptr, "SUB__BI__WD__WD"},
    {"SUB__BI__DW__DW", 13, pair_difference<P::bit, P::dword, 2>},
    {"SUB__DW__BI__WR", 17, nullptr, "SUB__WD__BI__WR"},
    {"SUB__DW__BI__BT", 17, nullptr, "SUB__WD__BI__BT"},
    {"SUB__DW__BI__BI", 17, nullptr, "SUB__WD__BI__BI"},
    {"SUB__DW__BI__WD", 17, nullptr, "SUB__WD__BI__WD"},
    {"SUB__DW__BI__DW", 13, pair_difference<P::dword, P::bit, 2>},
    {"SUB__DW__NM__BT", 17, nullptr, "SUB__WD__NM__BT"},
    {"SUB__DW__NM__BI", 17, nullptr, "SUB__WD__NM__BI"},
    {"SUB__DW__NM__WD", 17, nullptr, "SUB__WD__NM__WD"},
    {"SUB__DW__NM__DW", 16, dword_minus_constant_to_dword},
    {"SUB__DW__WD__BT", 17, nullptr, "SUB__WD__WD__BT"},
    {"SUB__DW__WD__BI", 17, nullptr, "SUB__WD__WD__BI"},
    {"SUB__DW__WD__WD", 17, nullptr, "SUB__WD__WD__WD"},
    {"SUB__DW__WD__DW", 13, pair_difference<P::dword, P::word, 0>},
    {"SUB__DW__DW__BT", 17, nullptr, "SUB__WD__WD__BT"},
    {"SUB__DW__DW__BI", 17, nullptr, "SUB__WD__WD__BI"},
    {"SUB__DW__DW__WD", 17, nullptr, "SUB__WD__WD__WD"},
    {"SUB__DW__DW__DW", 13, pair_difference<P::dword, P::dword, 0>},
};

} // namespace

// The pair subtractions the signed family runs with its own widening.
template void pair_difference<P::byte, P::byte, 2>(const Widening_policy&, const Args&);
template void pair_difference<P::byte, P::bit, 2>(const Widening_policy&, const Args&);
template void pair_difference<P::byte, P::word, 2>(const Widening_policy&, const Args&);
template void pair_difference<P::bit, P::byte, 2>(const Widening_policy&, const Args&);
template void pair_difference<P::bit, P::constant, 2>(const Widening_policy&, const Args&);
template void pair_difference<P::bit, P::bit, 2>(const Widening_policy&, const Args&);
template void pair_difference<P::bit, P::word, 2>(const Widening_policy&, const Args&);
template void pair_difference<P::word, P::byte, 2>(const Widening_policy&, const Args&);
template void pair_difference<P::word, P::bit, 2>(const Widening_policy&, const Args&);
template void pair_difference<P::word, P::word, 2>(const Widening_policy&, const Args&);
template void pair_difference<P::byte, P::dword, 0>(const Widening_policy&, const Args&);
template void pair_difference<P::word, P::dword, 0>(const Widening_policy&, const Args&);
template void pair_difference<P::dword, P::byte, 0>(const Widening_policy&, const Args&);
template void pair_difference<P::dword, P::word, 0>(const Widening_policy&, const Args&);
template void pair_difference<P::constant, P::byte, 0>(const Widening_policy&, const Args&);
template void pair_difference<P::constant, P::bit, 0>(const Widening_policy&, const Args&);
template void pair_difference<P::constant, P::word, 0>(const Widening_policy&, const Args&);
template void pair_difference<P::constant, P::dword, 0>(const Widening_policy&, const Args&);

} // namespace subtraction_shapes

std::span<const Subtraction_row> integer_subtraction_dword_rows() {
    return subtraction_shapes::subtraction_dword_rows;
}

void register_integer_subtraction_dword_members() {
    subtraction_detail::register_subtraction_rows(subtraction_shapes::subtraction_dword_rows);
}
