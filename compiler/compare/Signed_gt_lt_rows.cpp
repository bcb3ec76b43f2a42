/*
 * Builds the constant table that gives each signed GT and LT compare its way to code, for every
 * pair of six operand kinds. A row writes its own shape, names the signed member with the operands
 * swapped, where GT becomes LT and the reverse, or hands over to the unsigned member of the same
 * kinds. The shape fixes which operand is subtracted from which, and the row's condition has to
 * match that direction. The two must be changed together, or the branch is taken for the opposite
 * relation. Swapped rows lead straight to own or handed-over rows, so no route loops.
 */
#include "compiler/compare/Signed_bit_ordering.h"
#include "compiler/compare/Signed_compares.h"
#include "compiler/compare/Signed_float_compares.h"
#include "compiler/compare/Signed_gt_lt_shapes.h"

namespace {

using O = Compare_operator;
using K = Compare_kind;

// GT and LT by left kind, then right kind. A shape that subtracts the left operand from the
// right one (or the bit from the other operand, or the narrower operand from the wider)
// branches on the mirrored condition.
constexpr Branch_compare_row rows[] = {
    // BT on the left
    exchanged_row("SCMPGT__BT__BT__DS", O::gt, K::bt, K::bt, "SCMPLT__BT__BT__DS"),
    own_row("SCMPLT__BT__BT__DS", O::lt, K::bt, K::bt, signed_bytes_in_order, cond_lt),
    exchanged_row("SCMPGT__BT__NM__DS", O::gt, K::bt, K::nm, "SCMPLT__NM__BT__DS"),
    own_row("SCMPLT__BT__NM__DS", O::lt, K::bt, K::nm, signed_byte_below_constant, cond_lt),
    own_row("SCMPGT__BT__BI__DS", O::gt, K::bt, K::bi, signed_bit_against_variable, cond_lt),
    own_row("SCMPLT__BT__BI__DS", O::lt, K::bt, K::bi, signed_bit_against_variable, cond_gt),
    own_row("SCMPGT__BT__WD__DS", O::gt, K::bt, K::wd, signed_byte_minus_word, cond_gt),
    own_row("SCMPLT__BT__WD__DS", O::lt, K::bt, K::wd, signed_byte_minus_word, cond_lt),
    own_row("SCMPGT__BT__DW__DS", O::gt, K::bt, K::dw, signed_narrow_minus_dword, cond_gt),
    exchanged_row("SCMPLT__BT__DW__DS", O::lt, K::bt, K::dw, "SCMPGT__DW__BT__DS"),
    own_row("scmpgt__BT__FL__DS", O::gt, K::bt, K::fl, signed_value_against_float, cond_gt),
    exchanged_row("scmplt__BT__FL__DS", O::lt, K::bt, K::fl, "scmpgt__FL__BT__DS"),
    // NM on the left
    exchanged_row("SCMPGT__NM__BT__DS", O::gt, K::nm, K::bt, "SCMPLT__BT__NM__DS"),
    own_row("SCMPLT__NM__BT__DS", O::lt, K::nm, K::bt, signed_constant_below_byte, cond_gt),
    handed_over_row("SCMPGT__NM__NM__DS", O::gt, K::nm, K::nm, "CMPGT__NM__NM__DS"),
    handed_over_row("SCMPLT__NM__NM__DS", O::lt, K::nm, K::nm, "CMPLT__NM__NM__DS"),
    own_row("SCMPGT__NM__BI__DS", O::gt, K::nm, K::bi, signed_bit_against_constant, cond_z),
    own_row("SCMPLT__NM__BI__DS", O::lt, K::nm, K::bi, signed_bit_against_constant, cond_z),
    exchanged_row("SCMPGT__NM__WD__DS", O::gt, K::nm, K::wd, "SCMPLT__WD__NM__DS"),
    own_row("SCMPLT__NM__WD__DS", O::lt, K::nm, K::wd, signed_word_against_constant, cond_gt),
    own_row("SCMPGT__NM__DW__DS", O::gt, K::nm, K::dw, signed_constant_above_dword, cond_lt),
    exchanged_row("SCMPLT__NM__DW__DS", O::lt, K::nm, K::dw, "SCMPGT__DW__NM__DS"),
    handed_over_row("scmpgt__NM__FL__DS", O::gt, K::nm, K::fl, "cmpgt__NM__FL__DS"),
    exchanged_row("scmplt__NM__FL__DS", O::lt, K::nm, K::fl, "scmpgt__FL__NM__DS"),
    // BI on the left
    own_row("SCMPGT__BI__BT__DS", O::gt, K::bi, K::bt, signed_bit_against_variable, cond_gt),
    own_row("SCMPLT__BI__BT__DS", O::lt, K::bi, K::bt, signed_bit_against_variable, cond_lt),
    own_row("SCMPGT__BI__NM__DS", O::gt, K::bi, K::nm, signed_bit_against_constant, cond_z),
    own_row("SCMPLT__BI__NM__DS", O::lt, K::bi, K::nm, signed_bit_against_constant, cond_z),
    handed_over_row("SCMPGT__BI__BI__DS", O::gt, K::bi, K::bi, "CMPGT__BI__BI__DS"),
    handed_over_row("SCMPLT__BI__BI__DS", O::lt, K::bi, K::bi, "CMPLT__BI__BI__DS"),
    own_row("SCMPGT__BI__WD__DS", O::gt, K::bi, K::wd, signed_bit_against_variable, cond_gt),
    own_row("SCMPLT__BI__WD__DS", O::lt, K::bi, K::wd, signed_bit_against_variable, cond_lt),
    own_row("SCMPGT__BI__DW__DS", O::gt, K::bi, K::dw, signed_bit_against_variable, cond_gt),
    own_row("SCMPLT__BI__DW__DS", O::lt, K::bi, K::dw, signed_bit_against_variable, cond_lt),
    handed_over_row("scmpgt__BI__FL__DS", O::gt, K::bi, K::fl, "cmpgt__BI__FL__DS"),
    exchanged_row("scmplt__BI__FL__DS", O::lt, K::bi, K::fl, "scmpgt__FL__BI__DS"),
    // WD on the left
    own_row("SCMPGT__WD__BT__DS", O::gt, K::wd, K::bt, signed_byte_minus_word, cond_lt),
    exchanged_row("SCMPLT__WD__BT__DS", O::lt, K::wd, K::bt, "SCMPGT__BT__WD__DS"),
    own_row("SCMPGT__WD__NM__DS", O::gt, K::wd, K::nm, signed_word_against_constant, cond_gt),
    own_row("SCMPLT__WD__NM__DS", O::lt, K::wd, K::nm, signed_word_against_constant, cond_lt),
    own_row("SCMPGT__WD__BI__DS", O::gt, K::wd, K::bi, signed_bit_against_variable, cond_lt),
    own_row("SCMPLT__WD__BI__DS", O::lt, K::wd, K::bi, signed_bit_against_variable, cond_gt),
    own_row("SCMPGT__WD__WD__DS", O::gt, K::wd, K::wd, signed_words_in_order, cond_gt),
    own_row("SCMPLT__WD__WD__DS", O::lt, K::wd, K::wd, signed_words_in_order, cond_lt),
    own_row("SCMPGT__WD__DW__DS", O::gt, K::wd, K::dw, signed_narrow_minus_dword, cond_gt),
    exchanged_row("SCMPLT__WD__DW__DS", O::lt, K::wd, K::dw, "SCMPGT__DW__WD__DS"),
    own_row("scmpgt__WD__FL__DS", O::gt, K::wd, K::fl, signed_value_against_float, cond_gt),
    exchanged_row("scmplt__WD__FL__DS", O::lt, K::wd, K::fl, "scmpgt__FL__WD__DS"),
    // DW on the left
    own_row("SCMPGT__DW__BT__DS", O::gt, K::dw, K::bt, signed_narrow_minus_dword, cond_lt),
    exchanged_row("SCMPLT__DW__BT__DS", O::lt, K::dw, K::bt, "SCMPGT__BT__DW__DS"),
    own_row("SCMPGT__DW__NM__DS", O::gt, K::dw, K::nm, signed_dword_above_constant, cond_gt),
    exchanged_row("SCMPLT__DW__NM__DS", O::lt, K::dw, K::nm, "SCMPGT__NM__DW__DS"),
    own_row("SCMPGT__DW__BI__DS", O::gt, K::dw, K::bi, signed_bit_against_variable, cond_lt),
    own_row("SCMPLT__DW__BI__DS", O::lt, K::dw, K::bi, signed_bit_against_variable, cond_gt),
    own_row("SCMPGT__DW__WD__DS", O::gt, K::dw, K::wd, signed_narrow_minus_dword, cond_lt),
    exchanged_row("SCMPLT__DW__WD__DS", O::lt, K::dw, K::wd, "SCMPGT__WD__DW__DS"),
    own_row("SCMPGT__DW__DW__DS", O::gt, K::dw, K::dw, signed_dwords_in_order, cond_gt),
    own_row("SCMPLT__DW__DW__DS", O::lt, K::dw, K::dw, signed_dwords_in_order, cond_lt),
    own_row("scmpgt__DW__FL__DS", O::gt, K::dw, K::fl, signed_value_against_float, cond_gt),
    exchanged_row("scmplt__DW__FL__DS", O::lt, K::dw, K::fl, "scmpgt__FL__DW__DS"),
    // FL on the left
    own_row("scmpgt__FL__BT__DS", O::gt, K::fl, K::bt, float_against_signed_value, cond_gt),
    exchanged_row("scmplt__FL__BT__DS", O::lt, K::fl, K::bt, "scmpgt__BT__FL__DS"),
    handed_over_row("scmpgt__FL__NM__DS", O::gt, K::fl, K::nm, "cmpgt__FL__NM__DS"),
    exchanged_row("scmplt__FL__NM__DS", O::lt, K::fl, K::nm, "scmpgt__NM__FL__DS"),
    handed_over_row("scmpgt__FL__BI__DS", O::gt, K::fl, K::bi, "cmpgt__FL__BI__DS"),
    exchanged_row("scmplt__FL__BI__DS", O::lt, K::fl, K::bi, "scmpgt__BI__FL__DS"),
    own_row("scmpgt__FL__WD__DS", O::gt, K::fl, K::wd, float_against_signed_value, cond_gt),
    exchanged_row("scmplt__FL__WD__DS", O::lt, K::fl, K::wd, "scmpgt__WD__FL__DS"),
    own_row("scmpgt__FL__DW__DS", O::gt, K::fl, K::dw, float_against_signed_value, cond_gt),
    exchanged_row("scmplt__FL__DW__DS", O::lt, K::fl, K::dw, "scmpgt__DW__FL__DS"),
    handed_over_row("scmpgt__FL__FL__DS", O::gt, K::fl, K::fl, "cmpgt__FL__FL__DS"),
    exchanged_row("scmplt__FL__FL__DS", O::lt, K::fl, K::fl, "scmpgt__FL__FL__DS"),
};

} // namespace

// For the mirrored conditions take SCMPGT__WD__BT__DS with word 7 and byte 5:
// signed_byte_minus_word forms 5 - 7 = -2, so cond_lt branches exactly when the word is greater;
// equal operands give 0 and do not branch. The row's condition is not always the one written. For
// "byte < 1" signed_byte_below_constant compares with 0 and branches on cond_le, because cond_lt
// would miss a byte of 0; signed_constant_above_dword does the same for 1. Constants outside the
// signed range are settled before any subtraction, since 40000 cut to 16 bits would read as -25536
// and turn the answer round.
std::span<const Branch_compare_row> signed_gt_lt_rows() {
    return rows;
}
