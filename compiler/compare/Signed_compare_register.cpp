#include "compiler/compare/Signed_compare_register.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Compare_difference.h"
#include "compiler/core/Compile_state.h"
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

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace signed_compare {
namespace {

enum class Side : std::uint8_t { left, right };

int index_of(Side side) {
    return side == Side::left ? 0 : 1;
}
Side other_side(Side side) {
    return side == Side::left ? Side::right : Side::left;
}

struct Operand {
    Compare_kind kind; // bt, bi, wd or dw
    std::string text;
    std::uint8_t bit = 0;
    Operand_class where{};
    bool is_signed = false; // the sign the operand's value holds
};

Operand operand_of(Compare_kind kind, const std::string& text, std::uint8_t bit,
                   bool is_signed = false) {
    return {kind, text, bit, classify_compare_operand(text), is_signed};
}

struct Operands {
    Operand x[2];
    const Operand& of(Side side) const { return x[index_of(side)]; }
};

Operands operands_of(const Branch_compare_row& row, const Member_arguments& a) {
    return {{operand_of(row.left, a.left, a.left_bit, left_operand_signed(a)),
             operand_of(row.right, a.right, a.right_bit, right_operand_signed(a))}};
}

unsigned mask_of(int n) {
    return 1u << n;
}
unsigned pair_mask(int pair) {
    return 3u << pair;
}

// The registers an operand stands in (a dword two) or points through.
unsigned registers_of(const Operand& x) {
    switch (x.where.place) {
    case Operand_place::indirect:
        return registers_read(word_value(x.text));
    case Operand_place::wreg:
        return x.kind == Compare_kind::dw ? pair_mask(x.where.wreg) & 0xFFFFu
                                          : mask_of(x.where.wreg);
    case Operand_place::ram:
        return 0;
    }
    return 0;
}

// How one operand reaches its register (or pair).
enum class Loader : std::uint8_t {
    mover,      // the mover of its kind: sign-extending for a byte or word, 0 or 1 for a bit
    through_w0, // a byte into W0, then "Se W0,W<n>"
    keeps_w0,   // a byte, word or bit into W2:W3 through W2 and W3 alone
    mul_su,     // a word into W0, then "mul.su W0,#1,W2": sign-extended into W2:W3
};

struct Load {
    Side side;
    int target; // a register for a word compare, 0 or 2 (W0:W1, W2:W3) for a dword compare
    Loader loader = Loader::mover;
};

void branch(const Branch_compare_row& row, const Member_arguments& a, Side minuend) {
    emit_bra_cond(minuend == Side::left ? row.condition : mirrored_condition(row.condition),
                  a.label);
}

// ---- Word width ----

struct Word_plan {
    std::vector<Load> loads;
    Side minuend;
};

// What loading the operand into its register overwrites: the target, and W0 where the mover
// works through it (a far word's pointer, a bit's shift, a byte extended in W0).
unsigned word_load_writes(const Operand& x, const Load& load) {
    unsigned written = mask_of(load.target);
    switch (x.kind) {
    case Compare_kind::bt:
        if (load.loader == Loader::through_w0 || x.where.address == 0) written |= 1u;
        break;
    case Compare_kind::wd:
        if (is_far_operand(x.where)) written |= 1u;
        break;
    default:
        written |= 1u; // a bit is built in W0
        break;
    }
    return written;
}

// A word that the subtraction can take where it stands: in a W register (either slot) or
// through a pointer (the source slot only).
bool usable_as_base(const Operand& x) {
    return x.kind == Compare_kind::wd && is_word_register(x.where);
}
bool usable_as_source(const Operand& x) {
    return usable_as_base(x) ||
           (x.kind == Compare_kind::wd && x.where.place == Operand_place::indirect);
}

// No load overwrites an operand still to be read or one already loaded, and the
// subtraction finds the minuend in a register and the other side in a usable form.
bool word_plan_holds(const Operands& x, const Word_plan& plan) {
    std::array<int, 2> loaded = {-1, -1};
    for (const Load& load : plan.loads) {
        const int s = index_of(load.side);
        if (loaded[s] >= 0 || load.target < 0 || load.target > 3) return false;
        if (load.loader == Loader::through_w0 && x.x[s].kind != Compare_kind::bt) return false;
        const int o = 1 - s;
        const unsigned needed = loaded[o] >= 0 ? mask_of(loaded[o]) : registers_of(x.x[o]);
        if ((word_load_writes(x.x[s], load) & needed) != 0) return false;
        loaded[s] = load.target;
    }
    const int m = index_of(plan.minuend);
    if (loaded[m] < 0 && !usable_as_base(x.x[m])) return false;
    return loaded[1 - m] >= 0 || usable_as_source(x.x[1 - m]);
}

// The preferred plan unless it clashes; then the same loads in the other order, one side
// loaded and a word compared where it stands, and both loaded into other scratch registers.
Word_plan choose_word_plan(const Operands& x, const Word_plan& preferred) {
    if (word_plan_holds(x, preferred)) return preferred;
    std::vector<Word_plan> candidates;
    if (preferred.loads.size() == 2)
        candidates.push_back({{preferred.loads[1], preferred.loads[0]}, preferred.minuend});
    for (const Side minuend : {preferred.minuend, other_side(preferred.minuend)}) {
        for (const Side loaded : {Side::left, Side::right})
            for (int t = 0; t <= 3; ++t) candidates.push_back({{{loaded, t}}, minuend});
        for (int first = 0; first <= 3; ++first)
            for (int second = 0; second <= 3; ++second)
                for (const Side side : {Side::left, Side::right})
                    if (first != second)
                        candidates.push_back(
                            {{{side, first}, {other_side(side), second}}, minuend});
    }
    for (const Word_plan& plan : candidates)
        if (word_plan_holds(x, plan)) return plan;
    throw std::logic_error("no load order of the signed word compare keeps both operands");
}

void load_word_width(const Operand& x, const Load& load) {
    const std::string target = "WREG" + std::to_string(load.target);
    switch (x.kind) {
    case Compare_kind::bt:
        if (load.loader == Loader::through_w0)
            move_byte_to_wreg_se_via_w0(x.text, target);
        else
            move_byte_to_word_signed(x.text, target, x.is_signed);
        return;
    case Compare_kind::bi:
        move_bit_to_word(x.text, x.bit, target);
        return;
    default:
        move_word_to_word(x.text, target);
        return;
    }
}

std::string slot_text(const Operand& x, int loaded) {
    if (loaded >= 0) return wreg_text(loaded);
    if (x.where.place == Operand_place::wreg) return wreg_text(x.where.wreg);
    return x.text;
}

void compare_words(const Branch_compare_row& row, const Member_arguments& a,
                   const Word_plan& preferred) {
    if (current_pass != 4) return;
    const Operands x = operands_of(row, a);
    const Word_plan plan = choose_word_plan(x, preferred);
    std::array<int, 2> loaded = {-1, -1};
    for (const Load& load : plan.loads) {
        load_word_width(x.of(load.side), load);
        loaded[index_of(load.side)] = load.target;
    }
    const int m = index_of(plan.minuend);
    emit_sub_3op(size_word, slot_text(x.x[m], loaded[m]), slot_text(x.x[1 - m], loaded[1 - m]),
                 "[W15]");
    branch(row, a, plan.minuend);
}

// The byte compares at word width, both bytes sign-extended: where a byte-width form would
// overwrite an operand.
void compare_bytes_as_words(const Branch_compare_row& row, const Member_arguments& a) {
    compare_words(row, a, {{{Side::left, 1}, {Side::right, 0}}, Side::left});
}

// ---- 32 bits ----

struct Pair_plan {
    Load first;
    Load second;
    Side minuend;
};

// A dword that stands in the pair already: its load writes nothing.
bool stands_in(const Operand& x, int pair) {
    return x.kind == Compare_kind::dw && x.where.place == Operand_place::wreg &&
           x.where.address == 2 * pair;
}

bool is_narrow(const Operand& x) {
    return x.kind != Compare_kind::dw;
}

bool loader_fits(const Operand& x, const Load& load) {
    switch (load.loader) {
    case Loader::mover:
        return true;
    case Loader::keeps_w0:
        return is_narrow(x) && load.target == 2;
    case Loader::mul_su:
        return x.kind == Compare_kind::wd && load.target == 2;
    case Loader::through_w0:
        return false;
    }
    return false;
}

// What a load into a pair overwrites. The sign-extending movers build the value in W0:W1
// and copy it; the bit mover builds the bit in W0.
unsigned pair_load_writes(const Operand& x, const Load& load) {
    if (!is_narrow(x)) return stands_in(x, load.target) ? 0u : pair_mask(load.target);
    switch (load.loader) {
    case Loader::keeps_w0:
        return pair_mask(2);
    case Loader::mul_su:
        return pair_mask(2) | 1u;
    default:
        break;
    }
    if (load.target == 0) return pair_mask(0);
    return x.kind == Compare_kind::bi ? pair_mask(2) | 1u : pair_mask(2) | pair_mask(0);
}

bool pair_plan_holds(const Operands& x, const Pair_plan& plan) {
    if (plan.first.side == plan.second.side || plan.first.target == plan.second.target)
        return false;
    const Operand& first = x.of(plan.first.side);
    const Operand& second = x.of(plan.second.side);
    if (!loader_fits(first, plan.first) || !loader_fits(second, plan.second)) return false;
    return (pair_load_writes(first, plan.first) & registers_of(second)) == 0 &&
           (pair_load_writes(second, plan.second) & pair_mask(plan.first.target)) == 0;
}

// The preferred plan unless it clashes; then, with the movers and then with a narrow operand
// kept out of W0 on its way into W2:W3, the other order, the other pairs, or both.
Pair_plan choose_pair_plan(const Operands& x, const Pair_plan& preferred) {
    if (pair_plan_holds(x, preferred)) return preferred;
    for (const Loader narrow_loader : {Loader::mover, Loader::keeps_w0})
        for (const bool other_pairs : {false, true})
            for (const bool other_order : {false, true}) {
                Load first{preferred.first.side, preferred.first.target};
                Load second{preferred.second.side, preferred.second.target};
                if (other_pairs) std::swap(first.target, second.target);
                Pair_plan plan = other_order ? Pair_plan{second, first, preferred.minuend}
                                             : Pair_plan{first, second, preferred.minuend};
                for (Load* load : {&plan.first, &plan.second})
                    if (is_narrow(x.of(load->side)) && load->target == 2)
                        load->loader = narrow_loader;
                if (pair_plan_holds(x, plan)) return plan;
            }
    throw std::logic_error("no load order of the signed 32-bit compare keeps both operands");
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

// A byte, word or bit into W2:W3 without W0: a far word is read through W2.
void load_keeping_w0(const Operand& x) {
    switch (x.kind) {
    case Compare_kind::bt:
        load_byte_to_wreg_se(x.text, "WREG2");
        emit_instruction("Asr.w W2,#15,W3");
        return;
    case Compare_kind::bi:
        bit_into_w2(x.text, x.bit);
        load_word_constant("0", "WREG3");
        return;
    default:
        if (is_far_operand(x.where)) {
            emit_instruction("Mov.w #" + x.text + ",W2");
            emit_instruction("Mov.w [W2],W2");
        } else {
            move_word_to_word(x.text, "WREG2");
        }
        emit_instruction("Asr.w W2,#15,W3");
        return;
    }
}

void load_pair(const Operand& x, const Load& load) {
    const std::string pair = "WREG" + std::to_string(load.target);
    switch (load.loader) {
    case Loader::keeps_w0:
        load_keeping_w0(x);
        return;
    case Loader::mul_su:
        move_word_to_word(x.text, "WREG0");
        emit_instruction("mul.su W0,#1,W2");
        return;
    default:
        break;
    }
    switch (x.kind) {
    case Compare_kind::bt:
        move_byte_to_dword_signed(x.text, pair, x.is_signed);
        return;
    case Compare_kind::wd:
        move_word_to_dword_signed(x.text, pair, x.is_signed);
        return;
    case Compare_kind::bi:
        move_bit_to_dword(x.text, x.bit, pair);
        return;
    default:
        move_dword_to_dword(x.text, pair);
        return;
    }
}

// The relation of a value with itself: it holds for EQ, GE and LE.
bool holds_for_itself(Compare_operator op) {
    return op == Compare_operator::eq || op == Compare_operator::ge || op == Compare_operator::le;
}

void compare_pairs(const Branch_compare_row& row, const Member_arguments& a,
                   const Pair_plan& preferred) {
    if (current_pass != 4) return;
    const Operands x = operands_of(row, a);
    const Operand& l = x.of(Side::left);
    const Operand& r = x.of(Side::right);
    if (l.kind == r.kind && l.where.place == Operand_place::wreg &&
        l.where.address == r.where.address) {
        // One value in the same registers on both sides: no two pairs can be filled from
        // it, and none need be.
        if (holds_for_itself(row.op)) emit_goto(a.label);
        return;
    }
    const Pair_plan plan = choose_pair_plan(x, preferred);
    load_pair(x.of(plan.first.side), plan.first);
    load_pair(x.of(plan.second.side), plan.second);
    const int m = plan.first.side == plan.minuend ? plan.first.target : plan.second.target;
    const int s = 2 - m;
    emit_sub_3op(size_word, wreg_text(m), wreg_text(s), "[W15]");
    emit_subb_3op(size_word, wreg_text(m + 1), wreg_text(s + 1), "[W15]");
    branch(row, a, plan.minuend);
}

} // namespace

Condition_code mirrored_condition(Condition_code condition) {
    switch (condition) {
    case cond_ge:
        return cond_le;
    case cond_le:
        return cond_ge;
    case cond_gt:
        return cond_lt;
    case cond_lt:
        return cond_gt;
    default:
        return condition;
    }
}

void bytes_left_in_w1(const Branch_compare_row& row, const Member_arguments& a) {
    if (current_pass != 4) return;
    const Operands x = operands_of(row, a);
    const Operand& l = x.of(Side::left);
    const Operand& r = x.of(Side::right);
    // The left byte reaches W1 through W0 unless it is a register or behind a pointer; the
    // right one must not stand in (or behind) W1, nor in W0 when that is passed through.
    const bool left_through_w0 = l.where.place == Operand_place::ram ||
                                 (l.where.place == Operand_place::wreg && l.where.address % 2 != 0);
    const unsigned left_writes = left_through_w0 ? 3u : 2u;
    if ((left_writes & registers_of(r)) != 0) {
        compare_bytes_as_words(row, a);
        return;
    }
    move_byte_to_byte(a.left, "WREG1");
    move_byte_to_byte(a.right, "WREG0");
    emit_sub_3op(size_byte, "W1", "W0", "[W15]");
    branch(row, a, Side::left);
}

void bytes_by_compare_with_left(const Branch_compare_row& row, const Member_arguments& a) {
    const Operand_class l = classify_compare_operand(a.left);
    const Operand_class r = classify_compare_operand(a.right);
    if (l.address != -1 && l.address == r.address) {
        if (row.op == Compare_operator::eq || row.op == Compare_operator::ge ||
            row.op == Compare_operator::le)
            emit_goto(a.label);
        return;
    }
    if (current_pass != 4) return;
    // "Cp.b" takes a file register, and the right byte's load into W0 must leave the left one.
    if (!has_file_register_form(l) ||
        (registers_of(operand_of(Compare_kind::bt, a.left, 0)) & 1u) != 0) {
        compare_bytes_as_words(row, a);
        return;
    }
    move_byte_to_byte(a.right, "WREG0");
    emit_cp_f(size_byte, a.left);
    branch(row, a, Side::left);
}

void words_left_in_w1(const Branch_compare_row& row, const Member_arguments& a) {
    compare_words(row, a, {{{Side::left, 1}, {Side::right, 0}}, Side::left});
}

void words_left_in_w1_right_minuend(const Branch_compare_row& row, const Member_arguments& a) {
    compare_words(row, a, {{{Side::left, 1}, {Side::right, 0}}, Side::right});
}

void words_right_in_w1(const Branch_compare_row& row, const Member_arguments& a) {
    compare_words(row, a, {{{Side::right, 1}, {Side::left, 0}}, Side::left});
}

void byte_through_w0_in_w1(const Branch_compare_row& row, const Member_arguments& a) {
    const Side byte = row.left == Compare_kind::bt ? Side::left : Side::right;
    compare_words(row, a, {{{byte, 1, Loader::through_w0}, {other_side(byte), 0}}, byte});
}

void bit_against_variable(const Branch_compare_row& row, const Member_arguments& a) {
    const Side bit = row.left == Compare_kind::bi ? Side::left : Side::right;
    const Side other = other_side(bit);
    const Compare_kind other_kind = bit == Side::left ? row.right : row.left;
    if (other_kind == Compare_kind::dw)
        compare_pairs(row, a, {{other, 2}, {bit, 0}, bit});
    else
        compare_words(row, a, {{{other, 1}, {bit, 0}}, bit});
}

void narrow_left_against_dword(const Branch_compare_row& row, const Member_arguments& a) {
    compare_pairs(row, a, {{Side::right, 2}, {Side::left, 0}, Side::left});
}

void dword_left_against_narrow(const Branch_compare_row& row, const Member_arguments& a) {
    compare_pairs(row, a, {{Side::left, 2}, {Side::right, 0}, Side::right});
}

void pairs_left_in_w2(const Branch_compare_row& row, const Member_arguments& a) {
    compare_pairs(row, a, {{Side::left, 2}, {Side::right, 0}, Side::left});
}

void word_by_mul_su_against_dword(const Branch_compare_row& row, const Member_arguments& a) {
    compare_pairs(row, a, {{Side::left, 2, Loader::mul_su}, {Side::right, 0}, Side::left});
}

} // namespace signed_compare
