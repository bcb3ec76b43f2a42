/*
 * Supplies a constant table that says, for a comparison operator and an ordered pair of operand
 * kinds, how the signed true-or-false result is obtained. Small builders each fill in one shape of
 * row, and two wrappers add a compile-time shortcut to a row already built. Rows refer to other
 * members and to routines by name only, so one row may lead to a second row of the same table
 * before real work is named. Nothing here emits code or changes at run time; the table leaves
 * through one accessor as a read-only view.
 */
#include "compiler/compare/Signed_compare_values.h"

namespace {

using O = Compare_operator;
using K = Compare_kind;
using Shape = Signed_value_shape;

// For pairs where signed and unsigned comparison cannot differ, so the row borrows the unsigned
// member with the same operator and the same kind order. Two words are equal exactly when their
// bits match, but ordering is another matter: bytes 0xFF and 0x01 are 255 and 1 unsigned, yet -1
// and 1 signed. That is why GE, LE, GT and LT use this builder for two constants, two bits or (GE
// alone) two floats, and not for two bytes or two words.
constexpr Signed_value_row twin(std::string_view name, O op, K left, K right,
                                std::string_view unsigned_member) {
    // The braces fill the row by position, with the related member's name in the sixth place. The
    // fields after it are left out and take their defaults, so a row starts without a shortcut
    // unless a wrapper adds one.
    return {name, op, left, right, Shape::twin, unsigned_member};
}
// For integer pairs where the sign matters. Each row names the signed branch member of the same
// operator and the same kinds in the same order, so bool_scmpgt__BT__WD goes with
// SCMPGT__BT__WD__DS. Keep the two in step when adding a row: the kinds are passed separately from
// both strings, and nothing here checks that they agree.
constexpr Signed_value_row branch(std::string_view name, O op, K left, K right,
                                  std::string_view branch_member) {
    // The sixth place is shared by several shapes, and the shape value alone tells whether the
    // string is an unsigned twin, a branch member, a mirrored member or an EQ member. Changing a
    // row's shape therefore means changing its string too.
    return {name, op, left, right, Shape::branch_and_tail, branch_member};
}
// Hands the work to a row whose kinds stand the other way round. EQ and NE keep their operator,
// since a == b is b == a. LE has to name a GE row: 3 <= 5 becomes 5 >= 3, which holds, while a
// mirrored LE would ask 5 <= 3. The named row must not be an exchange that points back, or the two
// would hand over to each other without end; in this table an exchange leads to a row of another
// shape.
constexpr Signed_value_row exchange(std::string_view name, O op, K left, K right,
                                    std::string_view mirrored) {
    // The operator and kinds stored are those of the row itself, before the exchange. For
    // bool_scmple__FL__WD__DS they stay le, fl, wd, though the member named is GE on wd, fl.
    return {name, op, left, right, Shape::exchange, mirrored};
}
// Takes no related name, because the row is described fully by its operator and kinds. It serves a
// byte against a constant for EQ and NE only; the constant-first rows reach it through an
// exchange, so both orders share one path. The ordering operators use the branch shape for this
// pair.
constexpr Signed_value_row byte_constant(std::string_view name, O op, K left, K right) {
    // Both name fields stay at their defaults, so code that handles this shape must not look up a
    // member or routine from the row.
    return {name, op, left, right, Shape::byte_constant};
}
// For comparisons decided by a float library routine. The routine depends on the operator alone:
// both bool_scmpge__WD__FL__DS and bool_scmpge__FL__WD__DS name ___bgesf2, so which side is an
// integer can be learned only from the two kinds. EQ, GE, GT and LT have such rows. LE and NE have
// none: LE with a float side is turned into GE, and NE with one float side is built on EQ.
constexpr Signed_value_row float_routine(std::string_view name, O op, K left, K right,
                                         std::string_view routine) {
    // The empty braces skip the related member so that the routine lands in the seventh place.
    // Both places hold text, so leaving the braces out would still compile but would store the
    // routine's name as a member's name.
    return {name, op, left, right, Shape::float_routine, {}, routine};
}
// For NE with exactly one float side. The row names the signed EQ row with the same kinds in the
// same order, whose answer is then inverted: equal gives 1, flipped to 0. The EQ row may itself be
// an exchange, so bool_scmpne__FL__WD__DS goes to bool_scmpeq__FL__WD__DS, then to
// bool_scmpeq__WD__FL__DS, and only there to ___beqsf2.
constexpr Signed_value_row eq_and_flip(std::string_view name, O op, K left, K right,
                                       std::string_view eq_member) {
    // The operator stored is that of the row, NE, although the member named computes EQ; the shape
    // is what records that the result still has to be inverted.
    return {name, op, left, right, Shape::eq_and_flip, eq_member};
}
// The row, settled while compiling when one variable stands on both sides.
constexpr Signed_value_row same_address(Signed_value_row row, bool result) {
    // The shape and the related name stay as the inner builder set them, because two different
    // variables of these kinds still need the ordinary comparison. A row has one shortcut field,
    // so wrapping it a second time would replace the first shortcut.
    row.shortcut = Signed_value_shortcut::same_address;
    // The answer follows from the operator: x <= x holds, so LE passes true, while x > x and x < x
    // do not, so GT and LT pass false.
    row.result = result;
    // The row came in by value, so this returns a changed copy, which lets the wrapper enclose a
    // builder call directly inside the constant table.
    return row;
}
// The row, settled while compiling when its constant lies outside the byte's signed range.
constexpr Signed_value_row byte_range(Signed_value_row row) {
    // No result is set here, unlike in same_address, because the answer depends on the constant. A
    // signed byte runs from -128 to 127, so x < 200 holds for every byte and x < -200 for none.
    row.shortcut = Signed_value_shortcut::byte_range;
    // The branch shape and member remain in the row for constants within the range, such as x <
    // 10, where the byte's value decides.
    return row;
}

// Holds one row for each operator and ordered pair of the six kinds: 6 * 6 = 36 per operator, 216
// in all. Within an operator the rows run by left kind, then right kind, in the order bt, nm, bi,
// wd, dw, fl, which makes a gap or duplicate easy to spot. Signed widening is what separates many
// rows from their unsigned twins: byte 0xFF equals word 0xFFFF when both mean -1, but 255 is not
// 65535. Do not derive one operator's rows from another's; two bytes are a twin for EQ but a
// branch for NE.
constexpr Signed_value_row rows[] = {
    // EQ. A byte, word or dword against a wider integer goes through the signed branch
    // member, which extends the narrower operand with its sign; operands of one width are
    // equal signed exactly when their patterns are, so those pairs are their unsigned twins'.
    twin("bool_scmpeq__BT__BT", O::eq, K::bt, K::bt, "BOOL_CMPEQ__BT__BT"),
    byte_constant("bool_scmpeq__BT__NM", O::eq, K::bt, K::nm),
    twin("bool_scmpeq__BT__BI", O::eq, K::bt, K::bi, "BOOL_CMPEQ__BT__BI"),
    branch("bool_scmpeq__BT__WD", O::eq, K::bt, K::wd, "SCMPEQ__BT__WD__DS"),
    branch("bool_scmpeq__BT__DW", O::eq, K::bt, K::dw, "SCMPEQ__BT__DW__DS"),
    float_routine("bool_scmpeq__BT__FL__DS", O::eq, K::bt, K::fl, "___beqsf2"),
    exchange("bool_scmpeq__NM__BT", O::eq, K::nm, K::bt, "bool_scmpeq__BT__NM"),
    twin("bool_scmpeq__NM__NM", O::eq, K::nm, K::nm, "BOOL_CMPEQ__NM__NM"),
    twin("bool_scmpeq__NM__BI", O::eq, K::nm, K::bi, "BOOL_CMPEQ__NM__BI"),
    branch("bool_scmpeq__NM__WD", O::eq, K::nm, K::wd, "SCMPEQ__NM__WD__DS"),
    branch("bool_scmpeq__NM__DW", O::eq, K::nm, K::dw, "SCMPEQ__NM__DW__DS"),
    twin("bool_scmpeq__NM__FL__DS", O::eq, K::nm, K::fl, "bool_cmpeq__NM__FL__DS"),
    exchange("bool_scmpeq__BI__BT", O::eq, K::bi, K::bt, "bool_scmpeq__BT__BI"),
    exchange("bool_scmpeq__BI__NM", O::eq, K::bi, K::nm, "bool_scmpeq__NM__BI"),
    twin("bool_scmpeq__BI__BI", O::eq, K::bi, K::bi, "BOOL_CMPEQ__BI__BI"),
    branch("bool_scmpeq__BI__WD", O::eq, K::bi, K::wd, "SCMPEQ__BI__WD__DS"),
    branch("bool_scmpeq__BI__DW", O::eq, K::bi, K::dw, "SCMPEQ__BI__DW__DS"),
    float_routine("bool_scmpeq__BI__FL__DS", O::eq, K::bi, K::fl, "___beqsf2"),
    exchange("bool_scmpeq__WD__BT", O::eq, K::wd, K::bt, "bool_scmpeq__BT__WD"),
    exchange("bool_scmpeq__WD__NM", O::eq, K::wd, K::nm, "bool_scmpeq__NM__WD"),
    exchange("bool_scmpeq__WD__BI", O::eq, K::wd, K::bi, "bool_scmpeq__BI__WD"),
    twin("bool_scmpeq__WD__WD", O::eq, K::wd, K::wd, "BOOL_CMPEQ__WD__WD"),
    branch("bool_scmpeq__WD__DW", O::eq, K::wd, K::dw, "SCMPEQ__WD__DW__DS"),
    float_routine("bool_scmpeq__WD__FL__DS", O::eq, K::wd, K::fl, "___beqsf2"),
    branch("bool_scmpeq__DW__BT", O::eq, K::dw, K::bt, "SCMPEQ__DW__BT__DS"),
    branch("bool_scmpeq__DW__NM", O::eq, K::dw, K::nm, "SCMPEQ__DW__NM__DS"),
    branch("bool_scmpeq__DW__BI", O::eq, K::dw, K::bi, "SCMPEQ__DW__BI__DS"),
    branch("bool_scmpeq__DW__WD", O::eq, K::dw, K::wd, "SCMPEQ__DW__WD__DS"),
    twin("bool_scmpeq__DW__DW", O::eq, K::dw, K::dw, "BOOL_CMPEQ__DW__DW"),
    float_routine("bool_scmpeq__DW__FL__DS", O::eq, K::dw, K::fl, "___beqsf2"),
    exchange("bool_scmpeq__FL__BT__DS", O::eq, K::fl, K::bt, "bool_scmpeq__BT__FL__DS"),
    exchange("bool_scmpeq__FL__NM__DS", O::eq, K::fl, K::nm, "bool_scmpeq__NM__FL__DS"),
    exchange("bool_scmpeq__FL__BI__DS", O::eq, K::fl, K::bi, "bool_scmpeq__BI__FL__DS"),
    exchange("bool_scmpeq__FL__WD__DS", O::eq, K::fl, K::wd, "bool_scmpeq__WD__FL__DS"),
    exchange("bool_scmpeq__FL__DW__DS", O::eq, K::fl, K::dw, "bool_scmpeq__DW__FL__DS"),
    twin("bool_scmpeq__FL__FL__DS", O::eq, K::fl, K::fl, "bool_cmpeq__FL__FL__DS"),
    // NE. With one float side: EQ, then the flip.
    branch("bool_scmpne__BT__BT", O::ne, K::bt, K::bt, "SCMPNE__BT__BT__DS"),
    byte_constant("bool_scmpne__BT__NM", O::ne, K::bt, K::nm),
    branch("bool_scmpne__BT__BI", O::ne, K::bt, K::bi, "SCMPNE__BT__BI__DS"),
    branch("bool_scmpne__BT__WD", O::ne, K::bt, K::wd, "SCMPNE__BT__WD__DS"),
    branch("bool_scmpne__BT__DW", O::ne, K::bt, K::dw, "SCMPNE__BT__DW__DS"),
    eq_and_flip("bool_scmpne__BT__FL__DS", O::ne, K::bt, K::fl, "bool_scmpeq__BT__FL__DS"),
    exchange("bool_scmpne__NM__BT", O::ne, K::nm, K::bt, "bool_scmpne__BT__NM"),
    twin("bool_scmpne__NM__NM", O::ne, K::nm, K::nm, "BOOL_CMPNE__NM__NM"),
    twin("bool_scmpne__NM__BI", O::ne, K::nm, K::bi, "BOOL_CMPNE__NM__BI"),
    branch("bool_scmpne__NM__WD", O::ne, K::nm, K::wd, "SCMPNE__NM__WD__DS"),
    branch("bool_scmpne__NM__DW", O::ne, K::nm, K::dw, "SCMPNE__NM__DW__DS"),
    eq_and_flip("bool_scmpne__NM__FL__DS", O::ne, K::nm, K::fl, "bool_scmpeq__NM__FL__DS"),
    exchange("bool_scmpne__BI__BT", O::ne, K::bi, K::bt, "bool_scmpne__BT__BI"),
    exchange("bool_scmpne__BI__NM", O::ne, K::bi, K::nm, "bool_scmpne__NM__BI"),
    twin("bool_scmpne__BI__BI", O::ne, K::bi, K::bi, "BOOL_CMPNE__BI__BI"),
    branch("bool_scmpne__BI__WD", O::ne, K::bi, K::wd, "SCMPNE__BI__WD__DS"),
    branch("bool_scmpne__BI__DW", O::ne, K::bi, K::dw, "SCMPNE__BI__DW__DS"),
    eq_and_flip("bool_scmpne__BI__FL__DS", O::ne, K::bi, K::fl, "bool_scmpeq__BI__FL__DS"),
    exchange("bool_scmpne__WD__BT", O::ne, K::wd, K::bt, "bool_scmpne__BT__WD"),
    exchange("bool_scmpne__WD__NM", O::ne, K::wd, K::nm, "bool_scmpne__NM__WD"),
    exchange("bool_scmpne__WD__BI", O::ne, K::wd, K::bi, "bool_scmpne__BI__WD"),
    twin("bool_scmpne__WD__WD", O::ne, K::wd, K::wd, "BOOL_CMPNE__WD__WD"),
    branch("bool_scmpne__WD__DW", O::ne, K::wd, K::dw, "SCMPNE__WD__DW__DS"),
    eq_and_flip("bool_scmpne__WD__FL__DS", O::ne, K::wd, K::fl, "bool_scmpeq__WD__FL__DS"),
    branch("bool_scmpne__DW__BT", O::ne, K::dw, K::bt, "SCMPNE__DW__BT__DS"),
    branch("bool_scmpne__DW__NM", O::ne, K::dw, K::nm, "SCMPNE__DW__NM__DS"),
    branch("bool_scmpne__DW__BI", O::ne, K::dw, K::bi, "SCMPNE__DW__BI__DS"),
    branch("bool_scmpne__DW__WD", O::ne, K::dw, K::wd, "SCMPNE__DW__WD__DS"),
    branch("bool_scmpne__DW__DW", O::ne, K::dw, K::dw, "SCMPNE__DW__DW__DS"),
    eq_and_flip("bool_scmpne__DW__FL__DS", O::ne, K::dw, K::fl, "bool_scmpeq__DW__FL__DS"),
    eq_and_flip("bool_scmpne__FL__BT__DS", O::ne, K::fl, K::bt, "bool_scmpeq__FL__BT__DS"),
    eq_and_flip("bool_scmpne__FL__NM__DS", O::ne, K::fl, K::nm, "bool_scmpeq__FL__NM__DS"),
    eq_and_flip("bool_scmpne__FL__BI__DS", O::ne, K::fl, K::bi, "bool_scmpeq__FL__BI__DS"),
    eq_and_flip("bool_scmpne__FL__WD__DS", O::ne, K::fl, K::wd, "bool_scmpeq__FL__WD__DS"),
    eq_and_flip("bool_scmpne__FL__DW__DS", O::ne, K::fl, K::dw, "bool_scmpeq__FL__DW__DS"),
    twin("bool_scmpne__FL__FL__DS", O::ne, K::fl, K::fl, "bool_cmpne__FL__FL__DS"),
    // GE. Not symmetric, so no exchange: every pair of integer kinds but two constants and two
    // bits is its signed branch member's (a constant against a bit too: -1 is below a bit).
    branch("BOOL_SCMPGE__BT__BT", O::ge, K::bt, K::bt, "SCMPGE__BT__BT__DS"),
    branch("BOOL_SCMPGE__BT__NM", O::ge, K::bt, K::nm, "SCMPGE__BT__NM__DS"),
    branch("BOOL_SCMPGE__BT__BI", O::ge, K::bt, K::bi, "SCMPGE__BT__BI__DS"),
    branch("BOOL_SCMPGE__BT__WD", O::ge, K::bt, K::wd, "SCMPGE__BT__WD__DS"),
    branch("BOOL_SCMPGE__BT__DW", O::ge, K::bt, K::dw, "SCMPGE__BT__DW__DS"),
    float_routine("bool_scmpge__BT__FL__DS", O::ge, K::bt, K::fl, "___bgesf2"),
    branch("BOOL_SCMPGE__NM__BT", O::ge, K::nm, K::bt, "SCMPGE__NM__BT__DS"),
    twin("BOOL_SCMPGE__NM__NM", O::ge, K::nm, K::nm, "BOOL_CMPGE__NM__NM"),
    branch("BOOL_SCMPGE__NM__BI", O::ge, K::nm, K::bi, "SCMPGE__NM__BI__DS"),
    branch("BOOL_SCMPGE__NM__WD", O::ge, K::nm, K::wd, "SCMPGE__NM__WD__DS"),
    branch("BOOL_SCMPGE__NM__DW", O::ge, K::nm, K::dw, "SCMPGE__NM__DW__DS"),
    float_routine("bool_scmpge__NM__FL__DS", O::ge, K::nm, K::fl, "___bgesf2"),
    branch("BOOL_SCMPGE__BI__BT", O::ge, K::bi, K::bt, "SCMPGE__BI__BT__DS"),
    branch("BOOL_SCMPGE__BI__NM", O::ge, K::bi, K::nm, "SCMPGE__BI__NM__DS"),
    twin("BOOL_SCMPGE__BI__BI", O::ge, K::bi, K::bi, "BOOL_CMPGE__BI__BI"),
    branch("BOOL_SCMPGE__BI__WD", O::ge, K::bi, K::wd, "SCMPGE__BI__WD__DS"),
    branch("BOOL_SCMPGE__BI__DW", O::ge, K::bi, K::dw, "SCMPGE__BI__DW__DS"),
    float_routine("bool_scmpge__BI__FL__DS", O::ge, K::bi, K::fl, "___bgesf2"),
    branch("BOOL_SCMPGE__WD__BT", O::ge, K::wd, K::bt, "SCMPGE__WD__BT__DS"),
    branch("BOOL_SCMPGE__WD__NM", O::ge, K::wd, K::nm, "SCMPGE__WD__NM__DS"),
    branch("BOOL_SCMPGE__WD__BI", O::ge, K::wd, K::bi, "SCMPGE__WD__BI__DS"),
    branch("BOOL_SCMPGE__WD__WD", O::ge, K::wd, K::wd, "SCMPGE__WD__WD__DS"),
    branch("BOOL_SCMPGE__WD__DW", O::ge, K::wd, K::dw, "SCMPGE__WD__DW__DS"),
    float_routine("bool_scmpge__WD__FL__DS", O::ge, K::wd, K::fl, "___bgesf2"),
    branch("BOOL_SCMPGE__DW__BT", O::ge, K::dw, K::bt, "SCMPGE__DW__BT__DS"),
    branch("BOOL_SCMPGE__DW__NM", O::ge, K::dw, K::nm, "SCMPGE__DW__NM__DS"),
    branch("BOOL_SCMPGE__DW__BI", O::ge, K::dw, K::bi, "SCMPGE__DW__BI__DS"),
    branch("BOOL_SCMPGE__DW__WD", O::ge, K::dw, K::wd, "SCMPGE__DW__WD__DS"),
    branch("BOOL_SCMPGE__DW__DW", O::ge, K::dw, K::dw, "SCMPGE__DW__DW__DS"),
    float_routine("bool_scmpge__DW__FL__DS", O::ge, K::dw, K::fl, "___bgesf2"),
    float_routine("bool_scmpge__FL__BT__DS", O::ge, K::fl, K::bt, "___bgesf2"),
    float_routine("bool_scmpge__FL__NM__DS", O::ge, K::fl, K::nm, "___bgesf2"),
    float_routine("bool_scmpge__FL__BI__DS", O::ge, K::fl, K::bi, "___bgesf2"),
    float_routine("bool_scmpge__FL__WD__DS", O::ge, K::fl, K::wd, "___bgesf2"),
    float_routine("bool_scmpge__FL__DW__DS", O::ge, K::fl, K::dw, "___bgesf2"),
    twin("bool_scmpge__FL__FL__DS", O::ge, K::fl, K::fl, "bool_cmpge__FL__FL__DS"),
    // LE. A float side as GE of the mirrored kinds with the operands exchanged; a byte with
    // itself holds.
    same_address(branch("bool_scmple__BT__BT", O::le, K::bt, K::bt, "SCMPLE__BT__BT__DS"), true),
    branch("bool_scmple__BT__NM", O::le, K::bt, K::nm, "SCMPLE__BT__NM__DS"),
    branch("bool_scmple__BT__BI", O::le, K::bt, K::bi, "SCMPLE__BT__BI__DS"),
    branch("bool_scmple__BT__WD", O::le, K::bt, K::wd, "SCMPLE__BT__WD__DS"),
    branch("bool_scmple__BT__DW", O::le, K::bt, K::dw, "SCMPLE__BT__DW__DS"),
    exchange("bool_scmple__BT__FL__DS", O::le, K::bt, K::fl, "bool_scmpge__FL__BT__DS"),
    branch("bool_scmple__NM__BT", O::le, K::nm, K::bt, "SCMPLE__NM__BT__DS"),
    twin("bool_scmple__NM__NM", O::le, K::nm, K::nm, "BOOL_CMPLE__NM__NM"),
    branch("bool_scmple__NM__BI", O::le, K::nm, K::bi, "SCMPLE__NM__BI__DS"),
    branch("bool_scmple__NM__WD", O::le, K::nm, K::wd, "SCMPLE__NM__WD__DS"),
    branch("bool_scmple__NM__DW", O::le, K::nm, K::dw, "SCMPLE__NM__DW__DS"),
    exchange("bool_scmple__NM__FL__DS", O::le, K::nm, K::fl, "bool_scmpge__FL__NM__DS"),
    branch("bool_scmple__BI__BT", O::le, K::bi, K::bt, "SCMPLE__BI__BT__DS"),
    branch("bool_scmple__BI__NM", O::le, K::bi, K::nm, "SCMPLE__BI__NM__DS"),
    twin("bool_scmple__BI__BI", O::le, K::bi, K::bi, "BOOL_CMPLE__BI__BI"),
    branch("bool_scmple__BI__WD", O::le, K::bi, K::wd, "SCMPLE__BI__WD__DS"),
    branch("bool_scmple__BI__DW", O::le, K::bi, K::dw, "SCMPLE__BI__DW__DS"),
    exchange("bool_scmple__BI__FL__DS", O::le, K::bi, K::fl, "bool_scmpge__FL__BI__DS"),
    branch("bool_scmple__WD__BT", O::le, K::wd, K::bt, "SCMPLE__WD__BT__DS"),
    branch("bool_scmple__WD__NM", O::le, K::wd, K::nm, "SCMPLE__WD__NM__DS"),
    branch("bool_scmple__WD__BI", O::le, K::wd, K::bi, "SCMPLE__WD__BI__DS"),
    branch("bool_scmple__WD__WD", O::le, K::wd, K::wd, "SCMPLE__WD__WD__DS"),
    branch("bool_scmple__WD__DW", O::le, K::wd, K::dw, "SCMPLE__WD__DW__DS"),
    exchange("bool_scmple__WD__FL__DS", O::le, K::wd, K::fl, "bool_scmpge__FL__WD__DS"),
    branch("bool_scmple__DW__BT", O::le, K::dw, K::bt, "SCMPLE__DW__BT__DS"),
    branch("bool_scmple__DW__NM", O::le, K::dw, K::nm, "SCMPLE__DW__NM__DS"),
    branch("bool_scmple__DW__BI", O::le, K::dw, K::bi, "SCMPLE__DW__BI__DS"),
    branch("bool_scmple__DW__WD", O::le, K::dw, K::wd, "SCMPLE__DW__WD__DS"),
    branch("bool_scmple__DW__DW", O::le, K::dw, K::dw, "SCMPLE__DW__DW__DS"),
    exchange("bool_scmple__DW__FL__DS", O::le, K::dw, K::fl, "bool_scmpge__FL__DW__DS"),
    exchange("bool_scmple__FL__BT__DS", O::le, K::fl, K::bt, "bool_scmpge__BT__FL__DS"),
    exchange("bool_scmple__FL__NM__DS", O::le, K::fl, K::nm, "bool_scmpge__NM__FL__DS"),
    exchange("bool_scmple__FL__BI__DS", O::le, K::fl, K::bi, "bool_scmpge__BI__FL__DS"),
    exchange("bool_scmple__FL__WD__DS", O::le, K::fl, K::wd, "bool_scmpge__WD__FL__DS"),
    exchange("bool_scmple__FL__DW__DS", O::le, K::fl, K::dw, "bool_scmpge__DW__FL__DS"),
    exchange("bool_scmple__FL__FL__DS", O::le, K::fl, K::fl, "bool_scmpge__FL__FL__DS"),
    // GT. A byte or float with itself never holds.
    same_address(branch("bool_scmpgt__BT__BT", O::gt, K::bt, K::bt, "SCMPGT__BT__BT__DS"), false),
    branch("bool_scmpgt__BT__NM", O::gt, K::bt, K::nm, "SCMPGT__BT__NM__DS"),
    branch("bool_scmpgt__BT__BI", O::gt, K::bt, K::bi, "SCMPGT__BT__BI__DS"),
    branch("bool_scmpgt__BT__WD", O::gt, K::bt, K::wd, "SCMPGT__BT__WD__DS"),
    branch("bool_scmpgt__BT__DW", O::gt, K::bt, K::dw, "SCMPGT__BT__DW__DS"),
    float_routine("bool_scmpgt__BT__FL__DS", O::gt, K::bt, K::fl, "___bgtsf2"),
    branch("bool_scmpgt__NM__BT", O::gt, K::nm, K::bt, "SCMPGT__NM__BT__DS"),
    twin("bool_scmpgt__NM__NM", O::gt, K::nm, K::nm, "BOOL_CMPGT__NM__NM"),
    branch("bool_scmpgt__NM__BI", O::gt, K::nm, K::bi, "SCMPGT__NM__BI__DS"),
    branch("bool_scmpgt__NM__WD", O::gt, K::nm, K::wd, "SCMPGT__NM__WD__DS"),
    branch("bool_scmpgt__NM__DW", O::gt, K::nm, K::dw, "SCMPGT__NM__DW__DS"),
    float_routine("bool_scmpgt__NM__FL__DS", O::gt, K::nm, K::fl, "___bgtsf2"),
    branch("bool_scmpgt__BI__BT", O::gt, K::bi, K::bt, "SCMPGT__BI__BT__DS"),
    branch("bool_scmpgt__BI__NM", O::gt, K::bi, K::nm, "SCMPGT__BI__NM__DS"),
    twin("bool_scmpgt__BI__BI", O::gt, K::bi, K::bi, "BOOL_CMPGT__BI__BI"),
    branch("bool_scmpgt__BI__WD", O::gt, K::bi, K::wd, "SCMPGT__BI__WD__DS"),
    branch("bool_scmpgt__BI__DW", O::gt, K::bi, K::dw, "SCMPGT__BI__DW__DS"),
    float_routine("bool_scmpgt__BI__FL__DS", O::gt, K::bi, K::fl, "___bgtsf2"),
    branch("bool_scmpgt__WD__BT", O::gt, K::wd, K::bt, "SCMPGT__WD__BT__DS"),
    branch("bool_scmpgt__WD__NM", O::gt, K::wd, K::nm, "SCMPGT__WD__NM__DS"),
    branch("bool_scmpgt__WD__BI", O::gt, K::wd, K::bi, "SCMPGT__WD__BI__DS"),
    branch("bool_scmpgt__WD__WD", O::gt, K::wd, K::wd, "SCMPGT__WD__WD__DS"),
    branch("bool_scmpgt__WD__DW", O::gt, K::wd, K::dw, "SCMPGT__WD__DW__DS"),
    float_routine("bool_scmpgt__WD__FL__DS", O::gt, K::wd, K::fl, "___bgtsf2"),
    branch("bool_scmpgt__DW__BT", O::gt, K::dw, K::bt, "SCMPGT__DW__BT__DS"),
    branch("bool_scmpgt__DW__NM", O::gt, K::dw, K::nm, "SCMPGT__DW__NM__DS"),
    branch("bool_scmpgt__DW__BI", O::gt, K::dw, K::bi, "SCMPGT__DW__BI__DS"),
    branch("bool_scmpgt__DW__WD", O::gt, K::dw, K::wd, "SCMPGT__DW__WD__DS"),
    branch("bool_scmpgt__DW__DW", O::gt, K::dw, K::dw, "SCMPGT__DW__DW__DS"),
    float_routine("bool_scmpgt__DW__FL__DS", O::gt, K::dw, K::fl, "___bgtsf2"),
    float_routine("bool_scmpgt__FL__BT__DS", O::gt, K::fl, K::bt, "___bgtsf2"),
    float_routine("bool_scmpgt__FL__NM__DS", O::gt, K::fl, K::nm, "___bgtsf2"),
    float_routine("bool_scmpgt__FL__BI__DS", O::gt, K::fl, K::bi, "___bgtsf2"),
    float_routine("bool_scmpgt__FL__WD__DS", O::gt, K::fl, K::wd, "___bgtsf2"),
    float_routine("bool_scmpgt__FL__DW__DS", O::gt, K::fl, K::dw, "___bgtsf2"),
    same_address(float_routine("bool_scmpgt__FL__FL__DS", O::gt, K::fl, K::fl, "___bgtsf2"), false),
    // LT. A byte below a constant outside the byte's signed range is settled with a warning;
    // a float with itself never holds (a byte with itself is compared at run time).
    branch("bool_scmplt__BT__BT", O::lt, K::bt, K::bt, "SCMPLT__BT__BT__DS"),
    byte_range(branch("bool_scmplt__BT__NM", O::lt, K::bt, K::nm, "SCMPLT__BT__NM__DS")),
    branch("bool_scmplt__BT__BI", O::lt, K::bt, K::bi, "SCMPLT__BT__BI__DS"),
    branch("bool_scmplt__BT__WD", O::lt, K::bt, K::wd, "SCMPLT__BT__WD__DS"),
    branch("bool_scmplt__BT__DW", O::lt, K::bt, K::dw, "SCMPLT__BT__DW__DS"),
    float_routine("bool_scmplt__BT__FL__DS", O::lt, K::bt, K::fl, "___bltsf2"),
    branch("bool_scmplt__NM__BT", O::lt, K::nm, K::bt, "SCMPLT__NM__BT__DS"),
    twin("bool_scmplt__NM__NM", O::lt, K::nm, K::nm, "BOOL_CMPLT__NM__NM"),
    branch("bool_scmplt__NM__BI", O::lt, K::nm, K::bi, "SCMPLT__NM__BI__DS"),
    branch("bool_scmplt__NM__WD", O::lt, K::nm, K::wd, "SCMPLT__NM__WD__DS"),
    branch("bool_scmplt__NM__DW", O::lt, K::nm, K::dw, "SCMPLT__NM__DW__DS"),
    float_routine("bool_scmplt__NM__FL__DS", O::lt, K::nm, K::fl, "___bltsf2"),
    branch("bool_scmplt__BI__BT", O::lt, K::bi, K::bt, "SCMPLT__BI__BT__DS"),
    branch("bool_scmplt__BI__NM", O::lt, K::bi, K::nm, "SCMPLT__BI__NM__DS"),
    twin("bool_scmplt__BI__BI", O::lt, K::bi, K::bi, "BOOL_CMPLT__BI__BI"),
    branch("bool_scmplt__BI__WD", O::lt, K::bi, K::wd, "SCMPLT__BI__WD__DS"),
    branch("bool_scmplt__BI__DW", O::lt, K::bi, K::dw, "SCMPLT__BI__DW__DS"),
    float_routine("bool_scmplt__BI__FL__DS", O::lt, K::bi, K::fl, "___bltsf2"),
    branch("bool_scmplt__WD__BT", O::lt, K::wd, K::bt, "SCMPLT__WD__BT__DS"),
    branch("bool_scmplt__WD__NM", O::lt, K::wd, K::nm, "SCMPLT__WD__NM__DS"),
    branch("bool_scmplt__WD__BI", O::lt, K::wd, K::bi, "SCMPLT__WD__BI__DS"),
    branch("bool_scmplt__WD__WD", O::lt, K::wd, K::wd, "SCMPLT__WD__WD__DS"),
    branch("bool_scmplt__WD__DW", O::lt, K::wd, K::dw, "SCMPLT__WD__DW__DS"),
    float_routine("bool_scmplt__WD__FL__DS", O::lt, K::wd, K::fl, "___bltsf2"),
    branch("bool_scmplt__DW__BT", O::lt, K::dw, K::bt, "SCMPLT__DW__BT__DS"),
    branch("bool_scmplt__DW__NM", O::lt, K::dw, K::nm, "SCMPLT__DW__NM__DS"),
    branch("bool_scmplt__DW__BI", O::lt, K::dw, K::bi, "SCMPLT__DW__BI__DS"),
    branch("bool_scmplt__DW__WD", O::lt, K::dw, K::wd, "SCMPLT__DW__WD__DS"),
    branch("bool_scmplt__DW__DW", O::lt, K::dw, K::dw, "SCMPLT__DW__DW__DS"),
    float_routine("bool_scmplt__DW__FL__DS", O::lt, K::dw, K::fl, "___bltsf2"),
    float_routine("bool_scmplt__FL__BT__DS", O::lt, K::fl, K::bt, "___bltsf2"),
    float_routine("bool_scmplt__FL__NM__DS", O::lt, K::fl, K::nm, "___bltsf2"),
    float_routine("bool_scmplt__FL__BI__DS", O::lt, K::fl, K::bi, "___bltsf2"),
    float_routine("bool_scmplt__FL__WD__DS", O::lt, K::fl, K::wd, "___bltsf2"),
    float_routine("bool_scmplt__FL__DW__DS", O::lt, K::fl, K::dw, "___bltsf2"),
    same_address(float_routine("bool_scmplt__FL__FL__DS", O::lt, K::fl, K::fl, "___bltsf2"), false),
};

} // namespace

// The only name here visible to other files; the builders and the table sit in the unnamed
// namespace. The table is a compile-time constant, so calling this during another file's static
// initialization also finds it complete.
std::span<const Signed_value_row> signed_value_rows() {
    // The span takes its length from the array, so a new row needs no count changed elsewhere. It
    // copies nothing and stays valid for the whole run, as the array has static storage and its
    // names are string literals.
    return rows;
}
