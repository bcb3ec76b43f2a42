#include "compiler/compare/Compare_dword.h"

#include "compiler/arith/Operand_registers.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/compare/Compare_conventions.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/symbols/Operand_resolution.h"

#include <cstdint>
#include <string>
#include <utility>

namespace dword_compare {
namespace {

enum class Side : std::uint8_t { left, right };

std::size_t index_of(Side side) {
    return side == Side::left ? 0 : 1;
}

struct Operand {
    Compare_kind kind;
    const std::string& text;
    std::uint8_t bit;
    bool sign_extended = false; // a byte or word widened with its sign
    bool is_signed = false;     // the sign the operand's value holds
};

// How an operand reaches its register pair.
enum class Loader : std::uint8_t {
    mover,        // the dword mover, or the widening mover of a byte, word or bit
    keeps_w0,     // a byte, word or bit into W2:W3 through W2 alone
    word_times_1, // a word into W0, then zero-extended into W2:W3 by "Mul.uu W0,#1,W2"
};

struct Load {
    Side side;
    int pair; // 0: W0:W1, 2: W2:W3
    Loader loader = Loader::mover;
};

struct Plan {
    Load first;
    Load second;
};

std::string wreg(int n) {
    return "WREG" + std::to_string(n);
}

unsigned pair_mask(int pair) {
    return 3u << static_cast<unsigned>(pair);
}

bool is_narrow(const Operand& x) {
    return x.kind != Compare_kind::dw;
}

// A dword that stands in the pair already: its load writes nothing.
bool stands_in(const Operand& x, int pair) {
    return !is_narrow(x) && get_operand_address(x.text) == 2 * pair;
}

// The registers a load writes: its pair, and W0 where the byte, word and bit movers read
// through it (a far operand's pointer, the bit's shift) on the way into W2:W3.
unsigned written_by(const Operand& x, const Load& load) {
    if (load.loader == Loader::mover && stands_in(x, load.pair)) return 0;
    unsigned written = pair_mask(load.pair);
    if (load.loader == Loader::word_times_1 ||
        (load.loader == Loader::mover && is_narrow(x) && load.pair == 2))
        written |= 1u;
    return written;
}

// Neither load overwrites an operand before it is read: the first load leaves the second
// operand's registers (its pointer, for an indirect one) alone, and the second load leaves
// the first operand's pair alone.
bool keeps_both(const Plan& plan, const Operand (&x)[2]) {
    const Operand& first = x[index_of(plan.first.side)];
    const Operand& second = x[index_of(plan.second.side)];
    return (written_by(first, plan.first) & operand_registers(second.text, !is_narrow(second))) ==
               0 &&
           (written_by(second, plan.second) & pair_mask(plan.first.pair)) == 0;
}

// The preferred plan if it keeps both operands, else the first that does of: the other load
// order, the other pair for each operand, both; then the same with a byte, word or bit kept
// out of W0 on its way into W2:W3.
Plan plan_loads(const Plan& preferred, const Operand (&x)[2]) {
    if (keeps_both(preferred, x)) return preferred;
    for (const Loader narrow_loader : {Loader::mover, Loader::keeps_w0})
        for (const bool other_pairs : {false, true})
            for (const bool other_order : {false, true}) {
                Load first{preferred.first.side, preferred.first.pair};
                Load second{preferred.second.side, preferred.second.pair};
                if (other_pairs) std::swap(first.pair, second.pair);
                Plan plan = other_order ? Plan{second, first} : Plan{first, second};
                for (Load* load : {&plan.first, &plan.second})
                    if (is_narrow(x[index_of(load->side)]) && load->pair == 2)
                        load->loader = narrow_loader;
                if (keeps_both(plan, x)) return plan;
            }
    return preferred;
}

// A bit as 0 or 1 in W2, W0 untouched.
void bit_into_w2(const std::string& var, std::uint8_t bit) {
    int shift = bit;
    if (bit >= 8 && get_operand_address(var) == -1) {
        move_word_to_word(var, "WREG2");
    } else if (bit >= 8) {
        load_byte_to_wreg_ze(var + "H", "WREG2");
        shift = bit - 8;
    } else {
        load_byte_to_wreg_ze(var, "WREG2");
    }
    if (shift == 1)
        emit_instruction("Lsr.w W2,W2");
    else if (shift >= 2)
        emit_instruction("Lsr.w W2,#" + std::to_string(shift) + ",W2");
    emit_instruction("And.w W2,#1,W2");
}

// A byte, word or bit extended into W2:W3 without W0: a far word is read through W2.
void load_keeping_w0(const Operand& x) {
    if (x.kind == Compare_kind::bt && x.sign_extended) {
        load_byte_to_wreg_se(x.text, "WREG2");
    } else if (x.kind == Compare_kind::bt) {
        load_byte_to_wreg_ze(x.text, "WREG2");
    } else if (x.kind == Compare_kind::bi) {
        bit_into_w2(x.text, x.bit);
    } else if (is_far_address(get_operand_address(x.text))) {
        emit_instruction("Mov.w #" + x.text + ",W2");
        emit_instruction("Mov.w [W2],W2");
    } else {
        move_word_to_word(x.text, "WREG2");
    }
    if (x.sign_extended && x.kind != Compare_kind::bi)
        emit_instruction("Asr.w W2,#15,W3");
    else
        load_word_constant("0", "WREG3");
}

// A byte or word widened with its sign into W2:W3 through W0: the byte extended into W2
// ("Se") and its sign shifted into W3, the word multiplied by 1 as a signed number.
void load_signed_into_w2(const Operand& x) {
    if (x.kind == Compare_kind::bt) {
        move_byte_to_byte(x.text, "WREG0");
        emit_se_reg("WREG0", "WREG2");
        emit_instruction("asr W2,#15,W3");
    } else {
        move_word_to_word(x.text, "WREG0");
        emit_instruction("mul.su W0,#1,W2");
    }
}

void load(const Operand& x, const Load& load) {
    const std::string pair = wreg(load.pair);
    switch (load.loader) {
    case Loader::word_times_1:
        move_word_to_word(x.text, "WREG0");
        emit_instruction("Mul.uu W0,#1,W2");
        return;
    case Loader::keeps_w0:
        load_keeping_w0(x);
        return;
    case Loader::mover:
        break;
    }
    if (x.sign_extended && (x.kind == Compare_kind::bt || x.kind == Compare_kind::wd)) {
        if (load.pair == 2)
            load_signed_into_w2(x);
        else if (x.kind == Compare_kind::bt)
            move_byte_to_dword_signed(x.text, pair, x.is_signed);
        else
            move_word_to_dword_signed(x.text, pair, x.is_signed);
        return;
    }
    switch (x.kind) {
    case Compare_kind::bt:
        move_byte_to_dword(x.text, pair, Move_signs{x.is_signed, false});
        break;
    case Compare_kind::wd:
        move_word_to_dword(x.text, pair, Move_signs{x.is_signed, false});
        break;
    case Compare_kind::bi:
        move_bit_to_dword(x.text, x.bit, pair);
        break;
    default:
        move_dword_to_dword(x.text, pair);
        break;
    }
}

// Both operands into the scratch pairs, the minuend's words less the other's into
// `difference`, and the row's branch.
void compare_pairs(const Branch_compare_row& row, const Member_arguments& a, const Plan& preferred,
                   Side minuend, const std::string& difference = "[W15]",
                   bool sign_extended = false) {
    const Operand x[2] = {
        {row.left, a.left, a.left_bit, sign_extended, left_operand_signed(a)},
        {row.right, a.right, a.right_bit, sign_extended, right_operand_signed(a)}};
    const Plan plan = plan_loads(preferred, x);
    load(x[index_of(plan.first.side)], plan.first);
    load(x[index_of(plan.second.side)], plan.second);
    const int m = plan.first.side == minuend ? plan.first.pair : plan.second.pair;
    const int s = 2 - m;
    emit_sub_3op(size_word, wreg_text(m), wreg_text(s), difference);
    emit_subb_3op(size_word, wreg_text(m + 1), wreg_text(s + 1), difference);
    emit_bra_cond(row.condition, a.label);
}

std::string decimal(std::uint32_t v) {
    return std::to_string(v);
}

// The dword d less k, the form chosen by the constant's value v: the subtract's 5-bit
// literal up to 31, one word load up to 65535, two above.
void subtract_constant(const std::string& d, std::uint32_t v, std::uint32_t k) {
    if (v <= 31) {
        move_dword_to_dword(d, "WREG0");
        emit_sub_3op(size_word, "W0", "#" + decimal(k), "[W15]");
        emit_subb_3op(size_word, "W1", "#0", "[W15]");
        return;
    }
    move_dword_to_dword(d, "WREG2");
    if (v <= 65535) {
        load_word_constant(decimal(k), "WREG0");
        emit_sub_3op(size_word, "W2", "W0", "[W15]");
        emit_subb_3op(size_word, "W3", "#0", "[W15]");
        return;
    }
    if (k == v) {
        load_dword_constant(decimal(k), "WREG0");
    } else {
        load_word_constant(decimal(k & 0xFFFF), "WREG0");
        load_word_constant(decimal(k >> 16), "WREG1");
    }
    emit_sub_3op(size_word, "W2", "W0", "[W15]");
    emit_subb_3op(size_word, "W3", "W1", "[W15]");
}

// Whether a dword, read as unsigned or as signed, can hold the constant's whole value.
bool a_dword_can_hold(const std::string& constant) {
    const std::int64_t whole = read_compare_constant(constant);
    return whole >= -(std::int64_t{1} << 31) && whole <= std::int64_t{0xFFFFFFFF};
}

} // namespace

void narrow_against_dword(const Branch_compare_row& row, const Member_arguments& a) {
    compare_pairs(row, a, {{Side::right, 2}, {Side::left, 0}}, Side::left);
}

void byte_loaded_first_against_dword(const Branch_compare_row& row, const Member_arguments& a) {
    compare_pairs(row, a, {{Side::left, 2}, {Side::right, 0}}, Side::left);
}

void dword_against_narrow(const Branch_compare_row& row, const Member_arguments& a) {
    compare_pairs(row, a, {{Side::left, 2}, {Side::right, 0}}, Side::right);
}

void dword_above_word(const Branch_compare_row& row, const Member_arguments& a) {
    compare_pairs(row, a, {{Side::right, 2, Loader::word_times_1}, {Side::left, 0}}, Side::right,
                  "W0");
}

void dword_against_dword(const Branch_compare_row& row, const Member_arguments& a) {
    const std::int32_t left = get_operand_address(a.left);
    if (left >= 0 && left <= 30 && left == get_operand_address(a.right)) {
        // One dword in the same W registers on both sides: no two pairs can be filled from
        // it, and it is equal to itself.
        if (row.op == Compare_operator::eq || row.op == Compare_operator::ge ||
            row.op == Compare_operator::le)
            emit_goto(a.label);
        return;
    }
    compare_pairs(row, a, {{Side::left, 2}, {Side::right, 0}}, Side::left);
}

void compare_pairs_signed(const Branch_compare_row& row, const Member_arguments& a, Pair_side first,
                          int first_pair, Pair_side minuend) {
    const auto side = [](Pair_side s) { return s == Pair_side::left ? Side::left : Side::right; };
    const Side loaded_first = side(first);
    const Side loaded_second = loaded_first == Side::left ? Side::right : Side::left;
    compare_pairs(row, a, {{loaded_first, first_pair}, {loaded_second, 2 - first_pair}},
                  side(minuend), "[W15]", true);
}

void dword_against_constant(const Branch_compare_row& row, const Member_arguments& a) {
    const bool constant_left = row.left == Compare_kind::nm;
    const std::string& constant = constant_left ? a.left : a.right;
    const std::string& d = constant_left ? a.right : a.left;
    const bool equality = row.op == Compare_operator::eq || row.op == Compare_operator::ne;
    if (equality && !a_dword_can_hold(constant)) {
        if (row.op == Compare_operator::ne) emit_goto(a.label);
        return;
    }
    const std::uint32_t v = compare_constant_u32(constant);
    // v > d and d >= v are d <= v - 1 and d > v - 1; against 0 the first never holds and the
    // second always does.
    const bool against_v_less_1 = (row.op == Compare_operator::gt && constant_left) ||
                                  (row.op == Compare_operator::ge && !constant_left);
    if (against_v_less_1 && v == 0) {
        if (row.op == Compare_operator::ge) emit_goto(a.label);
        return;
    }
    subtract_constant(d, v, against_v_less_1 ? v - 1 : v);
    emit_bra_cond(row.condition, a.label);
}

} // namespace dword_compare
