// The addition members with a dword operand or a dword destination: 32-bit sums
// in the register pairs W0:W1 and W2:W3, and forwarders to the byte and word members where
// the destination needs only the low byte or word of the sum.

#include "compiler/arith/Integer_addition.h"
#include "compiler/arith/Operand_registers.h"
#include "compiler/arith/Operand_signs.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>

namespace {

using namespace addition_detail;
using Args = Member_arguments;

// How an operand enters a register pair: widened from a byte, a word or a bit, copied as a
// dword, or a word into the pair's low register only (the high word of the sum then adds
// only the carry).
enum class Part : std::uint8_t { byte, word, word_low_only, bit, dword };

struct Operand {
    Part part;
    const std::string& text;
    std::uint8_t bit = 0;
    bool is_signed = false; // the sign the operand's value holds
};

unsigned register_bit(int n) {
    return 1u << static_cast<unsigned>(n);
}

// The W registers the operand lives in, as a mask; an indirect operand its pointer's.
unsigned residence(const Operand& x) {
    return operand_registers(x.text, x.part == Part::dword);
}

// The registers that the load of x into the pair from W<p> writes.
unsigned target_of(const Operand& x, int p) {
    return register_bit(p) | (x.part == Part::word_low_only ? 0u : register_bit(p + 1));
}

unsigned clobbers(const Operand& x, int p, const Widening_policy& policy) {
    unsigned written = target_of(x, p);
    const std::int32_t address = get_operand_address(x.text);
    const bool byte_register = static_cast<std::uint32_t>(address) <= 30 && address % 2 == 0;
    // The signed family's widenings write only their pair (a far word is read through W0);
    // the unsigned movers widen a signed operand through W0:W1, the others through W0 as noted.
    if (policy.sign_extends && (x.part == Part::byte || x.part == Part::word)) {
        if (x.part == Part::word && is_far(x.text)) written |= register_bit(0);
        return written;
    }
    if ((x.part == Part::byte || x.part == Part::word) && x.is_signed)
        written |= register_bit(0) | register_bit(1);
    switch (x.part) {
    case Part::byte:
        if (!byte_register) written |= register_bit(0);
        break;
    case Part::word:
    case Part::word_low_only:
    case Part::bit:
        if (is_far(x.text)) written |= register_bit(0);
        break;
    case Part::dword:
        break;
    }
    return written;
}

// A dword in W registers copied one register up (W1:W2 into W2:W3) would overwrite its
// high word before reading it.
bool copies_over_itself(const Operand& x, int p) {
    return x.part == Part::dword && register_of(x.text) >= 0 && p == register_of(x.text) + 1;
}

// W<p+1> := the sign of W<p>.
void sign_into_high_word(int p) {
    emit_instruction("Asr.w " + w(p) + ",#15," + w(p + 1));
}

void load(const Operand& x, int p, const Widening_policy& policy) {
    const std::string pair = wreg(p);
    // The signed movers widen through W0:W1: into another pair the value is widened in place,
    // so that an operand still to be read in W0 or W1 survives.
    const bool in_place_sign = policy.sign_extends && p != 0;
    switch (x.part) {
    case Part::byte:
        if (in_place_sign) {
            load_byte_to_wreg_se(x.text, pair);
            sign_into_high_word(p);
        } else {
            policy.byte_to_dword(x.text, pair, x.is_signed);
        }
        break;
    case Part::word:
        if (in_place_sign) {
            move_word_to_word(x.text, pair);
            sign_into_high_word(p);
        } else {
            policy.word_to_dword(x.text, pair, x.is_signed);
        }
        break;
    case Part::word_low_only:
        move_word_to_word(x.text, pair);
        break;
    case Part::bit:
        bit_value_into(x.text, x.bit, p);
        emit_instruction("Clr.w " + w(p + 1));
        break;
    case Part::dword:
        move_dword_to_dword(x.text, pair);
        break;
    }
}

bool loads_safely(const Operand& first, int first_pair, const Operand& second, int second_pair,
                  const Widening_policy& policy) {
    return (clobbers(first, first_pair, policy) & residence(second)) == 0 &&
           (clobbers(second, second_pair, policy) & target_of(first, first_pair)) == 0 &&
           !copies_over_itself(first, first_pair) && !copies_over_itself(second, second_pair);
}

// Loads a into the pair from W<pa> and b into W<pb>, a first, unless that would overwrite
// an operand still to be read or a pair already loaded: then in the other order, or with
// the pairs exchanged. Returns the pair that a went into.
int load_two(const Operand& a, int pa, const Operand& b, int pb, const Widening_policy& policy) {
    struct Plan {
        bool a_first;
        int a_pair;
    };
    const std::array<Plan, 4> plans{{{true, pa}, {false, pa}, {true, pb}, {false, pb}}};
    Plan chosen = plans[0];
    for (const Plan& plan : plans) {
        const int a_pair = plan.a_pair;
        const int b_pair = a_pair == pa ? pb : pa;
        const bool safe = plan.a_first ? loads_safely(a, a_pair, b, b_pair, policy)
                                       : loads_safely(b, b_pair, a, a_pair, policy);
        if (safe) {
            chosen = plan;
            break;
        }
    }
    const int a_pair = chosen.a_pair;
    const int b_pair = a_pair == pa ? pb : pa;
    if (chosen.a_first) {
        load(a, a_pair, policy);
        load(b, b_pair, policy);
    } else {
        load(b, b_pair, policy);
        load(a, a_pair, policy);
    }
    return a_pair;
}

// ---- The 32-bit addition ----

// A 32-bit sum member: the parts of its operands, the pair the left operand goes into, which
// load goes first and the pair that holds the sum.
struct Dword_sum {
    Part left;
    Part right;
    int left_pair;
    bool left_first;
    int sum_pair;
};

template <Dword_sum s> void dword_sum(const Args& a, const Widening_policy& policy) {
    const Operand l{s.left, a.left, a.left_bit, left_operand_signed(a)};
    const Operand r{s.right, a.right, a.right_bit, right_operand_signed(a)};
    const int right_pair = s.left_pair == 0 ? 2 : 0;
    const int left_pair = s.left_first
                              ? load_two(l, s.left_pair, r, right_pair, policy)
                              : (load_two(r, right_pair, l, s.left_pair, policy) == 0 ? 2 : 0);
    int sum = s.sum_pair;
    if (s.left == Part::word_low_only) {
        // The word in one register: its pair takes the sum, the carry into the high word.
        sum = left_pair;
        const int full = left_pair == 0 ? 2 : 0;
        emit_instruction("Add.w " + w(full) + "," + w(sum) + "," + w(sum));
        emit_instruction("Addc.w " + w(full + 1) + ",#0," + w(sum + 1));
    } else {
        const int other = sum == 0 ? 2 : 0;
        emit_instruction("Add.w " + w(sum) + "," + w(other) + "," + w(sum));
        emit_instruction("Addc.w " + w(sum + 1) + "," + w(other + 1) + "," + w(sum + 1));
    }
    move_dword_to_dword(wreg(sum), a.dest);
}

// ---- A constant and a smaller operand into a dword ----

// The constant at its full 32-bit value; the other operand widened into W0:W1. The signed
// movers sign-extend into W registers whatever the operand's declared type, into RAM only a
// signed operand: there the widened value is stored from W0:W1.
void constant_plus_value(std::uint32_t k, const Operand& v, const std::string& d,
                         const Widening_policy& policy) {
    const bool straight = !is_indirect(d) && (!policy.sign_extends || register_of(d) >= 0);
    if (k == 0 && v.part == Part::byte && straight) {
        policy.byte_to_dword(v.text, d, v.is_signed);
        return;
    }
    if (k == 0 && v.part == Part::word && straight) {
        policy.word_to_dword(v.text, d, v.is_signed);
        return;
    }
    load(v, 0, policy);
    if (k == 0) {
        move_dword_to_dword("WREG0", d);
    } else if (k <= 31) {
        emit_instruction("Add.w W0,#" + std::to_string(k) + ",W0");
        emit_instruction("Addc.w W1,#0,W1");
        move_dword_to_dword("WREG0", d);
    } else {
        load_dword_constant(std::to_string(k), "WREG2");
        emit_instruction("Add.w W2,W0,W2");
        emit_instruction("Addc.w W3,W1,W3");
        move_dword_to_dword("WREG2", d);
    }
}

void constant_plus_bit_to_dword(const Args& a) {
    constant_plus_value(constant_operand_value(a.left), {Part::bit, a.right, a.right_bit}, a.dest,
                        zero_extension);
}

// Also the INC statement's step and the pointer steps: a dword in RAM is moved into W0:W1,
// added and moved back.
void constant_plus_dword_to_dword(const Args& a) {
    const std::uint32_t k = constant_operand_value(a.left);
    const std::string& r = a.right;
    const std::string& d = a.dest;
    const int rr = register_of(r);
    const int dr = register_of(d);
    if (k == 0) {
        if (same_operand(r, d)) return;
        if ((is_indirect(r) && dr < 0) || (is_indirect(d) && rr < 0)) {
            move_dword_to_dword(r, "WREG0");
            move_dword_to_dword("WREG0", d);
        } else {
            move_dword_to_dword(r, d);
        }
        return;
    }
    if (k <= 31) {
        const std::string literal = ",#" + std::to_string(k) + ",";
        // A destination pair one register above the source would be written before the
        // high word is read: it goes through W0:W1.
        if (rr >= 0 && dr >= 0 && dr != rr + 1) {
            emit_instruction("Add.w " + w(rr) + literal + w(dr));
            emit_instruction("Addc.w " + w(rr + 1) + ",#0," + w(dr + 1));
        } else if (dr >= 0 && rr < 0 && dr != 1) {
            move_dword_to_dword(r, "WREG0");
            emit_instruction("Add.w W0" + literal + w(dr));
            emit_instruction("Addc.w W1,#0," + w(dr + 1));
        } else if (rr >= 0 && dr < 0) {
            emit_instruction("Add.w " + w(rr) + literal + "W0");
            emit_instruction("Addc.w " + w(rr + 1) + ",#0,W1");
            move_dword_to_dword("WREG0", d);
        } else {
            move_dword_to_dword(r, "WREG0");
            emit_instruction("Add.w W0" + literal + "W0");
            emit_instruction("Addc.w W1,#0,W1");
            move_dword_to_dword("WREG0", d);
        }
        return;
    }
    // The constant into W0:W1 and the dword into W2:W3; a dword in W0:W1 moves up first, one
    // in W1:W2 is copied down into W0:W1 (a copy up would overwrite its high word) and the
    // constant goes into W2:W3.
    const std::string constant = std::to_string(k);
    if (rr == 1) {
        move_dword_to_dword(r, "WREG0");
        load_dword_constant(constant, "WREG2");
    } else if (rr == 0) {
        move_dword_to_dword(r, "WREG2");
        load_dword_constant(constant, "WREG0");
    } else {
        load_dword_constant(constant, "WREG0");
        move_dword_to_dword(r, "WREG2");
    }
    emit_instruction("Add.w W0,W2,W2");
    emit_instruction("Addc.w W1,W3,W3");
    move_dword_to_dword("WREG2", d);
}

void constants_to_dword(const Args& a) {
    const std::uint32_t sum = constant_operand_value(a.left) + constant_operand_value(a.right);
    const std::string text = std::to_string(static_cast<std::int32_t>(sum));
    if (!is_indirect(a.dest)) {
        load_dword_constant(text, a.dest);
        return;
    }
    load_dword_constant(text, "WREG0");
    move_dword_to_dword("WREG0", a.dest);
}

using P = Part;

template <Dword_sum s> void unsigned_dword_sum(const Args& a) {
    dword_sum<s>(a, zero_extension);
}

} // namespace

namespace addition_detail {

void byte_plus_byte_to_dword(const Member_arguments& a, const Widening_policy& p) {
    dword_sum<Dword_sum{P::byte, P::byte, 2, true, 0}>(a, p);
}

void byte_plus_constant_to_dword(const Member_arguments& a, const Widening_policy& p) {
    constant_plus_value(constant_operand_value(a.right),
                        {Part::byte, a.left, 0, left_operand_signed(a)}, a.dest, p);
}

void byte_plus_bit_to_dword(const Member_arguments& a, const Widening_policy& p) {
    dword_sum<Dword_sum{P::byte, P::bit, 2, true, 0}>(a, p);
}

void byte_plus_word_to_dword(const Member_arguments& a, const Widening_policy& p) {
    dword_sum<Dword_sum{P::byte, P::word, 2, true, 0}>(a, p);
}

void byte_plus_dword_to_dword(const Member_arguments& a, const Widening_policy& p) {
    dword_sum<Dword_sum{P::byte, P::dword, 0, true, 2}>(a, p);
}

void constant_plus_word_to_dword(const Member_arguments& a, const Widening_policy& p) {
    constant_plus_value(constant_operand_value(a.left),
                        {Part::word, a.right, 0, right_operand_signed(a)}, a.dest, p);
}

void bit_plus_word_to_dword(const Member_arguments& a, const Widening_policy& p) {
    dword_sum<Dword_sum{P::bit, P::word, 2, true, 0}>(a, p);
}

void word_plus_word_to_dword(const Member_arguments& a, const Widening_policy& p) {
    dword_sum<Dword_sum{P::word, P::word, 2, true, 0}>(a, p);
}

void word_plus_dword_to_dword(const Member_arguments& a, const Widening_policy& p) {
    if (p.sign_extends)
        dword_sum<Dword_sum{P::word, P::dword, 0, true, 0}>(a, p);
    else
        dword_sum<Dword_sum{P::word_low_only, P::dword, 0, true, 0}>(a, p);
}

} // namespace addition_detail

namespace {

// ---- The rows ----

using O = Addition_order;

constexpr Addition_row addition_dword_rows[] = {
    {"ADD__BT__DW__WR", nullptr, "ADD__BT__BT__WR"},
    {"ADD__NM__DW__WR", nullptr, "ADD__NM__BT__WR"},
    {"ADD__WD__DW__WR", nullptr, "ADD__BT__BT__WR"},
    {"ADD__DW__BT__WR", nullptr, "ADD__BT__DW__WR", O::swapped},
    {"ADD__DW__NM__WR", nullptr, "ADD__NM__DW__WR", O::swapped},
    {"ADD__DW__WD__WR", nullptr, "ADD__WD__DW__WR", O::swapped},
    {"ADD__DW__DW__WR", nullptr, "ADD__BT__BT__WR"},
    {"ADD__BT__BT__DW", widened_with<byte_plus_byte_to_dword, zero_extension>},
    {"ADD__BT__NM__DW", widened_with<byte_plus_constant_to_dword, zero_extension>},
    {"ADD__BT__BI__DW", widened_with<byte_plus_bit_to_dword, zero_extension>},
    {"ADD__BT__WD__DW", widened_with<byte_plus_word_to_dword, zero_extension>},
    {"ADD__BT__DW__BT", nullptr, "ADD__BT__BT__BT"},
    {"ADD__BT__DW__BI", nullptr, "ADD__BT__BT__BI"},
    {"ADD__BT__DW__WD", nullptr, "ADD__BT__WD__WD"},
    {"ADD__BT__DW__DW", widened_with<byte_plus_dword_to_dword, zero_extension>},
    {"ADD__NM__BT__DW", nullptr, "ADD__BT__NM__DW", O::swapped},
    {"ADD__NM__NM__DW", constants_to_dword},
    {"ADD__NM__BI__DW", constant_plus_bit_to_dword},
    {"ADD__NM__WD__DW", widened_with<constant_plus_word_to_dword, zero_extension>},
    {"ADD__NM__DW__BT", nullptr, "ADD__NM__WD__BT"},
    {"ADD__NM__DW__BI", nullptr, "ADD__NM__WD__BI"},
    {"ADD__NM__DW__WD", nullptr, "ADD__NM__WD__WD"},
    {"ADD__NM__DW__DW", constant_plus_dword_to_dword},
    {"ADD__BI__BT__DW", nullptr, "ADD__BT__BI__DW", O::swapped},
    {"ADD__BI__NM__DW", nullptr, "ADD__NM__BI__DW", O::swapped},
    {"ADD__BI__BI__DW", unsigned_dword_sum<Dword_sum{P::bit, P::bit, 2, true, 0}>},
    {"ADD__BI__WD__DW", widened_with<bit_plus_word_to_dword, zero_extension>},
    {"ADD__WD__BT__DW", nullptr, "ADD__BT__WD__DW", O::swapped},
    {"ADD__WD__NM__DW", nullptr, "ADD__NM__WD__DW", O::swapped},
    {"ADD__WD__BI__DW", nullptr, "ADD__BI__WD__DW", O::swapped},
    {"ADD__WD__WD__DW", widened_with<word_plus_word_to_dword, zero_extension>},
    {"ADD__WD__DW__BT", nullptr, "ADD__WD__WD__BT"},
    {"ADD__WD__DW__BI", nullptr, "ADD__WD__WD__BI"},
    {"ADD__WD__DW__WD", nullptr, "ADD__WD__WD__WD"},
    {"ADD__WD__DW__DW", widened_with<word_plus_dword_to_dword, zero_extension>},
    {"ADD__DW__BT__BT", nullptr, "ADD__BT__DW__BT", O::swapped},
    {"ADD__DW__BT__BI", nullptr, "ADD__BT__DW__BI", O::swapped},
    {"ADD__DW__BT__WD", nullptr, "ADD__BT__DW__WD", O::swapped},
    {"ADD__DW__BT__DW", nullptr, "ADD__BT__DW__DW", O::swapped},
    {"ADD__BI__DW__WR", nullptr, "ADD__BI__WD__WR"},
    {"ADD__BI__DW__BT", nullptr, "ADD__BI__WD__BT"},
    {"ADD__BI__DW__BI", nullptr, "ADD__BI__WD__BI"},
    {"ADD__BI__DW__WD", nullptr, "ADD__BI__WD__WD"},
    {"ADD__BI__DW__DW", unsigned_dword_sum<Dword_sum{P::bit, P::dword, 0, true, 2}>},
    {"ADD__DW__BI__WR", nullptr, "ADD__WD__BI__WR"},
    {"ADD__DW__BI__BT", nullptr, "ADD__WD__BI__BT"},
    {"ADD__DW__BI__BI", nullptr, "ADD__WD__BI__BI"},
    {"ADD__DW__BI__WD", nullptr, "ADD__WD__BI__WD"},
    {"ADD__DW__BI__DW", nullptr, "ADD__BI__DW__DW", O::swapped},
    {"ADD__DW__NM__BT", nullptr, "ADD__NM__DW__BT", O::swapped},
    {"ADD__DW__NM__BI", nullptr, "ADD__NM__DW__BI", O::swapped},
    {"ADD__DW__NM__WD", nullptr, "ADD__NM__DW__WD", O::swapped},
    {"ADD__DW__NM__DW", nullptr, "ADD__NM__DW__DW", O::swapped},
    {"ADD__DW__WD__BT", nullptr, "ADD__WD__WD__BT"},
    {"ADD__DW__WD__BI", nullptr, "ADD__WD__WD__BI"},
    {"ADD__DW__WD__WD", nullptr, "ADD__WD__WD__WD"},
    {"ADD__DW__WD__DW", nullptr, "ADD__WD__DW__DW", O::swapped},
    {"ADD__DW__DW__BT", nullptr, "ADD__WD__WD__BT"},
    {"ADD__DW__DW__BI", nullptr, "ADD__WD__WD__BI"},
    {"ADD__DW__DW__WD", nullptr, "ADD__WD__WD__WD"},
    {"ADD__DW__DW__DW", unsigned_dword_sum<Dword_sum{P::dword, P::dword, 2, false, 0}>},
};

} // namespace

std::span<const Addition_row> integer_addition_dword_rows() {
    return addition_dword_rows;
}

void register_integer_addition_dword_members() {
    addition_detail::register_addition_rows(addition_dword_rows);
}
