// A two's complement difference has the same bits read signed or unsigned: only widening a
// narrow operand into a wider result differs. So the members whose arithmetic is no wider
// than their operands forward to the unsigned ones, and those that widen run the unsigned
// shapes with the sign-extending policy.

#include "compiler/arith/Signed_integer_subtraction.h"

#include "compiler/arith/Integer_subtraction.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/symbols/Operand_resolution.h"

#include <span>

namespace {

using namespace subtraction_shapes;
using namespace subtraction_detail;
using Args = Member_arguments;

// A signed word minus a constant: the constant's negation added, 65536 - k as the literal.
// A left operand in W0 (which the literal's load would overwrite) takes the unsigned form.
void signed_word_minus_constant(const Widening_policy& policy, const Args& a) {
    // Only 16 bits of the constant can affect a word result, so k lies between 0 and 65535.
    const std::uint32_t k = value_of(a.right) & 0xFFFF;
    const std::string& l = a.left;
    const std::string& d = a.dest;
    // This test has to come before anything is written. The policy is not used elsewhere in the
    // method; it is there for this call and to match the signature of the other shapes.
    if (reads_w0(l) || (same_operand(l, d) && reads_w0(d))) {
        word_minus_constant_to_word(policy, a);
        return;
    }
    // For k = 5 the literal is 65531, and 10 + 65531 is 65541, which wraps to 5 in 16 bits. The
    // text is only prepared here and is written only for k of 3 or more: for 0 it would read
    // 65536, which does not fit a word literal.
    const std::string negated = "Mov.w #" + decimal(65536u - k) + ",W0";
    // In place, the operand is changed directly and no final move is needed. For k = 0 no code is
    // written at all.
    if (same_operand(l, d)) {
        if (k == 1) {
            // Subtracting 1 or 2 has an instruction of its own, which needs no literal and so
            // leaves W0 untouched.
            emit_dec_f(size_word, d);
        } else if (k == 2) {
            emit_dec2_f(size_word, d);
        } else if (k != 0) {
            // The add takes its second operand from W0, so the literal must be loaded immediately
            // before it; the sum goes back into the operand.
            emit_instruction(negated);
            emit_add_f(size_word, d);
        }
        return;
    }
    // The file-register forms used below name their operand by address, which an indirect operand
    // does not offer, so here both values are brought into registers.
    if (is_indirect(l) || is_indirect(d)) {
        // The left operand goes to W1 because W0 is about to receive the constant.
        move_word_to_word(l, "WREG1");
        // This path subtracts k itself and not its negation, and it has no short cuts: 0, 1 and 2
        // are loaded like any other constant.
        load_word_constant(decimal(k), "WREG0");
        // The order of the registers matters: W0 is taken from W1, so 10 in W1 and 5 in W0 leave 5
        // in W0.
        emit_instruction("Sub.w W1,W0,W0");
        move_word_to_word("WREG0", d);
        return;
    }
    // Subtracting nothing is a plain move, and returning here keeps the literal for k = 0 from
    // being written.
    if (k == 0) {
        move_word_to_word(l, d);
        return;
    }
    // The two operands differ from here on, so the left one must keep its value. Each of the three
    // forms therefore puts its result in W0 and not back into the operand.
    if (k == 1) {
        emit_dec_f_to_wreg(size_word, l, "WREG");
    } else if (k == 2) {
        emit_dec2_f_to_wreg(size_word, l, "WREG");
    } else {
        // W0 serves twice: it supplies the literal to the add and then receives the sum.
        emit_instruction(negated);
        emit_add_f_to_wreg(size_word, l, "WREG");
    }
    // The shared end of the three forms above, each of which has left the difference in W0.
    move_word_to_word("WREG0", d);
}

using P = Part;
using D = Dest;
// Put into the rows that run a shape, so that a narrow operand is widened with its sign. A byte
// 0xFF minus a byte 1 into a word must give 0xFFFE, which is -2; widened with zeros it would give
// 0x00FE, or 254.
constexpr const Widening_policy* sign = &sign_extension;
// Unlike a product, a difference changes when its operands are exchanged, so the rows that run a
// shape all keep the order they were given.
constexpr auto as_received = Subtraction_order::as_received;

// A row has either a shape, with an empty target and the sign policy, or a null shape and the name
// of another member. Targets may chain: SSUB__DW__WD__BT leads to SSUB__WD__WD__BT and then to
// SUB__WD__WD__BT. A dword operand may be treated as a word when the destination is no wider than
// a word, since the low word of a difference needs only the low words: 0x00010002 - 3 is
// 0x0000FFFF, and 2 - 3 in 16 bits is 0xFFFF too.
constexpr Subtraction_row signed_rows[] = {
    {"SSUB__BT__BT__WR", 0, nullptr, "SUB__BT__BT__WR"},
    {"SSUB__BT__BT__BT", 0, nullptr, "SUB__BT__BT__BT"},
    {"SSUB__BT__BT__BI", 0, nullptr, "SUB__BT__BT__BI"},
    {"SSUB__BT__BT__WD", 2, word_difference<P::byte, P::byte, D::word>, {}, as_received, sign},
    {"SSUB__BT__NM__WR", 0, nullptr, "SUB__BT__NM__WR"},
    {"SSUB__BT__NM__BT", 0, nullptr, "SUB__BT__NM__BT"},
    {"SSUB__BT__NM__BI", 0, nullptr, "SUB__BT__NM__BI"},
    {"SSUB__BT__NM__WD", 7, byte_minus_constant_to_word, {}, as_received, sign},
    {"SSUB__BT__BI__WR", 0, nullptr, "SUB__BT__BI__WR"},
    {"SSUB__BT__BI__BT", 0, nullptr, "SUB__BT__BI__BT"},
    {"SSUB__BT__BI__BI", 0, nullptr, "SUB__BT__BI__BI"},
    // The byte widens into the word: with its sign, not as the unsigned member would.
    {"SSUB__BT__BI__WD", 2, word_difference<P::byte, P::bit, D::word>, {}, as_received, sign},
    {"SSUB__BT__WD__WR", 0, nullptr, "SUB__BT__WD__WR"},
    {"SSUB__BT__WD__BT", 0, nullptr, "SUB__BT__WD__BT"},
    {"SSUB__BT__WD__BI", 0, nullptr, "SUB__BT__WD__BI"},
    {"SSUB__BT__WD__WD", 2, word_difference<P::byte, P::word, D::word>, {}, as_received, sign},
    {"SSUB__NM__BT__WR", 0, nullptr, "SUB__NM__BT__WR"},
    {"SSUB__NM__BT__BT", 0, nullptr, "SUB__NM__BT__BT"},
    {"SSUB__NM__BT__BI", 0, nullptr, "SUB__NM__BT__BI"},
    {"SSUB__NM__BT__WD", 10, word_difference<P::constant, P::byte, D::word>, {}, as_received, sign},
    {"SSUB__NM__NM__WR", 0, nullptr, "SUB__NM__NM__WR"},
    {"SSUB__NM__NM__BT", 0, nullptr, "SUB__NM__NM__BT"},
    {"SSUB__NM__NM__BI", 0, nullptr, "SUB__NM__NM__BI"},
    {"SSUB__NM__NM__WD", 0, nullptr, "SUB__NM__NM__WD"},
    {"SSUB__NM__BI__WR", 0, nullptr, "SUB__NM__BI__WR"},
    {"SSUB__NM__BI__BT", 0, nullptr, "SUB__NM__BI__BT"},
    {"SSUB__NM__BI__BI", 0, nullptr, "SUB__NM__BI__BI"},
    {"SSUB__NM__BI__WD", 0, nullptr, "SUB__NM__BI__WD"},
    {"SSUB__NM__WD__WR", 0, nullptr, "SUB__NM__WD__WR"},
    {"SSUB__NM__WD__BT", 0, nullptr, "SUB__NM__WD__BT"},
    {"SSUB__NM__WD__BI", 0, nullptr, "SUB__NM__WD__BI"},
    {"SSUB__NM__WD__WD", 0, nullptr, "SUB__NM__WD__WD"},
    {"SSUB__BI__BT__WR", 0, nullptr, "SUB__BI__BT__WR"},
    {"SSUB__BI__BT__BT", 0, nullptr, "SUB__BI__BT__BT"},
    {"SSUB__BI__BT__BI", 0, nullptr, "SUB__BI__BT__BI"},
    {"SSUB__BI__BT__WD", 2, word_difference<P::bit, P::byte, D::word>, {}, as_received, sign},
    {"SSUB__BI__NM__WR", 0, nullptr, "SUB__BI__NM__WR"},
    {"SSUB__BI__NM__BT", 0, nullptr, "SUB__BI__NM__BT"},
    {"SSUB__BI__NM__BI", 0, nullptr, "SUB__BI__NM__BI"},
    {"SSUB__BI__NM__WD", 0, nullptr, "SUB__BI__NM__WD"},
    {"SSUB__BI__BI__WR", 0, nullptr, "SUB__BI__BI__WR"},
    {"SSUB__BI__BI__BT", 0, nullptr, "SUB__BI__BI__BT"},
    {"SSUB__BI__BI__BI", 0, nullptr, "SUB__BI__BI__BI"},
    {"SSUB__BI__BI__WD", 0, nullptr, "SUB__BI__BI__WD"},
    {"SSUB__BI__WD__WR", 0, nullptr, "SUB__BI__WD__WR"},
    {"SSUB__BI__WD__BT", 0, nullptr, "SUB__BI__WD__BT"},
    {"SSUB__BI__WD__BI", 0, nullptr, "SUB__BI__WD__BI"},
    {"SSUB__BI__WD__WD", 0, nullptr, "SUB__BI__WD__WD"},
    {"SSUB__WD__BT__WR", 0, nullptr, "SUB__WD__BT__WR"},
    {"SSUB__WD__BT__BT", 0, nullptr, "SUB__WD__BT__BT"},
    {"SSUB__WD__BT__BI", 0, nullptr, "SUB__WD__BT__BI"},
    {"SSUB__WD__BT__WD", 3, word_difference<P::word, P::byte, D::word>, {}, as_received, sign},
    {"SSUB__WD__NM__WR", 0, nullptr, "SUB__WD__NM__WR"},
    {"SSUB__WD__NM__BT", 0, nullptr, "SUB__WD__NM__BT"},
    {"SSUB__WD__NM__BI", 0, nullptr, "SUB__WD__NM__BI"},
    {"SSUB__WD__NM__WD", 8, signed_word_minus_constant, {}, as_received, sign},
    {"SSUB__WD__BI__WR", 0, nullptr, "SUB__WD__BI__WR"},
    {"SSUB__WD__BI__BT", 0, nullptr, "SUB__WD__BI__BT"},
    {"SSUB__WD__BI__BI", 0, nullptr, "SUB__WD__BI__BI"},
    {"SSUB__WD__BI__WD", 0, nullptr, "SUB__WD__BI__WD"},
    {"SSUB__WD__WD__WR", 0, nullptr, "SUB__WD__WD__WR"},
    {"SSUB__WD__WD__BT", 0, nullptr, "SUB__WD__WD__BT"},
    {"SSUB__WD__WD__BI", 0, nullptr, "SUB__WD__WD__BI"},
    {"SSUB__WD__WD__WD", 0, nullptr, "SUB__WD__WD__WD"},
    {"SSUB__BT__DW__WR", 0, nullptr, "SSUB__BT__WD__WR"},
    {"SSUB__NM__DW__WR", 0, nullptr, "SUB__NM__DW__WR"},
    {"SSUB__WD__DW__WR", 0, nullptr, "SSUB__WD__WD__WR"},
    {"SSUB__DW__BT__WR", 0, nullptr, "SSUB__WD__BT__WR"},
    {"SSUB__DW__NM__WR", 0, nullptr, "SSUB__WD__NM__WR"},
    {"SSUB__DW__WD__WR", 0, nullptr, "SSUB__WD__WD__WR"},
    {"SSUB__DW__DW__WR", 0, nullptr, "SSUB__WD__WD__WR"},
    {"SSUB__BT__BT__DW", 13, pair_difference<P::byte, P::byte, 2>, {}, as_received, sign},
    {"SSUB__BT__NM__DW", 14, byte_minus_constant_to_dword, {}, as_received, sign},
    {"SSUB__BT__BI__DW", 13, pair_difference<P::byte, P::bit, 2>, {}, as_received, sign},
    {"SSUB__BT__WD__DW", 13, pair_difference<P::byte, P::word, 2>, {}, as_received, sign},
    {"SSUB__BT__DW__BT", 0, nullptr, "SSUB__BT__WD__BT"},
    {"SSUB__BT__DW__BI", 0, nullptr, "SSUB__BT__WD__BI"},
    {"SSUB__BT__DW__WD", 0, nullptr, "SSUB__BT__WD__WD"},
    {"SSUB__BT__DW__DW", 13, pair_difference<P::byte, P::dword, 0>, {}, as_received, sign},
    {"SSUB__NM__BT__DW", 13, pair_difference<P::constant, P::byte, 0>, {}, as_received, sign},
    {"SSUB__NM__NM__DW", 0, nullptr, "SUB__NM__NM__DW"},
    {"SSUB__NM__BI__DW", 13, pair_difference<P::constant, P::bit, 0>, {}, as_received, sign},
    {"SSUB__NM__WD__DW", 13, pair_difference<P::constant, P::word, 0>, {}, as_received, sign},
    {"SSUB__NM__DW__BT", 0, nullptr, "SSUB__NM__WD__BT"},
    {"SSUB__NM__DW__BI", 0, nullptr, "SSUB__NM__WD__BI"},
    {"SSUB__NM__DW__WD", 0, nullptr, "SSUB__NM__WD__WD"},
    {"SSUB__NM__DW__DW", 13, pair_difference<P::constant, P::dword, 0>, {}, as_received, sign},
    {"SSUB__BI__BT__DW", 13, pair_difference<P::bit, P::byte, 2>, {}, as_received, sign},
    {"SSUB__BI__NM__DW", 13, pair_difference<P::bit, P::constant, 2>, {}, as_received, sign},
    {"SSUB__BI__BI__DW", 13, pair_difference<P::bit, P::bit, 2>, {}, as_received, sign},
    {"SSUB__BI__WD__DW", 13, pair_difference<P::bit, P::word, 2>, {}, as_received, sign},
    {"SSUB__WD__BT__DW", 13, pair_difference<P::word, P::byte, 2>, {}, as_received, sign},
    {"SSUB__WD__NM__DW", 15, word_minus_constant_to_dword, {}, as_received, sign},
    {"SSUB__WD__BI__DW", 13, pair_difference<P::word, P::bit, 2>, {}, as_received, sign},
    {"SSUB__WD__WD__DW", 13, pair_difference<P::word, P::word, 2>, {}, as_received, sign},
    {"SSUB__WD__DW__BT", 0, nullptr, "SSUB__WD__WD__BT"},
    {"SSUB__WD__DW__BI", 0, nullptr, "SSUB__WD__WD__BI"},
    {"SSUB__WD__DW__WD", 0, nullptr, "SSUB__WD__WD__WD"},
    {"SSUB__WD__DW__DW", 13, pair_difference<P::word, P::dword, 0>, {}, as_received, sign},
    {"SSUB__DW__BT__BT", 0, nullptr, "SSUB__WD__BT__BT"},
    {"SSUB__DW__BT__BI", 0, nullptr, "SSUB__WD__BT__BI"},
    {"SSUB__DW__BT__WD", 0, nullptr, "SSUB__WD__BT__WD"},
    {"SSUB__DW__BT__DW", 13, pair_difference<P::dword, P::byte, 0>, {}, as_received, sign},
    {"SSUB__BI__DW__WR", 0, nullptr, "SUB__BI__DW__WR"},
    {"SSUB__BI__DW__BT", 0, nullptr, "SUB__BI__DW__BT"},
    {"SSUB__BI__DW__BI", 0, nullptr, "SUB__BI__DW__BI"},
    {"SSUB__BI__DW__WD", 0, nullptr, "SSUB__BI__WD__WD"},
    // A bit and a whole dword: no widening with a sign, the unsigned member's code.
    {"SSUB__BI__DW__DW", 0, nullptr, "SUB__BI__DW__DW"},
    {"SSUB__DW__BI__WR", 0, nullptr, "SSUB__WD__BI__WR"},
    {"SSUB__DW__BI__BT", 0, nullptr, "SSUB__WD__BI__BT"},
    {"SSUB__DW__BI__BI", 0, nullptr, "SSUB__WD__BI__BI"},
    {"SSUB__DW__BI__WD", 0, nullptr, "SSUB__WD__BI__WD"},
    {"SSUB__DW__BI__DW", 0, nullptr, "SUB__DW__BI__DW"},
    {"SSUB__DW__NM__BT", 0, nullptr, "SSUB__WD__NM__BT"},
    {"SSUB__DW__NM__BI", 0, nullptr, "SSUB__WD__NM__BI"},
    {"SSUB__DW__NM__WD", 0, nullptr, "SSUB__WD__NM__WD"},
    {"SSUB__DW__NM__DW", 16, dword_minus_constant_to_dword, {}, as_received, sign},
    {"SSUB__DW__WD__BT", 0, nullptr, "SSUB__WD__WD__BT"},
    {"SSUB__DW__WD__BI", 0, nullptr, "SSUB__WD__WD__BI"},
    {"SSUB__DW__WD__WD", 0, nullptr, "SSUB__WD__WD__WD"},
    {"SSUB__DW__WD__DW", 13, pair_difference<P::dword, P::word, 0>, {}, as_received, sign},
    {"SSUB__DW__DW__BT", 0, nullptr, "SSUB__WD__WD__BT"},
    {"SSUB__DW__DW__BI", 0, nullptr, "SSUB__WD__WD__BI"},
    {"SSUB__DW__DW__WD", 0, nullptr, "SSUB__WD__WD__WD"},
    {"SSUB__DW__DW__DW", 0, nullptr, "SUB__DW__DW__DW"},
};

} // namespace

// The array takes its size from its initialisers, so the span covers exactly the rows that are
// written out, with no count to keep in step.
std::span<const Subtraction_row> signed_integer_subtraction_rows() {
    return signed_rows;
}

// No runner is passed here, unlike in the multiplication and remainder families: the signed
// behaviour is carried by the policy pointer in each row. A new row that widens an operand must
// therefore name the policy itself.
void register_signed_integer_subtraction_members() {
    register_subtraction_rows(signed_rows);
}
