#pragma once
// The compare-to-value members "BOOL_CMP<OP>__<L>__<R>" (byte, constant, bit, word and dword
// operands) and "bool_cmp<op>__<L>__FL__DS", "bool_cmp<op>__FL__<R>__DS" (a float side): one
// for every operator and pair of kinds, 216 in all. After a member's code W0 is 1 when "left
// operator right" holds and 0 when it does not. The family is one table of rows; each row
// names the body that writes its code and the decision it may take while compiling.

#include "compiler/compare/Branch_compare.h"
#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string_view>

// The code a row writes after its comment line.
enum class Value_body : std::uint8_t {
    jump,          // the jump member of its operator and kinds with the label "1f", then the tail
    constant_pair, // two constants, compared while compiling
    status_test,   // a short sequence of its own that tests the zero flag or a bit
    float_routine, // both operands as floats in W0:W1 and W2:W3, then the comparison routine
    mirror,        // the member of the same operator with the operands exchanged
};

enum class Operand_side : std::uint8_t { left, right };

// What a row may settle while compiling, before its body.
enum class Decision_kind : std::uint8_t {
    none,
    same_address,         // one address on both sides (indirect operands never are)
    threshold,            // the constant on one side against a bound
    bit_against_constant, // a constant other than 0 and 1 is never a bit's value
    outside_range,        // a constant that fits neither a byte's unsigned nor its signed range
};

// A threshold's test of the constant's integer value, as an unsigned 32-bit number.
enum class Threshold_test : std::uint8_t { above, at_least };

struct Value_decision {
    Decision_kind kind = Decision_kind::none;
    bool result = false; // W0 when the decision holds
    Operand_side side = Operand_side::left;
    Threshold_test test = Threshold_test::above;
    std::uint32_t bound = 0;
};

// The operand whose far address reverses the order of a float row's two loads.
enum class Far_rule : std::uint8_t { none, left_far, right_far };

// How a float row places its operands: the left one in W0:W1 (left_pair 0) or W2:W3 (2),
// the right one in the other pair; which is loaded first; the far rule.
struct Float_placement {
    std::string_view routine; // "___beqsf2" ...; its required flag is set, then it is called
    int left_pair = 0;
    Operand_side first = Operand_side::left;
    Far_rule far = Far_rule::none;
};

struct Compare_value_row {
    Member_name name; // as registered: "BOOL_CMPEQ__BT__WD", "bool_cmpge__FL__NM__DS" ...
    Compare_operator op;
    Compare_kind left;
    Compare_kind right;
    Value_body body;
    Value_decision decision = {};
    Float_placement placement = {};  // a float row's
    Member_name mirror_of = {};      // the member a mirror calls with the operands exchanged
};

// Every row: per operator EQ, NE, GE, LE, GT, LT the 25 integer pairs (left kind varying
// slowest, each in the order BT, NM, BI, WD, DW), then the 11 float pairs.
std::span<const Compare_value_row> compare_value_rows();

// Registers every row as a member: its comment line, then its decision or its body.
void register_compare_value_members();

// The jump member an integer row calls: its name without "BOOL_", with "__DS" added.
std::string compare_value_jump_member(const Compare_value_row& row);
Member_key compare_value_jump_key(const Compare_value_row& row);
