/*
 * Builds the constant table that tells, for the signed EQ and NE compares of every pair of six
 * operand kinds, how the compare-and-branch code is obtained. A row takes one of three routes: its
 * own shape with a branch condition, the signed member with the operands swapped, or the unsigned
 * member for the same two kinds. Swapping keeps the operator, because equality reads the same from
 * both sides. A swapped row leads to an own or handed-over row, so a route ends after at most one
 * swap. An edit to an own row therefore also reaches the swapped row that names it.
 */
#include "compiler/compare/Signed_compares.h"

#include "compiler/compare/Compare_equality.h"
#include "compiler/compare/Signed_compare_register.h"
#include "compiler/compare/Signed_float_compares.h"

namespace {

using O = Compare_operator;
using K = Compare_kind;
using namespace signed_compare;

// The EQ and NE members, by left kind and right kind. A byte or word against a wider
// integer is sign-extended, and an integer against a float goes through the signed
// converter; the byte against a constant writes its twin's code (a byte holding 200 equals
// 200 as it equals -56). The rest hand over or exchange.
constexpr Branch_compare_row rows[] = {
    // BT against BT, NM, BI, WD, DW, FL
    handed_over_row("SCMPEQ__BT__BT__DS", O::eq, K::bt, K::bt, "CMPEQ__BT__BT__DS"),
    handed_over_row("SCMPNE__BT__BT__DS", O::ne, K::bt, K::bt, "CMPNE__BT__BT__DS"),
    own_row("SCMPEQ__BT__NM__DS", O::eq, K::bt, K::nm, byte_equals_constant, cond_z),
    own_row("SCMPNE__BT__NM__DS", O::ne, K::bt, K::nm, byte_equals_constant, cond_nz),
    handed_over_row("SCMPEQ__BT__BI__DS", O::eq, K::bt, K::bi, "CMPEQ__BT__BI__DS"),
    handed_over_row("SCMPNE__BT__BI__DS", O::ne, K::bt, K::bi, "CMPNE__BT__BI__DS"),
    own_row("SCMPEQ__BT__WD__DS", O::eq, K::bt, K::wd, words_right_in_w1, cond_z),
    own_row("SCMPNE__BT__WD__DS", O::ne, K::bt, K::wd, words_right_in_w1, cond_nz),
    own_row("SCMPEQ__BT__DW__DS", O::eq, K::bt, K::dw, narrow_left_against_dword, cond_z),
    own_row("SCMPNE__BT__DW__DS", O::ne, K::bt, K::dw, narrow_left_against_dword, cond_nz),
    own_row("SCMPEQ__BT__FL__DS", O::eq, K::bt, K::fl, signed_value_against_float, cond_z),
    own_row("scmpne__BT__FL__DS", O::ne, K::bt, K::fl, signed_value_against_float, cond_nz),
    // NM against ...
    exchanged_row("SCMPEQ__NM__BT__DS", O::eq, K::nm, K::bt, "SCMPEQ__BT__NM__DS"),
    exchanged_row("SCMPNE__NM__BT__DS", O::ne, K::nm, K::bt, "SCMPNE__BT__NM__DS"),
    handed_over_row("SCMPEQ__NM__NM__DS", O::eq, K::nm, K::nm, "CMPEQ__NM__NM__DS"),
    handed_over_row("SCMPNE__NM__NM__DS", O::ne, K::nm, K::nm, "CMPNE__NM__NM__DS"),
    handed_over_row("SCMPEQ__NM__BI__DS", O::eq, K::nm, K::bi, "CMPEQ__NM__BI__DS"),
    handed_over_row("SCMPNE__NM__BI__DS", O::ne, K::nm, K::bi, "CMPNE__NM__BI__DS"),
    handed_over_row("SCMPEQ__NM__WD__DS", O::eq, K::nm, K::wd, "CMPEQ__NM__WD__DS"),
    handed_over_row("SCMPNE__NM__WD__DS", O::ne, K::nm, K::wd, "CMPNE__NM__WD__DS"),
    handed_over_row("SCMPEQ__NM__DW__DS", O::eq, K::nm, K::dw, "CMPEQ__NM__DW__DS"),
    handed_over_row("SCMPNE__NM__DW__DS", O::ne, K::nm, K::dw, "CMPNE__NM__DW__DS"),
    handed_over_row("SCMPEQ__NM__FL__DS", O::eq, K::nm, K::fl, "CMPEQ__NM__FL__DS"),
    handed_over_row("scmpne__NM__FL__DS", O::ne, K::nm, K::fl, "cmpne__NM__FL__DS"),
    // BI against ...: a bit's 0 or 1 has one pattern signed and unsigned.
    handed_over_row("SCMPEQ__BI__BT__DS", O::eq, K::bi, K::bt, "CMPEQ__BI__BT__DS"),
    handed_over_row("SCMPNE__BI__BT__DS", O::ne, K::bi, K::bt, "CMPNE__BI__BT__DS"),
    handed_over_row("SCMPEQ__BI__NM__DS", O::eq, K::bi, K::nm, "CMPEQ__BI__NM__DS"),
    handed_over_row("SCMPNE__BI__NM__DS", O::ne, K::bi, K::nm, "CMPNE__BI__NM__DS"),
    handed_over_row("SCMPEQ__BI__BI__DS", O::eq, K::bi, K::bi, "CMPEQ__BI__BI__DS"),
    handed_over_row("SCMPNE__BI__BI__DS", O::ne, K::bi, K::bi, "CMPNE__BI__BI__DS"),
    handed_over_row("SCMPEQ__BI__WD__DS", O::eq, K::bi, K::wd, "CMPEQ__BI__WD__DS"),
    handed_over_row("SCMPNE__BI__WD__DS", O::ne, K::bi, K::wd, "CMPNE__BI__WD__DS"),
    handed_over_row("SCMPEQ__BI__DW__DS", O::eq, K::bi, K::dw, "CMPEQ__BI__DW__DS"),
    handed_over_row("SCMPNE__BI__DW__DS", O::ne, K::bi, K::dw, "CMPNE__BI__DW__DS"),
    handed_over_row("SCMPEQ__BI__FL__DS", O::eq, K::bi, K::fl, "CMPEQ__BI__FL__DS"),
    handed_over_row("scmpne__BI__FL__DS", O::ne, K::bi, K::fl, "cmpne__BI__FL__DS"),
    // WD against ...
    exchanged_row("SCMPEQ__WD__BT__DS", O::eq, K::wd, K::bt, "SCMPEQ__BT__WD__DS"),
    exchanged_row("SCMPNE__WD__BT__DS", O::ne, K::wd, K::bt, "SCMPNE__BT__WD__DS"),
    handed_over_row("SCMPEQ__WD__NM__DS", O::eq, K::wd, K::nm, "CMPEQ__WD__NM__DS"),
    handed_over_row("SCMPNE__WD__NM__DS", O::ne, K::wd, K::nm, "CMPNE__WD__NM__DS"),
    handed_over_row("SCMPEQ__WD__BI__DS", O::eq, K::wd, K::bi, "CMPEQ__WD__BI__DS"),
    handed_over_row("SCMPNE__WD__BI__DS", O::ne, K::wd, K::bi, "CMPNE__WD__BI__DS"),
    handed_over_row("SCMPEQ__WD__WD__DS", O::eq, K::wd, K::wd, "CMPEQ__WD__WD__DS"),
    handed_over_row("SCMPNE__WD__WD__DS", O::ne, K::wd, K::wd, "CMPNE__WD__WD__DS"),
    own_row("SCMPEQ__WD__DW__DS", O::eq, K::wd, K::dw, narrow_left_against_dword, cond_z),
    own_row("SCMPNE__WD__DW__DS", O::ne, K::wd, K::dw, narrow_left_against_dword, cond_nz),
    own_row("SCMPEQ__WD__FL__DS", O::eq, K::wd, K::fl, signed_value_against_float, cond_z),
    own_row("scmpne__WD__FL__DS", O::ne, K::wd, K::fl, signed_value_against_float, cond_nz),
    // DW against ...
    exchanged_row("SCMPEQ__DW__BT__DS", O::eq, K::dw, K::bt, "SCMPEQ__BT__DW__DS"),
    exchanged_row("SCMPNE__DW__BT__DS", O::ne, K::dw, K::bt, "SCMPNE__BT__DW__DS"),
    handed_over_row("SCMPEQ__DW__NM__DS", O::eq, K::dw, K::nm, "CMPEQ__DW__NM__DS"),
    handed_over_row("SCMPNE__DW__NM__DS", O::ne, K::dw, K::nm, "CMPNE__DW__NM__DS"),
    handed_over_row("SCMPEQ__DW__BI__DS", O::eq, K::dw, K::bi, "CMPEQ__DW__BI__DS"),
    handed_over_row("SCMPNE__DW__BI__DS", O::ne, K::dw, K::bi, "CMPNE__DW__BI__DS"),
    exchanged_row("SCMPEQ__DW__WD__DS", O::eq, K::dw, K::wd, "SCMPEQ__WD__DW__DS"),
    exchanged_row("SCMPNE__DW__WD__DS", O::ne, K::dw, K::wd, "SCMPNE__WD__DW__DS"),
    handed_over_row("SCMPEQ__DW__DW__DS", O::eq, K::dw, K::dw, "CMPEQ__DW__DW__DS"),
    handed_over_row("SCMPNE__DW__DW__DS", O::ne, K::dw, K::dw, "CMPNE__DW__DW__DS"),
    own_row("SCMPEQ__DW__FL__DS", O::eq, K::dw, K::fl, signed_value_against_float, cond_z),
    own_row("scmpne__DW__FL__DS", O::ne, K::dw, K::fl, signed_value_against_float, cond_nz),
    // FL against ...
    exchanged_row("SCMPEQ__FL__BT__DS", O::eq, K::fl, K::bt, "SCMPEQ__BT__FL__DS"),
    exchanged_row("scmpne__FL__BT__DS", O::ne, K::fl, K::bt, "scmpne__BT__FL__DS"),
    exchanged_row("SCMPEQ__FL__NM__DS", O::eq, K::fl, K::nm, "SCMPEQ__NM__FL__DS"),
    handed_over_row("scmpne__FL__NM__DS", O::ne, K::fl, K::nm, "cmpne__FL__NM__DS"),
    exchanged_row("SCMPEQ__FL__BI__DS", O::eq, K::fl, K::bi, "SCMPEQ__BI__FL__DS"),
    handed_over_row("scmpne__FL__BI__DS", O::ne, K::fl, K::bi, "cmpne__FL__BI__DS"),
    exchanged_row("SCMPEQ__FL__WD__DS", O::eq, K::fl, K::wd, "SCMPEQ__WD__FL__DS"),
    exchanged_row("scmpne__FL__WD__DS", O::ne, K::fl, K::wd, "scmpne__WD__FL__DS"),
    exchanged_row("SCMPEQ__FL__DW__DS", O::eq, K::fl, K::dw, "SCMPEQ__DW__FL__DS"),
    exchanged_row("scmpne__FL__DW__DS", O::ne, K::fl, K::dw, "scmpne__DW__FL__DS"),
    // Two floats through the routine, as the unsigned members compare them: -0.0 equals
    // +0.0 and a NaN equals nothing.
    handed_over_row("SCMPEQ__FL__FL__DS", O::eq, K::fl, K::fl, "CMPEQ__FL__FL__DS"),
    handed_over_row("scmpne__FL__FL__DS", O::ne, K::fl, K::fl, "cmpne__FL__FL__DS"),
};

} // namespace

// The 72 rows stand by left kind, then right kind, EQ before NE. Where EQ and NE own a shape they
// share it and differ only in the condition, zero or not zero, so a shape must leave the zero flag
// telling equality. Sign extension decides the mixed widths: a byte 0xC8 is -56 and widens to
// 0xFFC8, so it differs from the word 200 (0x00C8), which zero extension would make equal.
// Operands of one width need no signed code, since 0xFFFF matches 0xFFFF whether read as -1 or
// 65535. The span views a constant array that lasts for the whole program.
std::span<const Branch_compare_row> signed_equality_rows() {
    return rows;
}
