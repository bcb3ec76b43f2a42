/*
 * Writes the assembly for integer subtraction on bytes, words, bits and constants. A table row
 * names a member and either the shape that emits it or another member to forward to, and
 * run_subtraction_row makes that choice. The shapes bring operands into W registers, mostly
 * through load and load_two, subtract, and hand the result to a store helper. W0 is the usual
 * accumulator, with W1 and W2 as scratch, so the order of loads decides whether an operand is
 * overwritten before it is read. Registering these rows also registers the dword members.
 */
#include "compiler/arith/Integer_subtraction.h"

#include "compiler/arith/Operand_registers.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/expr/Prefix_generators.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <utility>
#include <vector>

namespace subtraction_detail {

using subtraction_shapes::Part;

// A row with a shape must also have a policy, which is dereferenced without a test; a row without
// a shape needs a forward_to name. The flag passed to the forwarding is true for any order other
// than as_received.
void run_subtraction_row(const Subtraction_row& row, const Member_arguments& arguments) {
    if (row.shape != nullptr) {
        row.shape(*row.policy, arguments);
        return;
    }
    forward_member(row.forward_to, row.order != Subtraction_order::as_received, arguments);
}

// The mask has one bit per W register, bit 0 for W0. Shapes ask this before they load W0, because
// an operand read through W0 would be lost by that load.
bool reads_w0(const std::string& operand) {
    return (operand_registers(operand) & 1u) != 0;
}

// Takes an unsigned value, so a negative one must be cut to width first: 3 - 5 arrives as
// 4294967294 and prints as 254 only after a mask with 0xFF.
std::string decimal(std::uint32_t value) {
    return std::to_string(value);
}

std::uint32_t value_of(const std::string& constant) {
    return constant_operand_value(constant);
}

namespace {

unsigned bit_of(int n) {
    return 1u << static_cast<unsigned>(n);
}

unsigned residence(const Operand& x) {
    if (x.part == Part::constant) return 0;
    return operand_registers(x.text, x.part == Part::dword);
}

// A dword fills the pair reg and reg + 1: for W2 the mask is 4 | 8 = 12, for a byte or word just
// 4.
unsigned target_of(int reg, Width width) {
    return bit_of(reg) | (width == Width::dword ? bit_of(reg + 1) : 0u);
}

// What the load of x into W<reg> writes, the target included. Erring on the side of more:
// a load that may go through W0 counts it, a sign-extending one W0 and W1.
// A byte or word in a W register or through a pointer widened by register lines of its own,
// which write only the target (the movers' widenings of such bytes go through W0).
bool widens_in_registers(const Operand& x, Width width) {
    // load and clobbers both branch on this test and have to agree, or the masks would describe
    // other instructions than those emitted. A byte-wide load widens nothing, hence the first
    // condition.
    return width != Width::byte && (x.part == Part::byte || x.part == Part::word) &&
           (is_byte_register(x.text) || is_indirect(x.text));
}

bool widens_with_sign(const Widening_policy& policy, const Operand& x) {
    return policy.sign_extends || x.is_signed;
}

void widen_register(const Widening_policy& policy, const Operand& x, int reg, Width width) {
    const std::string source = is_indirect(x.text) ? x.text : w(register_of(x.text));
    const bool sign = widens_with_sign(policy, x);
    if (x.part == Part::byte)
        emit_instruction(std::string(sign ? "Se " : "Ze ") + source + "," + w(reg));
    else if (source != w(reg))
        emit_instruction("Mov.w " + source + "," + w(reg));
    // The high word comes last because it is derived from the low word already in place. An
    // arithmetic shift by 15 copies bit 15 everywhere, so 0x8001 gives 0xFFFF and 0x7FFF gives 0.
    if (width != Width::dword) return;
    if (sign)
        emit_instruction("Asr.w " + w(reg) + ",#15," + w(reg + 1));
    else
        emit_instruction("Mov.w #0," + w(reg + 1));
}

// A byte or word the movers widen by its sign goes through W0:W1; the sign is the one the
// operand's value holds, as the movers find it.
unsigned clobbers(const Widening_policy& policy, const Operand& x, int reg, Width width) {
    // Builds the mask from the target outwards. For a signed RAM byte into W2 as a word that is 4
    // for the target, 1 for the way through W0, then W0 and W1 for the sign: 7 in all. A bit too
    // many merely makes load_two pass over a usable plan, whereas a missing one would let a load
    // destroy the other operand.
    unsigned written = target_of(reg, width);
    if (widens_in_registers(x, width)) return written;
    const bool far = is_far(x.text);
    switch (x.part) {
    case Part::constant:
        break;
    case Part::bit:
        if (far) written |= bit_of(0);
        break;
    case Part::byte:
        if (!is_byte_register(x.text) && !is_indirect(x.text)) written |= bit_of(0);
        if (width != Width::byte && (policy.sign_extends || x.is_signed))
            written |= bit_of(0) | bit_of(1);
        break;
    case Part::word:
        if (width == Width::byte && !is_byte_register(x.text) && !is_indirect(x.text))
            written |= bit_of(0);
        if (far) written |= bit_of(0);
        if (width == Width::dword && (policy.sign_extends || x.is_signed))
            written |= bit_of(0) | bit_of(1);
        break;
    case Part::dword:
        if (width == Width::byte && !is_byte_register(x.text) && !is_indirect(x.text))
            written |= bit_of(0);
        if (far) written |= bit_of(0);
        break;
    }
    return written;
}

// A dword in W registers copied one register up would overwrite its high word first.
bool copies_over_itself(const Operand& x, int reg, Width width) {
    return width == Width::dword && x.part == Part::dword && register_of(x.text) >= 0 &&
           reg == register_of(x.text) + 1;
}

// Two overlaps rule a plan out: the first load writing a register the second operand still lives
// in, and the second load writing the register that holds the first result. With the second
// operand in W0 and the first one going to W0, 1 & 1 is not 0 and the plan is refused.
bool loads_safely(const Widening_policy& policy, const Operand& first, int first_reg,
                  const Operand& second, int second_reg, Width width) {
    return (clobbers(policy, first, first_reg, width) & residence(second)) == 0 &&
           (clobbers(policy, second, second_reg, width) & target_of(first_reg, width)) == 0 &&
           !copies_over_itself(first, first_reg, width) &&
           !copies_over_itself(second, second_reg, width);
}

} // namespace

// Brings the operand into W<reg> in the given width. Narrowing takes the low part, which is enough
// for a difference: 0x1203 - 0x0105 is 0x10FE, and its low byte 0xFE is also 0x03 - 0x05 in a
// byte.
void load(const Widening_policy& policy, const Operand& x, int reg, Width width) {
    const std::string target = wreg(reg);
    if (widens_in_registers(x, width)) {
        widen_register(policy, x, reg, width);
        return;
    }
    switch (x.part) {
    case Part::constant: {
        const std::uint32_t k = value_of(x.text);
        if (width == Width::dword)
            load_dword_constant(decimal(k), target);
        else
            load_word_constant(decimal(width == Width::byte ? k & 0xFF : k & 0xFFFF), target);
        return;
    }
    // The bit arrives as a whole register and has no sign to extend, so a dword only needs its
    // high word cleared.
    case Part::bit:
        bit_value_into(x.text, x.bit, reg);
        if (width == Width::dword) emit_instruction("Clr.w " + w(reg + 1));
        return;
    case Part::byte:
        if (width == Width::byte)
            move_byte_to_byte(x.text, target);
        else if (width == Width::word)
            policy.byte_to_word(x.text, target, x.is_signed);
        else
            policy.byte_to_dword(x.text, target, x.is_signed);
        return;
    case Part::word:
        if (width == Width::byte)
            move_byte_to_byte(x.text, target);
        else if (width == Width::word)
            move_word_to_word(x.text, target);
        else
            policy.word_to_dword(x.text, target, x.is_signed);
        return;
    case Part::dword:
        if (width == Width::byte)
            move_byte_to_byte(x.text, target);
        else if (width == Width::word)
            move_word_to_word(x.text, target);
        else
            move_dword_to_dword(x.text, target);
        return;
    }
}

// Picks registers and an order in which neither load spoils the other. Two signed RAM bytes,
// wanted in W1 and W0 as words, each write both W0 and W1, so the four plans on those registers
// fail. Loading a into W2 and then b into W0 passes, as b's mask 3 does not touch W2's 4.
Loaded load_two(const Widening_policy& policy, const Operand& a, int ra, const Operand& b, int rb,
                Width width) {
    struct Plan {
        bool a_first;
        int a_reg;
        int b_reg;
    };
    // Listed by preference, since the search stops at the first plan that passes: the wanted
    // registers in both orders, then the same two exchanged.
    std::vector<Plan> plans = {{true, ra, rb}, {false, ra, rb}, {true, rb, ra}, {false, rb, ra}};
    // W2 joins in for bytes and words only. As dwords, W1 and W2 would overlap, since the pair at
    // W1 already includes W2.
    if (width != Width::dword) {
        for (const auto& [x, y] :
             std::array<std::pair<int, int>, 4>{{{2, 0}, {0, 2}, {2, 1}, {1, 2}}}) {
            plans.push_back({true, x, y});
            plans.push_back({false, x, y});
        }
    }
    Plan chosen = plans.front();
    for (const Plan& plan : plans) {
        const bool safe = plan.a_first ? loads_safely(policy, a, plan.a_reg, b, plan.b_reg, width)
                                       : loads_safely(policy, b, plan.b_reg, a, plan.a_reg, width);
        if (safe) {
            chosen = plan;
            break;
        }
    }
    if (chosen.a_first) {
        load(policy, a, chosen.a_reg, width);
        load(policy, b, chosen.b_reg, width);
    } else {
        load(policy, b, chosen.b_reg, width);
        load(policy, a, chosen.a_reg, width);
    }
    // The registers can differ from those asked for. Callers must build the instruction from these
    // two numbers, or a - b could come out as b - a.
    return {chosen.a_reg, chosen.b_reg};
}

// Only bit 0 of the accumulator reaches the destination. The copy goes to W0, or to W1 when the
// accumulator is W0, so that other register has to be free by then.
void store_bit0(int acc, const std::string& var, std::uint8_t bit) {
    // A destination in that register takes a copy first: the store changes the bit it reads.
    if (register_of(var) == acc) {
        const int other = acc == 0 ? 1 : 0;
        emit_instruction("Mov.w " + w(acc) + "," + w(other));
        acc = other;
    }
    move_byte_to_bit(wreg(acc), var, bit);
}

} // namespace subtraction_detail

namespace subtraction_shapes {

using namespace subtraction_detail;
using Args = Member_arguments;

namespace {

// A word in a W register (its register form "W<n>").
bool is_word_register(const std::string& operand) {
    // W registers are words at even addresses. An odd address in the same range is the high half
    // of one, which has no W<n> form and must take the file-register instructions.
    const std::int32_t address = get_operand_address(operand);
    return prefix_detail::is_w_register(address) && address % 2 == 0;
}

// W0 := x - W0 in bytes or words; x is not in W0.
void subtract_w0_from(std::uint8_t size, const std::string& x) {
    // Subr takes its first operand from its second, so 3 in W0 and 5 in x leave 2. Other operands,
    // the high byte of a register included, use the file-register subtraction, which also computes
    // x - W0.
    if (is_indirect(x) || is_word_register(x)) {
        const std::string source = is_indirect(x) ? x : w(register_of(x));
        emit_instruction(std::string("Subr") + suffix(size) + " W0," + source + ",W0");
        return;
    }
    emit_sub_f_to_wreg(size, x, "WREG");
}

// The byte result in W<acc> into the destination.
void store_byte_result(Dest d, int acc, const Args& a) {
    switch (d) {
    case Dest::wr:
        if (acc != 0) emit_instruction("Mov.w " + w(acc) + ",W0");
        return;
    case Dest::byte:
        move_byte_to_byte(wreg(acc), a.dest);
        return;
    case Dest::bit:
        store_bit0(acc, a.dest, a.dest_bit);
        return;
    case Dest::word:
    case Dest::dword:
        move_word_to_word(wreg(acc), a.dest);
        return;
    }
}

// The word result in W0 into the destination.
void store_word_result(Dest d, const Args& a) {
    switch (d) {
    case Dest::wr:
        return;
    case Dest::byte:
        move_word_to_byte("WREG0", a.dest);
        return;
    case Dest::bit:
        store_bit0(0, a.dest, a.dest_bit);
        return;
    case Dest::word:
    case Dest::dword:
        move_word_to_word("WREG0", a.dest);
        return;
    }
}

bool is_bit_safe_to_test(const std::string& var) {
    // A far bit is tested through W0; one in W0 is overwritten by W0's loads.
    return !is_far(var) && register_of(var) != 0;
}

// ---- Byte results ----

// W<acc> := the low byte of L - R; returns acc.
int byte_core(const Widening_policy& policy, const Operand& l, const Operand& r) {
    // Tries the short forms in turn and falls back on two loads. A "value" here is a byte, word or
    // dword, read by its low byte; bits and constants have cases of their own.
    const bool l_value = l.part == Part::byte || l.part == Part::word || l.part == Part::dword;
    const bool r_value = r.part == Part::byte || r.part == Part::word || r.part == Part::dword;
    if (l_value && r_value && !reads_w0(l.text)) {
        move_byte_to_byte(r.text, "WREG0");
        subtract_w0_from(size_byte, l.text);
        return 0;
    }
    // Adding 255 subtracts 1 in a byte: 10 + 255 = 265, low byte 9. The skip passes over a single
    // instruction, so the add must directly follow the test. W0 is loaded before the test, which
    // is why the bit may not live there.
    if ((l_value || l.part == Part::constant) && r.part == Part::bit &&
        is_bit_safe_to_test(r.text) && (l.part == Part::constant || !reads_w0(r.text))) {
        if (l.part == Part::constant)
            emit_w0_mov_byte_literal(decimal(value_of(l.text) & 0xFF));
        else
            move_byte_to_w0(l.text);
        emit_skip_if_bit_clear(r.text, r.bit);
        emit_w0_add_literal("255");
        return 0;
    }
    // Negates by complement plus one, then adds the bit: for 1 - 5 the complement 250 becomes 251
    // and then 252, which is -4 in a byte. A pointer operand is left to the two loads at the end.
    if (l.part == Part::bit && r_value && is_bit_safe_to_test(l.text) && !is_indirect(r.text)) {
        emit_byte_com(r.text, 0);
        emit_w0_add_literal("1");
        emit_skip_if_bit_clear(l.text, l.bit);
        emit_w0_add_literal("1");
        return 0;
    }
    // The negated constant is worked out before anything is emitted: for 5 it is 251, plus 1 if
    // the bit is set. The outer mask turns the 256 of a zero constant into 0.
    if (l.part == Part::bit && r.part == Part::constant && is_bit_safe_to_test(l.text)) {
        emit_w0_mov_byte_literal(decimal((256u - (value_of(r.text) & 0xFF)) & 0xFF));
        emit_skip_if_bit_clear(l.text, l.bit);
        emit_w0_add_literal("1");
        return 0;
    }
    // W0 is cleared before the first test because the skip may pass over the load of 1. Then 0 - 1
    // gives 255, and 1 - 1 gives 1 + 255 = 256, low byte 0.
    if (l.part == Part::bit && r.part == Part::bit && is_bit_safe_to_test(l.text) &&
        is_bit_safe_to_test(r.text)) {
        emit_w0_clr();
        emit_skip_if_bit_clear(l.text, l.bit);
        emit_w0_mov_byte_literal("1");
        emit_skip_if_bit_clear(r.text, r.bit);
        emit_w0_add_literal("255");
        return 0;
    }
    // The general path, for instance for a left value in W0 or a far bit. The operands may have
    // changed registers, so the instruction names at.a and at.b; the result still ends in W0.
    const Loaded at = load_two(policy, l, 0, r, 1, Width::byte);
    emit_instruction("Sub.b " + w(at.a) + "," + w(at.b) + ",W0");
    return 0;
}

// No sign is passed along, as a byte result does not depend on how an operand would widen. The
// in-place form is barred to a destination read through W0, because the right operand is put there
// first.
template <Part l, Part r, Dest d>
void byte_difference(const Widening_policy& policy, const Args& a) {
    // In place: W0 takes the right operand and is subtracted from the destination.
    if constexpr (d == Dest::byte && l == Part::byte && (r == Part::byte || r == Part::word)) {
        if (same_operand(a.dest, a.left) && !reads_w0(a.dest)) {
            move_byte_to_byte(a.right, "WREG0");
            emit_sub_f(size_byte, a.dest);
            return;
        }
    }
    const int acc = byte_core(policy, {l, a.left, a.left_bit}, {r, a.right, a.right_bit});
    store_byte_result(d, acc, a);
}

// ---- Byte or word minus a constant, byte result ----

// W0 := W0 - k in bytes, by adding 256 - k.
void w0_byte_minus(std::uint32_t k) {
    // Up to 31 the addend fits the instruction's five-bit literal: k = 250 gives 6. Otherwise, as
    // with k = 10 and 246, it goes through W1, whose contents are lost.
    const std::uint32_t n = (256u - k) & 0xFF;
    if (n <= 31) {
        emit_instruction("Add.b W0,#" + decimal(n) + ",W0");
    } else {
        load_byte_constant(decimal(n), "WREG1");
        emit_instruction("Add.b W0,W1,W0");
    }
}

// W0's low byte := the low byte of L minus k (0 to 255). The word members know fewer
// one-instruction forms.
void low_byte_minus_into_w0(const std::string& l, std::uint32_t k, bool word_left) {
    // Constants near 256 wrap into small steps up: 7 - 254 is -247, which is 9 in a byte, the same
    // as 7 + 2. With a word on the left, 2 and 254 fall through to the general subtraction.
    if (k == 0) {
        move_byte_to_w0(l);
    } else if (k == 1) {
        unary_into_w0(emit_dec_f_to_wreg, "Dec", size_byte, l);
    } else if (k == 2 && !word_left) {
        unary_into_w0(emit_dec2_f_to_wreg, "Dec2", size_byte, l);
    } else if (k == 254 && !word_left) {
        unary_into_w0(emit_inc2_f_to_wreg, "Inc2", size_byte, l);
    } else if (k == 255) {
        unary_into_w0(emit_inc_f_to_wreg, "Inc", size_byte, l);
    } else if (!reads_w0(l)) {
        if (word_left)
            emit_w0_mov_byte_literal(decimal(k));
        else
            load_byte_constant(decimal(k), "WREG0");
        subtract_w0_from(size_byte, l);
    } else {
        move_byte_to_w0(l); // the high byte of W0 down; nothing for W0 itself
        w0_byte_minus(k);
    }
}

// Expects k already masked to a byte. Zero emits nothing, and 254 and 255 become steps up by 2 and
// 1.
void byte_constant_in_place(const std::string& d, std::uint32_t k) {
    switch (k) {
    case 0:
        return;
    case 1:
        emit_byte_dec(d, 1);
        return;
    case 2:
        emit_dec2_f(size_byte, d);
        return;
    case 254:
        emit_inc2_f(size_byte, d);
        return;
    case 255:
        emit_byte_inc(d, 1);
        return;
    default:
        break;
    }
    if (!reads_w0(d)) {
        load_byte_constant(decimal(k), "WREG0");
        emit_sub_f(size_byte, d);
        return;
    }
    move_byte_to_w0(d);
    w0_byte_minus(k);
    move_byte_to_byte("WREG0", d);
}

// Only the constant's low byte can affect a byte result, so 300 subtracts as 44. The in-place
// steps are kept to a byte on both sides.
template <Part l, Dest d> void value_minus_constant(const Widening_policy&, const Args& a) {
    const std::uint32_t k = value_of(a.right) & 0xFF;
    constexpr bool word_left = l == Part::word;
    if constexpr (d == Dest::byte && !word_left) {
        if (same_operand(a.dest, a.left)) {
            byte_constant_in_place(a.dest, k);
            return;
        }
    }
    if constexpr (d == Dest::byte) {
        if (k == 0) {
            move_byte_to_byte(a.left, a.dest);
            return;
        }
    }
    if constexpr (d == Dest::bit) {
        // No special values: the constant and the subtraction.
        if (!reads_w0(a.left)) {
            load_byte_constant(decimal(k), "WREG0");
            subtract_w0_from(size_byte, a.left);
        } else {
            low_byte_minus_into_w0(a.left, k, word_left);
        }
        store_bit0(0, a.dest, a.dest_bit);
        return;
    }
    low_byte_minus_into_w0(a.left, k, word_left);
    store_byte_result(d, 0, a);
}

// A constant minus a byte, byte result.
template <Dest d> void constant_minus_byte(const Widening_policy&, const Args& a) {
    // The byte moves to W1 before W0 is loaded, since it may live in W0 itself. For 3 - 10 the
    // result is 249, the byte for -7.
    move_byte_to_byte(a.right, "WREG1");
    load_word_constant(decimal(value_of(a.left) & 0xFF), "WREG0");
    emit_instruction("Sub.b W0,W1,W0");
    store_byte_result(d, 0, a);
}

// A constant and a bit into a bit: bit 0 of the difference is the bit, complemented for an
// odd constant.
template <bool bit_left>
void constant_and_bit_to_bit(const Widening_policy& policy, const Args& a) {
    // With 4, 1 - 4 = -3 is odd and the bit stays; with 3, 3 - 1 = 2 is even and the bit flips.
    // The even case thus needs one bit move at most, and nothing when source and destination are
    // the same bit.
    const std::string& var = bit_left ? a.left : a.right;
    const std::uint8_t bit = bit_left ? a.left_bit : a.right_bit;
    const std::string& k = bit_left ? a.right : a.left;
    if ((value_of(k) & 1) == 0) {
        if (!prefix_detail::same_bit(var, bit, a.dest, a.dest_bit))
            move_bit_to_bit(var, bit, a.dest, a.dest_bit);
        return;
    }
    const Operand constant{Part::constant, k};
    const Operand value{Part::bit, var, bit};
    const int acc =
        bit_left ? byte_core(policy, value, constant) : byte_core(policy, constant, value);
    store_bit0(acc, a.dest, a.dest_bit);
}

// Bit minus bit into a bit: the exclusive or, computed in registers (no set or clear of the
// destination after a skip).
void bit_minus_bit_to_bit(const Widening_policy& policy, const Args& a) {
    // 0 - 1 gives 255 and 1 - 0 gives 1, both odd, while equal bits give 0. Both bits are in
    // registers before the destination is written, so it may be one of the operands.
    const Loaded at = load_two(policy, {Part::bit, a.left, a.left_bit}, 0,
                               {Part::bit, a.right, a.right_bit}, 1, Width::byte);
    emit_instruction("Sub.b " + w(at.a) + "," + w(at.b) + ",W0");
    store_bit0(0, a.dest, a.dest_bit);
}

// ---- Constants ----

std::uint32_t folded(const Args& a) {
    // Unsigned subtraction wraps, and the low bits stay right for each width: 3 - 5 is 0xFFFFFFFE,
    // which the caller cuts to 0xFE or 0xFFFE.
    return value_of(a.left) - value_of(a.right);
}

template <Dest d> void constants(const Widening_policy&, const Args& a) {
    const std::uint32_t v = folded(a);
    switch (d) {
    case Dest::wr:
        load_byte_constant_to_w0(decimal(v & 0xFF));
        return;
    case Dest::byte:
        load_byte_constant(decimal(v & 0xFF), a.dest);
        return;
    case Dest::bit:
        // Bit 0 of the difference, as at run time.
        load_bit_constant(decimal(v & 1), a.dest, a.dest_bit);
        return;
    case Dest::word:
        load_word_constant(decimal(v & 0xFFFF), a.dest);
        return;
    case Dest::dword:
        if (is_indirect(a.dest)) {
            load_dword_constant(decimal(v), "WREG0");
            move_dword_to_dword("WREG0", a.dest);
        } else {
            load_dword_constant(decimal(v), a.dest);
        }
        return;
    }
}

} // namespace

// ---- Word results ----

template <Part l, Part r, Dest d>
void word_difference(const Widening_policy& policy, const Args& a) {
    // The declared signs go along because a byte may widen here: 0xFF is 255 or -1 in a word.
    const Operand lo{l, a.left, a.left_bit, left_operand_signed(a)};
    const Operand ro{r, a.right, a.right_bit, right_operand_signed(a)};
    const bool into_register = d == Dest::word && is_word_register(a.dest);
    const std::string result = into_register ? w(register_of(a.dest)) : "W0";
    if constexpr (l == Part::word && r == Part::word && d == Dest::word) {
        if (is_word_register(a.left) && is_word_register(a.right) && into_register) {
            emit_instruction("Sub.w " + w(register_of(a.left)) + "," + w(register_of(a.right)) +
                             "," + result);
            return;
        }
    }
    if constexpr (l == Part::word && d == Dest::word) {
        // In place: W0 takes the right operand and is subtracted from the word.
        if (same_operand(a.dest, a.left) && !reads_w0(a.dest)) {
            load(policy, ro, 0, Width::word);
            emit_sub_f(size_word, a.dest);
            return;
        }
    }
    if constexpr (l == Part::word) {
        // The right operand claims W0, so a left word read through W0 is passed on to the two
        // loads at the end.
        if (!reads_w0(a.left)) {
            load(policy, ro, 0, Width::word);
            subtract_w0_from(size_word, a.left);
            store_word_result(d, a);
            return;
        }
    }
    if constexpr (l == Part::constant) {
        const std::uint32_t k = value_of(a.left) & 0xFFFF;
        // 31 is the largest five-bit literal. Subr takes the register from the literal, so 10 - 3
        // with 3 in W0 leaves 7.
        if (k <= 31) {
            load(policy, ro, 0, Width::word);
            if (into_register) {
                emit_instruction("Subr W0,#" + decimal(k) + "," + result);
                return;
            }
            emit_instruction("Subr.w W0,#" + decimal(k) + ",W0");
        } else if (r == Part::byte) {
            // The byte is loaded first, as widening it may write W0 as well as W1; only then can
            // the constant take W0.
            load(policy, ro, 1, Width::word);
            load_word_constant(decimal(k), "WREG0");
            emit_instruction("Sub.w W0,W1," + result);
        } else {
            load(policy, ro, 0, Width::word);
            load_word_constant(decimal(k), "WREG1");
            emit_instruction("Sub.w W1,W0," + result);
        }
        if (!into_register) store_word_result(d, a);
        return;
    }
    const Loaded at = load_two(policy, lo, 1, ro, 0, Width::word);
    emit_instruction("Sub.w " + w(at.a) + "," + w(at.b) + "," + result);
    if (!into_register) store_word_result(d, a);
}

// The byte widened into W0 and the constant subtracted, through W1 or in one decrement.
void byte_minus_constant_to_word(const Widening_policy& policy, const Args& a) {
    const std::uint32_t k = value_of(a.right) & 0xFFFF;
    const std::string& d = a.dest;
    const bool into_register = is_word_register(d);
    if (k == 0) {
        // A RAM word takes a byte's sign from its declaration: a signed family widens in W0.
        if (policy.sign_extends && !into_register) {
            policy.byte_to_word(a.left, "WREG0", left_operand_signed(a));
            move_word_to_word("WREG0", d);
        } else {
            policy.byte_to_word(a.left, d, left_operand_signed(a));
        }
        return;
    }
    // The byte is widened before W1 receives the constant, since widening by sign can write W1
    // too.
    policy.byte_to_word(a.left, "WREG0", left_operand_signed(a));
    if (k == 1 || k == 2) {
        const std::string dec = k == 1 ? "Dec.w" : "Dec2.w";
        // The register form: the file-register form takes no W register as its destination.
        emit_instruction(dec + " W0," + (into_register ? w(register_of(d)) : std::string("W0")));
        if (into_register) return;
    } else {
        // The negated constant: up to 32768 as a negative literal, beyond it as the word
        // 65536 - k, which the literal's range allows.
        if (!policy.sign_extends && k <= 32768)
            emit_instruction("Mov.w #-" + decimal(k) + ",W1");
        else
            emit_instruction("Mov.w #" + decimal(65536u - k) + ",W1");
        // Either spelling of the constant is the same word: for 300, -300 and 65236 are both
        // 0xFED4. With a byte of 5 the sum is 65241, the word for -295.
        if (into_register) {
            emit_instruction("Add.w W0,W1," + w(register_of(d)));
            return;
        }
        emit_instruction("Add.w W0,W1,W0");
    }
    move_word_to_word("WREG0", d);
}

// Also the in-place step of DEC and NEXT: the subtraction is the last instruction that sets
// the flags.
void word_minus_constant_to_word(const Widening_policy&, const Args& a) {
    // A word needs no widening, so the policy goes unused. The cases run from in place, through
    // pointers, a plain move and steps of 1 or 2, to a constant held in a register.
    const std::uint32_t k = value_of(a.right) & 0xFFFF;
    const std::string& l = a.left;
    const std::string& d = a.dest;
    // The word is read into W1 before the constant overwrites W0, so a source read through W0 is
    // fetched in time.
    const auto indirect_sequence = [&] {
        move_word_to_word(l, "WREG1");
        load_word_constant(decimal(k), "WREG0");
        emit_instruction("Sub.w W1,W0,W0");
        move_word_to_word("WREG0", d);
    };
    if (same_operand(d, l)) {
        // W0 can't hold both the word and the constant. Up to 1023 the constant fits the
        // instruction's ten-bit literal; beyond that it goes into W1.
        if (is_w0(l)) {
            if (k <= 1023) {
                emit_instruction("Sub.w #" + decimal(k) + ",W0");
            } else {
                load_word_constant(decimal(k), "WREG1");
                emit_instruction("Sub.w W0,W1,W0");
            }
        } else if (k == 0) {
        } else if (k == 1) {
            emit_dec_f(size_word, d);
        } else if (k == 2) {
            emit_dec2_f(size_word, d);
        } else if (!reads_w0(d)) {
            load_word_constant(decimal(k), "WREG0");
            emit_sub_f(size_word, d);
        } else {
            indirect_sequence();
        }
        return;
    }
    if (is_indirect(l) || is_indirect(d)) {
        indirect_sequence();
        return;
    }
    if (k == 0) {
        move_word_to_word(l, d);
        return;
    }
    if (k == 1 || k == 2) {
        if (is_word_register(l) && is_word_register(d)) {
            emit_instruction(std::string(k == 1 ? "Dec.w " : "Dec2.w ") + w(register_of(l)) + "," +
                             w(register_of(d)));
            return;
        }
        if (k == 1)
            emit_dec_f_to_wreg(size_word, l, "WREG");
        else
            emit_dec2_f_to_wreg(size_word, l, "WREG");
        // The file-register forms leave their result in W0, so a destination that is W0 needs no
        // move.
        if (!is_w0(d)) move_word_to_word("WREG0", d);
        return;
    }
    if (reads_w0(l)) {
        move_word_to_word(l, "WREG0"); // a word at W0's odd address down
        load_word_constant(decimal(k), "WREG1");
        emit_instruction("Sub.w W0,W1,W0");
    } else {
        // Here the word does not depend on W0, so the constant can take it and no second register
        // is needed.
        load_word_constant(decimal(k), "WREG0");
        subtract_w0_from(size_word, l);
    }
    move_word_to_word("WREG0", d);
}

// The template's body is in this source, so other sources can link only to combinations
// instantiated here. These six each have a byte on one side and a word result, where the widening
// policy matters. A further combination used from outside has to join them.
template void word_difference<Part::byte, Part::byte, Dest::word>(const Widening_policy&,
                                                                  const Args&);
template void word_difference<Part::byte, Part::word, Dest::word>(const Widening_policy&,
                                                                  const Args&);
template void word_difference<Part::word, Part::byte, Dest::word>(const Widening_policy&,
                                                                  const Args&);
template void word_difference<Part::byte, Part::bit, Dest::word>(const Widening_policy&,
                                                                 const Args&);
template void word_difference<Part::bit, Part::byte, Dest::word>(const Widening_policy&,
                                                                 const Args&);
template void word_difference<Part::constant, Part::byte, Dest::word>(const Widening_policy&,
                                                                      const Args&);

namespace {

// ---- The rows ----

using P = Part;
using D = Dest;

// Names read left, right, destination, and the template arguments follow that order: 4 x 4 x 4 =
// 64 rows. SUB__BT__WD__WR has no shape and forwards to the byte row, because its result is a byte
// in W0 and needs only the word's low byte. SUB__NM__WD__BT, in contrast, subtracts in words and
// stores the low half.
constexpr Subtraction_row subtraction_rows[] = {
    {"SUB__BT__BT__WR", 1, byte_difference<P::byte, P::byte, D::wr>},
    {"SUB__BT__BT__BT", 1, byte_difference<P::byte, P::byte, D::byte>},
    {"SUB__BT__BT__BI", 1, byte_difference<P::byte, P::byte, D::bit>},
    {"SUB__BT__BT__WD", 2, word_difference<P::byte, P::byte, D::word>},
    {"SUB__BT__NM__WR", 4, value_minus_constant<P::byte, D::wr>},
    {"SUB__BT__NM__BT", 4, value_minus_constant<P::byte, D::byte>},
    {"SUB__BT__NM__BI", 5, value_minus_constant<P::byte, D::bit>},
    {"SUB__BT__NM__WD", 7, byte_minus_constant_to_word},
    {"SUB__BT__BI__WR", 12, byte_difference<P::byte, P::bit, D::wr>},
    {"SUB__BT__BI__BT", 12, byte_difference<P::byte, P::bit, D::byte>},
    {"SUB__BT__BI__BI", 12, byte_difference<P::byte, P::bit, D::bit>},
    {"SUB__BT__BI__WD", 2, word_difference<P::byte, P::bit, D::word>},
    {"SUB__BT__WD__WR", 1, nullptr, "SUB__BT__BT__WR"},
    {"SUB__BT__WD__BT", 1, byte_difference<P::byte, P::word, D::byte>},
    {"SUB__BT__WD__BI", 1, byte_difference<P::byte, P::word, D::bit>},
    {"SUB__BT__WD__WD", 2, word_difference<P::byte, P::word, D::word>},
    {"SUB__NM__BT__WR", 9, constant_minus_byte<D::wr>},
    {"SUB__NM__BT__BT", 9, constant_minus_byte<D::byte>},
    {"SUB__NM__BT__BI", 9, constant_minus_byte<D::bit>},
    {"SUB__NM__BT__WD", 10, word_difference<P::constant, P::byte, D::word>},
    {"SUB__NM__NM__WR", 11, constants<D::wr>},
    {"SUB__NM__NM__BT", 11, constants<D::byte>},
    {"SUB__NM__NM__BI", 11, constants<D::bit>},
    {"SUB__NM__NM__WD", 11, constants<D::word>},
    {"SUB__NM__BI__WR", 12, byte_difference<P::constant, P::bit, D::wr>},
    {"SUB__NM__BI__BT", 12, byte_difference<P::constant, P::bit, D::byte>},
    {"SUB__NM__BI__BI", 12, constant_and_bit_to_bit<false>},
    {"SUB__NM__BI__WD", 10, word_difference<P::constant, P::bit, D::word>},
    {"SUB__NM__WD__WR", 10, word_difference<P::constant, P::word, D::wr>},
    {"SUB__NM__WD__BT", 10, word_difference<P::constant, P::word, D::byte>},
    {"SUB__NM__WD__BI", 10, word_difference<P::constant, P::word, D::bit>},
    {"SUB__NM__WD__WD", 10, word_difference<P::constant, P::word, D::word>},
    {"SUB__BI__BT__WR", 12, byte_difference<P::bit, P::byte, D::wr>},
    {"SUB__BI__BT__BT", 12, byte_difference<P::bit, P::byte, D::byte>},
    {"SUB__BI__BT__BI", 12, byte_difference<P::bit, P::byte, D::bit>},
    {"SUB__BI__BT__WD", 2, word_difference<P::bit, P::byte, D::word>},
    {"SUB__BI__NM__WR", 12, byte_difference<P::bit, P::constant, D::wr>},
    {"SUB__BI__NM__BT", 12, byte_difference<P::bit, P::constant, D::byte>},
    {"SUB__BI__NM__BI", 12, constant_and_bit_to_bit<true>},
    {"SUB__BI__NM__WD", 2, word_difference<P::bit, P::constant, D::word>},
    {"SUB__BI__BI__WR", 12, byte_difference<P::bit, P::bit, D::wr>},
    {"SUB__BI__BI__BT", 12, byte_difference<P::bit, P::bit, D::byte>},
    {"SUB__BI__BI__BI", 12, bit_minus_bit_to_bit},
    {"SUB__BI__BI__WD", 2, word_difference<P::bit, P::bit, D::word>},
    {"SUB__BI__WD__WR", 12, byte_difference<P::bit, P::word, D::wr>},
    {"SUB__BI__WD__BT", 12, byte_difference<P::bit, P::word, D::byte>},
    {"SUB__BI__WD__BI", 12, byte_difference<P::bit, P::word, D::bit>},
    {"SUB__BI__WD__WD", 2, word_difference<P::bit, P::word, D::word>},
    {"SUB__WD__BT__WR", 1, byte_difference<P::word, P::byte, D::wr>},
    {"SUB__WD__BT__BT", 1, byte_difference<P::word, P::byte, D::byte>},
    {"SUB__WD__BT__BI", 1, byte_difference<P::word, P::byte, D::bit>},
    {"SUB__WD__BT__WD", 3, word_difference<P::word, P::byte, D::word>},
    {"SUB__WD__NM__WR", 6, value_minus_constant<P::word, D::wr>},
    {"SUB__WD__NM__BT", 6, value_minus_constant<P::word, D::byte>},
    {"SUB__WD__NM__BI", 6, value_minus_constant<P::word, D::bit>},
    {"SUB__WD__NM__WD", 8, word_minus_constant_to_word},
    {"SUB__WD__BI__WR", 12, byte_difference<P::word, P::bit, D::wr>},
    {"SUB__WD__BI__BT", 12, byte_difference<P::word, P::bit, D::byte>},
    {"SUB__WD__BI__BI", 12, byte_difference<P::word, P::bit, D::bit>},
    {"SUB__WD__BI__WD", 3, word_difference<P::word, P::bit, D::word>},
    {"SUB__WD__WD__WR", 1, byte_difference<P::word, P::word, D::wr>},
    {"SUB__WD__WD__BT", 1, byte_difference<P::word, P::word, D::byte>},
    {"SUB__WD__WD__BI", 1, byte_difference<P::word, P::word, D::bit>},
    {"SUB__WD__WD__WD", 3, word_difference<P::word, P::word, D::word>},
};

} // namespace

} // namespace subtraction_shapes

// The span covers these 64 rows without the dword members, and stays valid because the array is
// static.
std::span<const Subtraction_row> integer_subtraction_rows() {
    return subtraction_shapes::subtraction_rows;
}

// One call registers both groups, so a caller doesn't have to add the dword members separately.
void register_integer_subtraction_members() {
    subtraction_detail::register_subtraction_rows(subtraction_shapes::subtraction_rows);
    register_integer_subtraction_dword_members();
}
