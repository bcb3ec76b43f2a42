/*
 * Describes, as constant data, how each unsigned comparison with a dword side and no float side is
 * carried out. A row either names a shape together with the condition its closing branch tests, or
 * leaves the shape null and names another row's member to call. GE and GT have a shape in every
 * pair, and so do EQ and NE with the dword on the right, so a forwarding row reaches a row with
 * code after a single call and no two rows can call each other in a circle. The table is read-only
 * and leaves through one accessor, so no order of calls matters here.
 */
#include "compiler/compare/Branch_compare_sections.h"
#include "compiler/compare/Compare_dword.h"

namespace {

using namespace dword_compare;

// The nine kind pairs with a dword side and no float side, six operators each. A row with a
// shape writes its own code, ending in a branch on its condition; the others call the
// member of the mirrored pair and the reversed relation with the operands exchanged.
constexpr Branch_compare_row rows[] = {
    {"CMPEQ__BT__DW__DS", Compare_operator::eq, Compare_kind::bt, Compare_kind::dw,
     narrow_against_dword, cond_z},
    {"CMPNE__BT__DW__DS", Compare_operator::ne, Compare_kind::bt, Compare_kind::dw,
     narrow_against_dword, cond_nz},
    {"CMPGE__BT__DW__DS", Compare_operator::ge, Compare_kind::bt, Compare_kind::dw,
     narrow_against_dword, cond_geu},
    {"CMPLE__BT__DW__DS", Compare_operator::le, Compare_kind::bt, Compare_kind::dw,
     byte_loaded_first_against_dword, cond_leu},
    {"CMPGT__BT__DW__DS", Compare_operator::gt, Compare_kind::bt, Compare_kind::dw,
     narrow_against_dword, cond_gtu},
    {"CMPLT__BT__DW__DS", Compare_operator::lt, Compare_kind::bt, Compare_kind::dw, nullptr, cond_z,
     "CMPGT__DW__BT__DS", true},

    {"CMPEQ__NM__DW__DS", Compare_operator::eq, Compare_kind::nm, Compare_kind::dw,
     dword_against_constant, cond_z},
    {"CMPNE__NM__DW__DS", Compare_operator::ne, Compare_kind::nm, Compare_kind::dw,
     dword_against_constant, cond_nz},
    {"CMPGE__NM__DW__DS", Compare_operator::ge, Compare_kind::nm, Compare_kind::dw,
     dword_against_constant, cond_leu},
    {"CMPLE__NM__DW__DS", Compare_operator::le, Compare_kind::nm, Compare_kind::dw, nullptr, cond_z,
     "CMPGE__DW__NM__DS", true},
    {"CMPGT__NM__DW__DS", Compare_operator::gt, Compare_kind::nm, Compare_kind::dw,
     dword_against_constant, cond_leu},
    {"CMPLT__NM__DW__DS", Compare_operator::lt, Compare_kind::nm, Compare_kind::dw, nullptr, cond_z,
     "CMPGT__DW__NM__DS", true},

    {"CMPEQ__BI__DW__DS", Compare_operator::eq, Compare_kind::bi, Compare_kind::dw,
     narrow_against_dword, cond_z},
    {"CMPNE__BI__DW__DS", Compare_operator::ne, Compare_kind::bi, Compare_kind::dw,
     narrow_against_dword, cond_nz},
    {"CMPGE__BI__DW__DS", Compare_operator::ge, Compare_kind::bi, Compare_kind::dw,
     narrow_against_dword, cond_geu},
    {"CMPLE__BI__DW__DS", Compare_operator::le, Compare_kind::bi, Compare_kind::dw, nullptr, cond_z,
     "CMPGE__DW__BI__DS", true},
    {"CMPGT__BI__DW__DS", Compare_operator::gt, Compare_kind::bi, Compare_kind::dw,
     narrow_against_dword, cond_gtu},
    {"CMPLT__BI__DW__DS", Compare_operator::lt, Compare_kind::bi, Compare_kind::dw, nullptr, cond_z,
     "CMPGT__DW__BI__DS", true},

    {"CMPEQ__WD__DW__DS", Compare_operator::eq, Compare_kind::wd, Compare_kind::dw,
     narrow_against_dword, cond_z},
    {"CMPNE__WD__DW__DS", Compare_operator::ne, Compare_kind::wd, Compare_kind::dw,
     narrow_against_dword, cond_nz},
    {"CMPGE__WD__DW__DS", Compare_operator::ge, Compare_kind::wd, Compare_kind::dw,
     narrow_against_dword, cond_geu},
    {"CMPLE__WD__DW__DS", Compare_operator::le, Compare_kind::wd, Compare_kind::dw, nullptr, cond_z,
     "CMPGE__DW__WD__DS", true},
    {"CMPGT__WD__DW__DS", Compare_operator::gt, Compare_kind::wd, Compare_kind::dw,
     narrow_against_dword, cond_gtu},
    {"CMPLT__WD__DW__DS", Compare_operator::lt, Compare_kind::wd, Compare_kind::dw, nullptr, cond_z,
     "CMPGT__DW__WD__DS", true},

    {"CMPEQ__DW__BT__DS", Compare_operator::eq, Compare_kind::dw, Compare_kind::bt, nullptr, cond_z,
     "CMPEQ__BT__DW__DS", true},
    {"CMPNE__DW__BT__DS", Compare_operator::ne, Compare_kind::dw, Compare_kind::bt, nullptr, cond_z,
     "CMPNE__BT__DW__DS", true},
    {"CMPGE__DW__BT__DS", Compare_operator::ge, Compare_kind::dw, Compare_kind::bt,
     dword_against_narrow, cond_leu},
    {"CMPLE__DW__BT__DS", Compare_operator::le, Compare_kind::dw, Compare_kind::bt, nullptr, cond_z,
     "CMPGE__BT__DW__DS", true},
    {"CMPGT__DW__BT__DS", Compare_operator::gt, Compare_kind::dw, Compare_kind::bt,
     dword_against_narrow, cond_ltu},
    {"CMPLT__DW__BT__DS", Compare_operator::lt, Compare_kind::dw, Compare_kind::bt, nullptr, cond_z,
     "CMPGT__BT__DW__DS", true},

    {"CMPEQ__DW__NM__DS", Compare_operator::eq, Compare_kind::dw, Compare_kind::nm, nullptr, cond_z,
     "CMPEQ__NM__DW__DS", true},
    {"CMPNE__DW__NM__DS", Compare_operator::ne, Compare_kind::dw, Compare_kind::nm, nullptr, cond_z,
     "CMPNE__NM__DW__DS", true},
    {"CMPGE__DW__NM__DS", Compare_operator::ge, Compare_kind::dw, Compare_kind::nm,
     dword_against_constant, cond_gtu},
    {"CMPLE__DW__NM__DS", Compare_operator::le, Compare_kind::dw, Compare_kind::nm, nullptr, cond_z,
     "CMPGE__NM__DW__DS", true},
    {"CMPGT__DW__NM__DS", Compare_operator::gt, Compare_kind::dw, Compare_kind::nm,
     dword_against_constant, cond_gtu},
    {"CMPLT__DW__NM__DS", Compare_operator::lt, Compare_kind::dw, Compare_kind::nm, nullptr, cond_z,
     "CMPGT__NM__DW__DS", true},

    {"CMPEQ__DW__BI__DS", Compare_operator::eq, Compare_kind::dw, Compare_kind::bi, nullptr, cond_z,
     "CMPEQ__BI__DW__DS", true},
    {"CMPNE__DW__BI__DS", Compare_operator::ne, Compare_kind::dw, Compare_kind::bi, nullptr, cond_z,
     "CMPNE__BI__DW__DS", true},
    {"CMPGE__DW__BI__DS", Compare_operator::ge, Compare_kind::dw, Compare_kind::bi,
     dword_against_narrow, cond_leu},
    {"CMPLE__DW__BI__DS", Compare_operator::le, Compare_kind::dw, Compare_kind::bi, nullptr, cond_z,
     "CMPGE__BI__DW__DS", true},
    {"CMPGT__DW__BI__DS", Compare_operator::gt, Compare_kind::dw, Compare_kind::bi,
     dword_against_narrow, cond_ltu},
    {"CMPLT__DW__BI__DS", Compare_operator::lt, Compare_kind::dw, Compare_kind::bi, nullptr, cond_z,
     "CMPGT__BI__DW__DS", true},

    {"CMPEQ__DW__WD__DS", Compare_operator::eq, Compare_kind::dw, Compare_kind::wd, nullptr, cond_z,
     "CMPEQ__WD__DW__DS", true},
    {"CMPNE__DW__WD__DS", Compare_operator::ne, Compare_kind::dw, Compare_kind::wd, nullptr, cond_z,
     "CMPNE__WD__DW__DS", true},
    {"CMPGE__DW__WD__DS", Compare_operator::ge, Compare_kind::dw, Compare_kind::wd,
     dword_against_narrow, cond_leu},
    {"CMPLE__DW__WD__DS", Compare_operator::le, Compare_kind::dw, Compare_kind::wd, nullptr, cond_z,
     "CMPGE__WD__DW__DS", true},
    {"CMPGT__DW__WD__DS", Compare_operator::gt, Compare_kind::dw, Compare_kind::wd,
     dword_above_word, cond_nc},
    {"CMPLT__DW__WD__DS", Compare_operator::lt, Compare_kind::dw, Compare_kind::wd, nullptr, cond_z,
     "CMPGT__WD__DW__DS", true},

    {"CMPEQ__DW__DW__DS", Compare_operator::eq, Compare_kind::dw, Compare_kind::dw,
     dword_against_dword, cond_z},
    {"CMPNE__DW__DW__DS", Compare_operator::ne, Compare_kind::dw, Compare_kind::dw,
     dword_against_dword, cond_nz},
    {"CMPGE__DW__DW__DS", Compare_operator::ge, Compare_kind::dw, Compare_kind::dw,
     dword_against_dword, cond_geu},
    {"CMPLE__DW__DW__DS", Compare_operator::le, Compare_kind::dw, Compare_kind::dw,
     dword_against_dword, cond_leu},
    {"CMPGT__DW__DW__DS", Compare_operator::gt, Compare_kind::dw, Compare_kind::dw,
     dword_against_dword, cond_gtu},
    {"CMPLT__DW__DW__DS", Compare_operator::lt, Compare_kind::dw, Compare_kind::dw,
     dword_against_dword, cond_ltu},
};

} // namespace

// A condition belongs to the operand order of its shape, not to the operator alone, so neither can
// be changed without the other. CMPGE__DW__BT__DS branches on cond_leu because dword >= byte is
// the same as byte <= dword: with 70000 and 5, the relation holds as 5 <= 70000. Against a
// constant, GE and GT share one condition. 5 >= d is d <= 5 while 5 > d is d <= 4, both cond_leu;
// d > 5 and d >= 5, which is d > 4, are both cond_gtu. The limits differ by one, and the condition
// cannot express that, so the shape has to.
std::span<const Branch_compare_row> dword_compare_rows() {
    // The span holds only the address and length of a static array, so it stays valid after the
    // return, and an added row is counted without another edit. Callees are given as text:
    // renaming a row means renaming it in the rows that forward to it too. Forwarding exchanges
    // the operands and does not negate the result, so LE becomes GE, never GT: 5 <= 5 turns into 5
    // >= 5 and stays true, where 5 > 5 would be false. In a forwarding row cond_z says nothing
    // about the relation; it fills the place before the callee and the exchange flag.
    return rows;
}
