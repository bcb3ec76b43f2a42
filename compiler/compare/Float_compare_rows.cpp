#include "compiler/compare/Branch_compare_sections.h"
#include "compiler/compare/Compare_float.h"

namespace {

using O = Compare_operator;
using K = Compare_kind;

// Only EQ, NE, GE and GT have code of their own; LE and LT, and EQ and NE with the float on
// the left, call their mirror with the operands exchanged. Equality goes through "___nesf2",
// whose result for an unordered pair (a NaN on either side) must be nonzero so that EQ falls
// through and NE jumps. GE and GT call "___gesf2" and "___gtsf2", whose unordered result falls
// through; in mode 2, as the members of the complementary relation, "___ltsf2" and "___lesf2",
// whose unordered result jumps. A forwarder passes the mode on. LE and LT of two floats settle
// one variable with itself before they forward.
const Branch_compare_row rows[] = {
    // BT, FL
    {"CMPEQ__BT__FL__DS", O::eq, K::bt, K::fl, compare_value_with_float, cond_z},
    {"cmpne__BT__FL__DS", O::ne, K::bt, K::fl, compare_value_with_float, cond_nz},
    {"cmpge__BT__FL__DS", O::ge, K::bt, K::fl, compare_value_with_float, cond_ge},
    {"cmpgt__BT__FL__DS", O::gt, K::bt, K::fl, compare_value_with_float, cond_gt},
    {"cmple__BT__FL__DS", O::le, K::bt, K::fl, nullptr, cond_z, "cmpge__FL__BT__DS", true},
    {"cmplt__BT__FL__DS", O::lt, K::bt, K::fl, nullptr, cond_z, "cmpgt__FL__BT__DS", true},
    // NM, FL
    {"CMPEQ__NM__FL__DS", O::eq, K::nm, K::fl, compare_value_with_float, cond_z},
    {"cmpne__NM__FL__DS", O::ne, K::nm, K::fl, compare_value_with_float, cond_nz},
    {"cmpge__NM__FL__DS", O::ge, K::nm, K::fl, compare_value_with_float, cond_ge},
    {"cmpgt__NM__FL__DS", O::gt, K::nm, K::fl, compare_value_with_float, cond_gt},
    {"cmple__NM__FL__DS", O::le, K::nm, K::fl, nullptr, cond_z, "cmpge__FL__NM__DS", true},
    {"cmplt__NM__FL__DS", O::lt, K::nm, K::fl, nullptr, cond_z, "cmpgt__FL__NM__DS", true},
    // BI, FL
    {"CMPEQ__BI__FL__DS", O::eq, K::bi, K::fl, compare_value_with_float, cond_z},
    {"cmpne__BI__FL__DS", O::ne, K::bi, K::fl, compare_value_with_float, cond_nz},
    {"cmpge__BI__FL__DS", O::ge, K::bi, K::fl, compare_value_with_float, cond_ge},
    {"cmpgt__BI__FL__DS", O::gt, K::bi, K::fl, compare_value_with_float, cond_gt},
    {"cmple__BI__FL__DS", O::le, K::bi, K::fl, nullptr, cond_z, "cmpge__FL__BI__DS", true},
    {"cmplt__BI__FL__DS", O::lt, K::bi, K::fl, nullptr, cond_z, "cmpgt__FL__BI__DS", true},
    // WD, FL
    {"CMPEQ__WD__FL__DS", O::eq, K::wd, K::fl, compare_value_with_float, cond_z},
    {"cmpne__WD__FL__DS", O::ne, K::wd, K::fl, compare_value_with_float, cond_nz},
    {"cmpge__WD__FL__DS", O::ge, K::wd, K::fl, compare_value_with_float, cond_ge},
    {"cmpgt__WD__FL__DS", O::gt, K::wd, K::fl, compare_value_with_float, cond_gt},
    {"cmple__WD__FL__DS", O::le, K::wd, K::fl, nullptr, cond_z, "cmpge__FL__WD__DS", true},
    {"cmplt__WD__FL__DS", O::lt, K::wd, K::fl, nullptr, cond_z, "cmpgt__FL__WD__DS", true},
    // DW, FL
    {"CMPEQ__DW__FL__DS", O::eq, K::dw, K::fl, compare_value_with_float, cond_z},
    {"cmpne__DW__FL__DS", O::ne, K::dw, K::fl, compare_value_with_float, cond_nz},
    {"cmpge__DW__FL__DS", O::ge, K::dw, K::fl, compare_value_with_float, cond_ge},
    {"cmpgt__DW__FL__DS", O::gt, K::dw, K::fl, compare_value_with_float, cond_gt},
    {"cmple__DW__FL__DS", O::le, K::dw, K::fl, nullptr, cond_z, "cmpge__FL__DW__DS", true},
    {"cmplt__DW__FL__DS", O::lt, K::dw, K::fl, nullptr, cond_z, "cmpgt__FL__DW__DS", true},
    // FL, BT
    {"CMPEQ__FL__BT__DS", O::eq, K::fl, K::bt, nullptr, cond_z, "CMPEQ__BT__FL__DS", true},
    {"cmpne__FL__BT__DS", O::ne, K::fl, K::bt, nullptr, cond_z, "cmpne__BT__FL__DS", true},
    {"cmpge__FL__BT__DS", O::ge, K::fl, K::bt, compare_float_with_value, cond_ge},
    {"cmpgt__FL__BT__DS", O::gt, K::fl, K::bt, compare_float_with_value, cond_gt},
    {"cmple__FL__BT__DS", O::le, K::fl, K::bt, nullptr, cond_z, "cmpge__BT__FL__DS", true},
    {"cmplt__FL__BT__DS", O::lt, K::fl, K::bt, nullptr, cond_z, "cmpgt__BT__FL__DS", true},
    // FL, NM
    {"CMPEQ__FL__NM__DS", O::eq, K::fl, K::nm, nullptr, cond_z, "CMPEQ__NM__FL__DS", true},
    {"cmpne__FL__NM__DS", O::ne, K::fl, K::nm, nullptr, cond_z, "cmpne__NM__FL__DS", true},
    {"cmpge__FL__NM__DS", O::ge, K::fl, K::nm, compare_float_with_value, cond_ge},
    {"cmpgt__FL__NM__DS", O::gt, K::fl, K::nm, compare_float_with_value, cond_gt},
    {"cmple__FL__NM__DS", O::le, K::fl, K::nm, nullptr, cond_z, "cmpge__NM__FL__DS", true},
    {"cmplt__FL__NM__DS", O::lt, K::fl, K::nm, nullptr, cond_z, "cmpgt__NM__FL__DS", true},
    // FL, BI
    {"CMPEQ__FL__BI__DS", O::eq, K::fl, K::bi, nullptr, cond_z, "CMPEQ__BI__FL__DS", true},
    {"cmpne__FL__BI__DS", O::ne, K::fl, K::bi, nullptr, cond_z, "cmpne__BI__FL__DS", true},
    {"cmpge__FL__BI__DS", O::ge, K::fl, K::bi, compare_float_with_value, cond_ge},
    {"cmpgt__FL__BI__DS", O::gt, K::fl, K::bi, compare_float_with_value, cond_gt},
    {"cmple__FL__BI__DS", O::le, K::fl, K::bi, nullptr, cond_z, "cmpge__BI__FL__DS", true},
    {"cmplt__FL__BI__DS", O::lt, K::fl, K::bi, nullptr, cond_z, "cmpgt__BI__FL__DS", true},
    // FL, WD
    {"CMPEQ__FL__WD__DS", O::eq, K::fl, K::wd, nullptr, cond_z, "CMPEQ__WD__FL__DS", true},
    {"cmpne__FL__WD__DS", O::ne, K::fl, K::wd, nullptr, cond_z, "cmpne__WD__FL__DS", true},
    {"cmpge__FL__WD__DS", O::ge, K::fl, K::wd, compare_float_with_value, cond_ge},
    {"cmpgt__FL__WD__DS", O::gt, K::fl, K::wd, compare_float_with_value, cond_gt},
    {"cmple__FL__WD__DS", O::le, K::fl, K::wd, nullptr, cond_z, "cmpge__WD__FL__DS", true},
    {"cmplt__FL__WD__DS", O::lt, K::fl, K::wd, nullptr, cond_z, "cmpgt__WD__FL__DS", true},
    // FL, DW
    {"CMPEQ__FL__DW__DS", O::eq, K::fl, K::dw, nullptr, cond_z, "CMPEQ__DW__FL__DS", true},
    {"cmpne__FL__DW__DS", O::ne, K::fl, K::dw, nullptr, cond_z, "cmpne__DW__FL__DS", true},
    {"cmpge__FL__DW__DS", O::ge, K::fl, K::dw, compare_float_with_value, cond_ge},
    {"cmpgt__FL__DW__DS", O::gt, K::fl, K::dw, compare_float_with_value, cond_gt},
    {"cmple__FL__DW__DS", O::le, K::fl, K::dw, nullptr, cond_z, "cmpge__DW__FL__DS", true},
    {"cmplt__FL__DW__DS", O::lt, K::fl, K::dw, nullptr, cond_z, "cmpgt__DW__FL__DS", true},
    // FL, FL
    {"CMPEQ__FL__FL__DS", O::eq, K::fl, K::fl, compare_float_with_float, cond_z},
    {"cmpne__FL__FL__DS", O::ne, K::fl, K::fl, compare_float_with_float, cond_nz},
    {"cmpge__FL__FL__DS", O::ge, K::fl, K::fl, compare_float_with_float, cond_ge},
    {"cmpgt__FL__FL__DS", O::gt, K::fl, K::fl, compare_float_with_float, cond_gt},
    {"cmple__FL__FL__DS", O::le, K::fl, K::fl, compare_float_pair_mirrored, cond_z,
     "cmpge__FL__FL__DS", true},
    {"cmplt__FL__FL__DS", O::lt, K::fl, K::fl, compare_float_pair_mirrored, cond_z,
     "cmpgt__FL__FL__DS", true},
};

} // namespace

std::span<const Branch_compare_row> float_compare_rows() {
    return rows;
}
