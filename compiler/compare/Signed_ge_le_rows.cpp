/*
 * Builds the constant table that gives each signed GE and LE compare its way to code, for every
 * pair of six operand kinds. A row writes its own shape, names the signed member with the operands
 * swapped, or hands over to the unsigned member of the same kinds. A swap must turn GE into LE and
 * LE into GE, since the operands change sides. Swapped rows lead straight to own or handed-over
 * rows, so they form no loop. An edit to a shape or condition here can thus change a second member
 * that reaches it through a swap.
 */
#include "compiler/compare/Signed_compares.h"

#include "compiler/compare/Compare_equality.h"
#include "compiler/compare/Signed_bit_ordering.h"
#include "compiler/compare/Signed_compare_constant.h"
#include "compiler/compare/Signed_compare_register.h"
#include "compiler/compare/Signed_float_compares.h"

namespace {

using O = Compare_operator;
using K = Compare_kind;
using namespace signed_compare;

// The GE and LE members, by left kind and right kind. Integers compare as two's complement
// numbers of their own width, a bit as 0 or 1 (so -1 is below a set bit); a byte or word
// with a constant outside its signed range is settled while compiling, with a warning.
constexpr Branch_compare_row rows[] = {
    // BT against BT, NM, BI, WD, DW, FL
    own_row("SCMPGE__BT__BT__DS", O::ge, K::bt, K::bt, bytes_left_in_w1, cond_ge),
    own_row("SCMPLE__BT__BT__DS", O::le, K::bt, K::bt, bytes_by_compare_with_left, cond_le),
    exchanged_row("SCMPGE__BT__NM__DS", O::ge, K::bt, K::nm, "SCMPLE__NM__BT__DS"),
    {"SCMPLE__BT__NM__DS", O::le, K::bt, K::nm, byte_against_zero_or_mirrored, cond_le,
     "SCMPGE__NM__BT__DS", true},
    own_row("SCMPGE__BT__BI__DS", O::ge, K::bt, K::bi, bit_against_variable, cond_ge),
    own_row("SCMPLE__BT__BI__DS", O::le, K::bt, K::bi, bit_against_variable, cond_le),
    own_row("SCMPGE__BT__WD__DS", O::ge, K::bt, K::wd, words_left_in_w1, cond_ge),
    own_row("SCMPLE__BT__WD__DS", O::le, K::bt, K::wd, byte_through_w0_in_w1, cond_le),
    own_row("SCMPGE__BT__DW__DS", O::ge, K::bt, K::dw, narrow_left_against_dword, cond_ge),
    own_row("SCMPLE__BT__DW__DS", O::le, K::bt, K::dw, pairs_left_in_w2, cond_le),
    own_row("scmpge__BT__FL__DS", O::ge, K::bt, K::fl, signed_value_against_float, cond_ge),
    exchanged_row("scmple__BT__FL__DS", O::le, K::bt, K::fl, "scmpge__FL__BT__DS"),
    // NM against ...
    own_row("SCMPGE__NM__BT__DS", O::ge, K::nm, K::bt, constant_at_least_byte),
    own_row("SCMPLE__NM__BT__DS", O::le, K::nm, K::bt, constant_at_most_byte),
    handed_over_row("SCMPGE__NM__NM__DS", O::ge, K::nm, K::nm, "CMPGE__NM__NM__DS"),
    own_row("SCMPLE__NM__NM__DS", O::le, K::nm, K::nm, compare_two_constants),
    own_row("SCMPGE__NM__BI__DS", O::ge, K::nm, K::bi, signed_bit_against_constant),
    own_row("SCMPLE__NM__BI__DS", O::le, K::nm, K::bi, signed_bit_against_constant),
    exchanged_row("SCMPGE__NM__WD__DS", O::ge, K::nm, K::wd, "SCMPLE__WD__NM__DS"),
    own_row("SCMPLE__NM__WD__DS", O::le, K::nm, K::wd, constant_at_most_word),
    own_row("SCMPGE__NM__DW__DS", O::ge, K::nm, K::dw, constant_at_least_dword),
    own_row("SCMPLE__NM__DW__DS", O::le, K::nm, K::dw, constant_at_most_dword),
    own_row("scmpge__NM__FL__DS", O::ge, K::nm, K::fl, signed_value_against_float, cond_ge),
    handed_over_row("scmple__NM__FL__DS", O::le, K::nm, K::fl, "cmple__NM__FL__DS"),
    // BI against ...
    own_row("SCMPGE__BI__BT__DS", O::ge, K::bi, K::bt, bit_against_variable, cond_ge),
    own_row("SCMPLE__BI__BT__DS", O::le, K::bi, K::bt, bit_against_variable, cond_le),
    own_row("SCMPGE__BI__NM__DS", O::ge, K::bi, K::nm, signed_bit_against_constant),
    own_row("SCMPLE__BI__NM__DS", O::le, K::bi, K::nm, signed_bit_against_constant),
    handed_over_row("SCMPGE__BI__BI__DS", O::ge, K::bi, K::bi, "CMPGE__BI__BI__DS"),
    handed_over_row("SCMPLE__BI__BI__DS", O::le, K::bi, K::bi, "CMPLE__BI__BI__DS"),
    own_row("SCMPGE__BI__WD__DS", O::ge, K::bi, K::wd, bit_against_variable, cond_ge),
    own_row("SCMPLE__BI__WD__DS", O::le, K::bi, K::wd, bit_against_variable, cond_le),
    own_row("SCMPGE__BI__DW__DS", O::ge, K::bi, K::dw, bit_against_variable, cond_ge),
    own_row("SCMPLE__BI__DW__DS", O::le, K::bi, K::dw, bit_against_variable, cond_le),
    own_row("scmpge__BI__FL__DS", O::ge, K::bi, K::fl, signed_value_against_float, cond_ge),
    handed_over_row("scmple__BI__FL__DS", O::le, K::bi, K::fl, "cmple__BI__FL__DS"),
    // WD against ...
    own_row("SCMPGE__WD__BT__DS", O::ge, K::wd, K::bt, words_left_in_w1_right_minuend, cond_ge),
    own_row("SCMPLE__WD__BT__DS", O::le, K::wd, K::bt, byte_through_w0_in_w1, cond_le),
    own_row("SCMPGE__WD__NM__DS", O::ge, K::wd, K::nm, word_at_least_constant),
    own_row("SCMPLE__WD__NM__DS", O::le, K::wd, K::nm, word_at_most_constant),
    own_row("SCMPGE__WD__BI__DS", O::ge, K::wd, K::bi, bit_against_variable, cond_ge),
    own_row("SCMPLE__WD__BI__DS", O::le, K::wd, K::bi, bit_against_variable, cond_le),
    own_row("SCMPGE__WD__WD__DS", O::ge, K::wd, K::wd, words_left_in_w1, cond_ge),
    own_row("SCMPLE__WD__WD__DS", O::le, K::wd, K::wd, words_left_in_w1, cond_le),
    own_row("SCMPGE__WD__DW__DS", O::ge, K::wd, K::dw, narrow_left_against_dword, cond_ge),
    own_row("SCMPLE__WD__DW__DS", O::le, K::wd, K::dw, word_by_mul_su_against_dword, cond_le),
    own_row("scmpge__WD__FL__DS", O::ge, K::wd, K::fl, signed_value_against_float, cond_ge),
    exchanged_row("scmple__WD__FL__DS", O::le, K::wd, K::fl, "scmpge__FL__WD__DS"),
    // DW against ...
    own_row("SCMPGE__DW__BT__DS", O::ge, K::dw, K::bt, dword_left_against_narrow, cond_ge),
    exchanged_row("SCMPLE__DW__BT__DS", O::le, K::dw, K::bt, "SCMPGE__BT__DW__DS"),
    own_row("SCMPGE__DW__NM__DS", O::ge, K::dw, K::nm, dword_at_least_constant),
    own_row("SCMPLE__DW__NM__DS", O::le, K::dw, K::nm, dword_at_most_constant),
    own_row("SCMPGE__DW__BI__DS", O::ge, K::dw, K::bi, bit_against_variable, cond_ge),
    own_row("SCMPLE__DW__BI__DS", O::le, K::dw, K::bi, bit_against_variable, cond_le),
    own_row("SCMPGE__DW__WD__DS", O::ge, K::dw, K::wd, dword_left_against_narrow, cond_ge),
    exchanged_row("SCMPLE__DW__WD__DS", O::le, K::dw, K::wd, "SCMPGE__WD__DW__DS"),
    own_row("SCMPGE__DW__DW__DS", O::ge, K::dw, K::dw, pairs_left_in_w2, cond_ge),
    own_row("SCMPLE__DW__DW__DS", O::le, K::dw, K::dw, pairs_left_in_w2, cond_le),
    own_row("scmpge__DW__FL__DS", O::ge, K::dw, K::fl, signed_value_against_float, cond_ge),
    exchanged_row("scmple__DW__FL__DS", O::le, K::dw, K::fl, "scmpge__FL__DW__DS"),
    // FL against ...
    own_row("scmpge__FL__BT__DS", O::ge, K::fl, K::bt, float_against_signed_value, cond_ge),
    exchanged_row("scmple__FL__BT__DS", O::le, K::fl, K::bt, "scmpge__BT__FL__DS"),
    own_row("scmpge__FL__NM__DS", O::ge, K::fl, K::nm, float_against_signed_value, cond_ge),
    exchanged_row("scmple__FL__NM__DS", O::le, K::fl, K::nm, "scmpge__NM__FL__DS"),
    own_row("scmpge__FL__BI__DS", O::ge, K::fl, K::bi, float_against_signed_value, cond_ge),
    exchanged_row("scmple__FL__BI__DS", O::le, K::fl, K::bi, "scmpge__BI__FL__DS"),
    own_row("scmpge__FL__WD__DS", O::ge, K::fl, K::wd, float_against_signed_value, cond_ge),
    exchanged_row("scmple__FL__WD__DS", O::le, K::fl, K::wd, "scmpge__WD__FL__DS"),
    own_row("scmpge__FL__DW__DS", O::ge, K::fl, K::dw, float_against_signed_value, cond_ge),
    exchanged_row("scmple__FL__DW__DS", O::le, K::fl, K::dw, "scmpge__DW__FL__DS"),
    handed_over_row("scmpge__FL__FL__DS", O::ge, K::fl, K::fl, "cmpge__FL__FL__DS"),
    exchanged_row("scmple__FL__FL__DS", O::le, K::fl, K::fl, "scmpge__FL__FL__DS"),
};

} // namespace

// A swap mirrors the relation and does not negate it: SCMPGE__BT__NM__DS for "byte >= 5" becomes
// SCMPLE__NM__BT__DS, "5 <= byte", which still holds when the byte is 5, while a negation would
// lose that case. Own rows that name a condition use the one of their operator, whichever side the
// bit or narrower operand is on, so their shapes must leave flags that fit left against right. Own
// rows without a condition have a constant on one side or both. SCMPLE__BT__NM__DS alone carries
// both a shape with its condition and the name of the swapped member, so it is written out in
// braces.
std::span<const Branch_compare_row> signed_ge_le_rows() {
    return rows;
}
