#pragma once
// The signed compare-to-value members: after a member's code W0 is the whole word 1 when the
// signed relation "left operator right" holds and 0 when it does not. One member for every
// relation and pair of kinds, 216 in all: "bool_scmpeq__<L>__<R>", "bool_scmpne__<L>__<R>",
// "BOOL_SCMPGE__<L>__<R>", "bool_scmple__<L>__<R>", "bool_scmpgt__<L>__<R>" and
// "bool_scmplt__<L>__<R>" with integer kinds, the same names in lower case with "__DS" added
// where a side is a float. They take the compare-and-branch members' arguments without the
// label. The family is one table of rows; a row names its shape and what that shape calls.

#include "compiler/compare/Branch_compare.h"
#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string_view>

enum class Signed_value_shape : std::uint8_t {
    twin,            // the unsigned value member of the same relation and kinds, as called
    branch_and_tail, // the signed branch member with the label "1f", then the value tail
    exchange,        // the value member of the mirrored kinds with the operands exchanged
    byte_constant,   // a byte against a constant: its pattern against the constant's byte
    float_routine,   // both operands as floats, then a routine that leaves the value in W0
    eq_and_flip,     // the EQ member of the same kinds, then W0's low bit inverted
};

// What a row may settle while compiling, before its shape.
enum class Signed_value_shortcut : std::uint8_t {
    none,
    same_address, // one address on both sides (indirect operands never are): `result`
    byte_range,   // a byte below a constant outside -128 to 127: always or never, with a warning
};

struct Signed_value_row {
    Member_name name; // as registered: "bool_scmpeq__BT__WD", "BOOL_SCMPGE__WD__NM" ...
    Compare_operator op;
    Compare_kind left;
    Compare_kind right;
    Signed_value_shape shape;
    // The member a twin, branch-and-tail, exchange or EQ-and-flip row calls.
    Member_name callee = {};
    // A float row's routine: "___beqsf2", "___bgesf2", "___bgtsf2" or "___bltsf2".
    std::string_view routine = {};
    Signed_value_shortcut shortcut = Signed_value_shortcut::none;
    bool result = false; // W0 when the same-address shortcut holds
};

// Every row: per relation EQ, NE, GE, LE, GT, LT the 36 pairs of kinds, the left kind varying
// slowest, each in the order BT, NM, BI, WD, DW, FL.
std::span<const Signed_value_row> signed_value_rows();

// A row's member: its comment line, its shortcut when that settles the relation, else its
// shape.
void run_signed_value_row(const Signed_value_row& row, const Member_arguments& a);
