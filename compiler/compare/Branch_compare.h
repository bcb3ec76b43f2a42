#pragma once
// The compare-and-branch members "CMP<OP>__<L>__<R>__DS": one for every operator (EQ, NE, GE,
// LE, GT, LT) and every pair of operand kinds (BT byte, NM constant, BI bit, WD word, DW
// dword, FL float), 216 in all. Each writes code that jumps to its label when "left operator
// right" holds and falls through otherwise. The family is one table of rows: a row names the
// shape that writes its code and the branch condition the shape ends with, or, for a member
// that forwards, the member it calls and whether the operands go across exchanged.

#include "compiler/emit/Branches.h"
#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string_view>

enum class Compare_operator : std::uint8_t { eq, ne, ge, le, gt, lt };
enum class Compare_kind : std::uint8_t { bt, nm, bi, wd, dw, fl };

struct Branch_compare_row;
// The code of a row's own member, written after its comment line. The arguments hold the
// left and right texts, their bit numbers (meaningful for a BI side) and the label.
using Branch_compare_shape = void (*)(const Branch_compare_row& row, const Member_arguments& a);

struct Branch_compare_row {
    Member_name name; // as registered: "CMPEQ__BT__WD__DS", "cmpne__BT__FL__DS" ...
    Compare_operator op;
    Compare_kind left;
    Compare_kind right;
    Branch_compare_shape shape = nullptr; // none: the row forwards
    Condition_code condition = cond_z;    // the run-time branch of a shape that takes one
    Member_name forward_to = {};          // the member a forwarding row calls
    bool exchanged = false;               // the forwarded call takes right, then left
};

// The three kinds of row, as the tables write them.
// A member with code of its own, ending in the branch condition given.
constexpr Branch_compare_row own_row(std::string_view name, Compare_operator op, Compare_kind left,
                                     Compare_kind right, Branch_compare_shape shape,
                                     Condition_code condition = cond_z) {
    return {name, op, left, right, shape, condition};
}
// A member that calls another with the arguments as they came.
constexpr Branch_compare_row handed_over_row(std::string_view name, Compare_operator op,
                                             Compare_kind left, Compare_kind right,
                                             std::string_view to) {
    return {name, op, left, right, nullptr, cond_z, to, false};
}
// A member that calls the member of the exchanged kind pair (the ordering operator reversed:
// a <= b as b >= a) with the operands exchanged, each bit number with its operand.
constexpr Branch_compare_row exchanged_row(std::string_view name, Compare_operator op,
                                           Compare_kind left, Compare_kind right,
                                           std::string_view to) {
    return {name, op, left, right, nullptr, cond_z, to, true};
}

// Every row of the family, in the order of its three sections: the byte, constant, bit and
// word pairs; the dword pairs; the float pairs.
std::span<const Branch_compare_row> branch_compare_rows();

// Registers every row as a member: its comment line, then its shape or its forwarded call.
void register_branch_compare_members();

// What a row's member does: its comment line, then its shape or its forwarded call (the
// arguments exchanged or as they came). Other families of rows of this form register with it.
void run_branch_compare_row(const Branch_compare_row& row, const Member_arguments& a);

// What a value member writes after calling a branch member with the label "1f": W0 becomes 0
// when the branch was not taken and 1 when it was.
void emit_compare_value_tail();
