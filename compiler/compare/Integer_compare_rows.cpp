/*
 * Supplies the comparison rows for operands that are bytes, constants, bits or words: sixteen
 * ordered pairs with six operators each. own_row ties a member to a shape and, where the shape
 * needs one, a condition; exchanged_row sends the operands the other way round to the member of
 * the mirrored pair; zero_then_mirrored does the same, but only after a constant 0 has been dealt
 * with on the spot. GE and GT are own rows in every pair, as are all six operators where both
 * sides are of one kind, so a forwarded comparison ends after one further call. Nothing here
 * changes at run time.
 */
#include "compiler/compare/Branch_compare_sections.h"

#include "compiler/compare/Compare_equality.h"
#include "compiler/compare/Compare_ordering.h"

namespace {

using O = Compare_operator;
using K = Compare_kind;

// A mirrored member that settles the constant 0 itself (with the condition given where a
// compare with zero decides) and forwards every other constant.
constexpr Branch_compare_row zero_then_mirrored(std::string_view name, O op, K left, K right,
                                                Condition_code condition, std::string_view to) {
    // Such a row has both a shape and a callee, since which one is used depends on the constant.
    // With 7, b < 7 becomes a call of the GT member with the operands exchanged, 7 > b. With 0,
    // the unsigned relation shrinks to a test for zero: b <= 0 holds only for b = 0, which is
    // cond_leu, and 0 < b holds for every other b, which is cond_gtu. The opposite sides need no
    // test, as 0 <= b is always true and b < 0 always false, so there the condition in the row
    // does not describe the outcome.
    return {name, op, left, right, zero_or_forward, condition, to, true};
}

// The byte, constant, bit and word pairs, by left kind, right kind and operator (EQ, NE,
// GE, LE, GT, LT).
constexpr Branch_compare_row rows[] = {
    // BT against BT
    own_row("CMPEQ__BT__BT__DS", O::eq, K::bt, K::bt, bytes_equal, cond_z),
    own_row("CMPNE__BT__BT__DS", O::ne, K::bt, K::bt, bytes_equal, cond_nz),
    own_row("CMPGE__BT__BT__DS", O::ge, K::bt, K::bt, bytes_in_order, cond_geu),
    own_row("CMPLE__BT__BT__DS", O::le, K::bt, K::bt, bytes_in_order, cond_leu),
    own_row("CMPGT__BT__BT__DS", O::gt, K::bt, K::bt, bytes_in_order, cond_gtu),
    own_row("CMPLT__BT__BT__DS", O::lt, K::bt, K::bt, bytes_in_order, cond_ltu),
    // BT against NM
    own_row("CMPEQ__BT__NM__DS", O::eq, K::bt, K::nm, byte_equals_constant, cond_z),
    own_row("CMPNE__BT__NM__DS", O::ne, K::bt, K::nm, byte_equals_constant, cond_nz),
    own_row("CMPGE__BT__NM__DS", O::ge, K::bt, K::nm, byte_against_constant, cond_geu),
    zero_then_mirrored("CMPLE__BT__NM__DS", O::le, K::bt, K::nm, cond_leu, "CMPGE__NM__BT__DS"),
    own_row("CMPGT__BT__NM__DS", O::gt, K::bt, K::nm, byte_against_constant, cond_gtu),
    zero_then_mirrored("CMPLT__BT__NM__DS", O::lt, K::bt, K::nm, cond_gtu, "CMPGT__NM__BT__DS"),
    // BT against BI
    own_row("CMPEQ__BT__BI__DS", O::eq, K::bt, K::bi, byte_minus_bit, cond_z),
    own_row("CMPNE__BT__BI__DS", O::ne, K::bt, K::bi, byte_minus_bit, cond_nz),
    own_row("CMPGE__BT__BI__DS", O::ge, K::bt, K::bi, byte_at_least_bit, cond_c),
    exchanged_row("CMPLE__BT__BI__DS", O::le, K::bt, K::bi, "CMPGE__BI__BT__DS"),
    own_row("CMPGT__BT__BI__DS", O::gt, K::bt, K::bi, byte_minus_bit, cond_gtu),
    exchanged_row("CMPLT__BT__BI__DS", O::lt, K::bt, K::bi, "CMPGT__BI__BT__DS"),
    // BT against WD
    own_row("CMPEQ__BT__WD__DS", O::eq, K::bt, K::wd, byte_minus_word, cond_z),
    own_row("CMPNE__BT__WD__DS", O::ne, K::bt, K::wd, byte_minus_word, cond_nz),
    own_row("CMPGE__BT__WD__DS", O::ge, K::bt, K::wd, byte_minus_word, cond_geu),
    own_row("CMPLE__BT__WD__DS", O::le, K::bt, K::wd, byte_minus_loaded_word, cond_leu),
    own_row("CMPGT__BT__WD__DS", O::gt, K::bt, K::wd, byte_minus_loaded_word, cond_gtu),
    exchanged_row("CMPLT__BT__WD__DS", O::lt, K::bt, K::wd, "CMPGT__WD__BT__DS"),
    // NM against BT
    exchanged_row("CMPEQ__NM__BT__DS", O::eq, K::nm, K::bt, "CMPEQ__BT__NM__DS"),
    exchanged_row("CMPNE__NM__BT__DS", O::ne, K::nm, K::bt, "CMPNE__BT__NM__DS"),
    own_row("CMPGE__NM__BT__DS", O::ge, K::nm, K::bt, constant_against_byte, cond_nc),
    zero_then_mirrored("CMPLE__NM__BT__DS", O::le, K::nm, K::bt, cond_leu, "CMPGE__BT__NM__DS"),
    own_row("CMPGT__NM__BT__DS", O::gt, K::nm, K::bt, constant_against_byte, cond_leu),
    zero_then_mirrored("CMPLT__NM__BT__DS", O::lt, K::nm, K::bt, cond_gtu, "CMPGT__BT__NM__DS"),
    // NM against NM
    own_row("CMPEQ__NM__NM__DS", O::eq, K::nm, K::nm, compare_two_constants),
    own_row("CMPNE__NM__NM__DS", O::ne, K::nm, K::nm, compare_two_constants),
    own_row("CMPGE__NM__NM__DS", O::ge, K::nm, K::nm, compare_two_constants),
    own_row("CMPLE__NM__NM__DS", O::le, K::nm, K::nm, compare_two_constants),
    own_row("CMPGT__NM__NM__DS", O::gt, K::nm, K::nm, compare_two_constants),
    own_row("CMPLT__NM__NM__DS", O::lt, K::nm, K::nm, compare_two_constants),
    // NM against BI
    own_row("CMPEQ__NM__BI__DS", O::eq, K::nm, K::bi, constant_equals_bit),
    own_row("CMPNE__NM__BI__DS", O::ne, K::nm, K::bi, constant_equals_bit),
    own_row("CMPGE__NM__BI__DS", O::ge, K::nm, K::bi, constant_and_bit_in_order),
    exchanged_row("CMPLE__NM__BI__DS", O::le, K::nm, K::bi, "CMPGE__BI__NM__DS"),
    own_row("CMPGT__NM__BI__DS", O::gt, K::nm, K::bi, constant_and_bit_in_order),
    exchanged_row("CMPLT__NM__BI__DS", O::lt, K::nm, K::bi, "CMPGT__BI__NM__DS"),
    // NM against WD
    own_row("CMPEQ__NM__WD__DS", O::eq, K::nm, K::wd, constant_equals_word, cond_z),
    own_row("CMPNE__NM__WD__DS", O::ne, K::nm, K::wd, constant_equals_word, cond_nz),
    own_row("CMPGE__NM__WD__DS", O::ge, K::nm, K::wd, constant_and_word_in_order, cond_leu),
    zero_then_mirrored("CMPLE__NM__WD__DS", O::le, K::nm, K::wd, cond_leu, "CMPGE__WD__NM__DS"),
    own_row("CMPGT__NM__WD__DS", O::gt, K::nm, K::wd, constant_and_word_in_order, cond_leu),
    zero_then_mirrored("CMPLT__NM__WD__DS", O::lt, K::nm, K::wd, cond_gtu, "CMPGT__WD__NM__DS"),
    // BI against BT
    exchanged_row("CMPEQ__BI__BT__DS", O::eq, K::bi, K::bt, "CMPEQ__BT__BI__DS"),
    exchanged_row("CMPNE__BI__BT__DS", O::ne, K::bi, K::bt, "CMPNE__BT__BI__DS"),
    own_row("CMPGE__BI__BT__DS", O::ge, K::bi, K::bt, bit_minus_byte, cond_ge),
    exchanged_row("CMPLE__BI__BT__DS", O::le, K::bi, K::bt, "CMPGE__BT__BI__DS"),
    own_row("CMPGT__BI__BT__DS", O::gt, K::bi, K::bt, bit_above_byte, cond_nc),
    exchanged_row("CMPLT__BI__BT__DS", O::lt, K::bi, K::bt, "CMPGT__BT__BI__DS"),
    // BI against NM
    exchanged_row("CMPEQ__BI__NM__DS", O::eq, K::bi, K::nm, "CMPEQ__NM__BI__DS"),
    exchanged_row("CMPNE__BI__NM__DS", O::ne, K::bi, K::nm, "CMPNE__NM__BI__DS"),
    own_row("CMPGE__BI__NM__DS", O::ge, K::bi, K::nm, constant_and_bit_in_order),
    exchanged_row("CMPLE__BI__NM__DS", O::le, K::bi, K::nm, "CMPGE__NM__BI__DS"),
    own_row("CMPGT__BI__NM__DS", O::gt, K::bi, K::nm, constant_and_bit_in_order),
    exchanged_row("CMPLT__BI__NM__DS", O::lt, K::bi, K::nm, "CMPGT__NM__BI__DS"),
    // BI against BI
    own_row("CMPEQ__BI__BI__DS", O::eq, K::bi, K::bi, bits_equal, cond_z),
    own_row("CMPNE__BI__BI__DS", O::ne, K::bi, K::bi, bits_equal, cond_nz),
    own_row("CMPGE__BI__BI__DS", O::ge, K::bi, K::bi, bits_by_jumps),
    own_row("CMPLE__BI__BI__DS", O::le, K::bi, K::bi, bits_by_jumps),
    own_row("CMPGT__BI__BI__DS", O::gt, K::bi, K::bi, bit_minus_bit, cond_gtu),
    own_row("CMPLT__BI__BI__DS", O::lt, K::bi, K::bi, bit_minus_bit, cond_lt),
    // BI against WD
    own_row("CMPEQ__BI__WD__DS", O::eq, K::bi, K::wd, bit_minus_word, cond_z),
    own_row("CMPNE__BI__WD__DS", O::ne, K::bi, K::wd, bit_minus_word, cond_nz),
    own_row("CMPGE__BI__WD__DS", O::ge, K::bi, K::wd, bit_minus_word_loaded_bit_first, cond_geu),
    exchanged_row("CMPLE__BI__WD__DS", O::le, K::bi, K::wd, "CMPGE__WD__BI__DS"),
    own_row("CMPGT__BI__WD__DS", O::gt, K::bi, K::wd, bit_minus_word, cond_gtu),
    exchanged_row("CMPLT__BI__WD__DS", O::lt, K::bi, K::wd, "CMPGT__WD__BI__DS"),
    // WD against BT
    exchanged_row("CMPEQ__WD__BT__DS", O::eq, K::wd, K::bt, "CMPEQ__BT__WD__DS"),
    exchanged_row("CMPNE__WD__BT__DS", O::ne, K::wd, K::bt, "CMPNE__BT__WD__DS"),
    own_row("CMPGE__WD__BT__DS", O::ge, K::wd, K::bt, byte_minus_word, cond_leu),
    exchanged_row("CMPLE__WD__BT__DS", O::le, K::wd, K::bt, "CMPGE__BT__WD__DS"),
    own_row("CMPGT__WD__BT__DS", O::gt, K::wd, K::bt, byte_minus_loaded_word, cond_ltu),
    exchanged_row("CMPLT__WD__BT__DS", O::lt, K::wd, K::bt, "CMPGT__BT__WD__DS"),
    // WD against NM
    exchanged_row("CMPEQ__WD__NM__DS", O::eq, K::wd, K::nm, "CMPEQ__NM__WD__DS"),
    exchanged_row("CMPNE__WD__NM__DS", O::ne, K::wd, K::nm, "CMPNE__NM__WD__DS"),
    own_row("CMPGE__WD__NM__DS", O::ge, K::wd, K::nm, constant_and_word_in_order, cond_gtu),
    zero_then_mirrored("CMPLE__WD__NM__DS", O::le, K::wd, K::nm, cond_leu, "CMPGE__NM__WD__DS"),
    own_row("CMPGT__WD__NM__DS", O::gt, K::wd, K::nm, constant_and_word_in_order, cond_gtu),
    zero_then_mirrored("CMPLT__WD__NM__DS", O::lt, K::wd, K::nm, cond_gtu, "CMPGT__NM__WD__DS"),
    // WD against BI
    exchanged_row("CMPEQ__WD__BI__DS", O::eq, K::wd, K::bi, "CMPEQ__BI__WD__DS"),
    exchanged_row("CMPNE__WD__BI__DS", O::ne, K::wd, K::bi, "CMPNE__BI__WD__DS"),
    own_row("CMPGE__WD__BI__DS", O::ge, K::wd, K::bi, bit_minus_word, cond_leu),
    exchanged_row("CMPLE__WD__BI__DS", O::le, K::wd, K::bi, "CMPGE__BI__WD__DS"),
    own_row("CMPGT__WD__BI__DS", O::gt, K::wd, K::bi, bit_minus_word, cond_ltu),
    exchanged_row("CMPLT__WD__BI__DS", O::lt, K::wd, K::bi, "CMPGT__BI__WD__DS"),
    // WD against WD
    own_row("CMPEQ__WD__WD__DS", O::eq, K::wd, K::wd, words_equal, cond_z),
    own_row("CMPNE__WD__WD__DS", O::ne, K::wd, K::wd, words_equal, cond_nz),
    own_row("CMPGE__WD__WD__DS", O::ge, K::wd, K::wd, words_in_order, cond_geu),
    own_row("CMPLE__WD__WD__DS", O::le, K::wd, K::wd, words_in_order, cond_leu),
    own_row("CMPGT__WD__WD__DS", O::gt, K::wd, K::wd, words_in_order, cond_gtu),
    own_row("CMPLT__WD__WD__DS", O::lt, K::wd, K::wd, words_in_order, cond_ltu),
};

} // namespace

// One shape serves several relations through the condition alone. byte_minus_word backs
// CMPGE__BT__WD__DS with cond_geu and CMPGE__WD__BT__DS with cond_leu: for byte 3 and word 300, 3
// - 300 borrows, so cond_geu fails, as 3 >= 300 must, and cond_leu holds, as 300 >= 3 must.
// Turning the subtraction of a shape around therefore means changing the condition in each row
// that uses it. Rows given no condition, such as those of compare_two_constants,
// constant_equals_bit and bits_by_jumps, leave the choice of test to the shape, so a new condition
// cannot simply be put in the row to alter them.
std::span<const Branch_compare_row> integer_compare_rows() {
    // The view points into a static array, so it outlives the call and copies no rows. Each callee
    // named in the table is itself a row of the table, so a row cannot be dropped or renamed
    // alone: without CMPGE__BI__NM__DS, CMPLE__NM__BI__DS would have no target. For a word against
    // a constant, GE and GT again share cond_gtu, since w >= 8 is w > 7. That step down by one has
    // no counterpart for 0, which has no unsigned value below it: w >= 0 holds for every word, so
    // a change to constant_and_word_in_order has to keep 0 in mind.
    return rows;
}
