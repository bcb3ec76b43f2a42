#pragma once
// The record of one binary operation that the expression compiler fills and the dispatcher
// reads, the operator codes it carries, and the hand-off of each operation: its destination by
// the expression's evaluation strategy, its comment line, and the call of the dispatcher. The
// operation counter is the pre-scan's (symbols/Variable_counter), which counts the operands
// with it.

#include "compiler/expr/Operand_kind.h"
#include "compiler/expr/Parser.h"
#include "compiler/symbols/Variable_counter.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The operator numbers that the operator routines write; the signed forms for an operation
// whose left or right operand is signed. Every other number is never written.
namespace operator_code {
inline constexpr int add = 0;
inline constexpr int subtract = 1;
inline constexpr int divide = 2;
inline constexpr int remainder = 3;
inline constexpr int multiply = 4;
inline constexpr int multiply_high = 5;
inline constexpr int multiply_middle = 6;
inline constexpr int bitwise_and = 7;
inline constexpr int bitwise_or = 8;
inline constexpr int bitwise_xor = 9;
inline constexpr int shift_left = 10;
inline constexpr int shift_right = 11;
inline constexpr int reverse = 17;
inline constexpr int digit = 18;
inline constexpr int signed_add = 21;
inline constexpr int signed_subtract = 22;
inline constexpr int signed_divide = 23;
inline constexpr int signed_remainder = 24;
inline constexpr int signed_multiply = 25;
inline constexpr int signed_shift_left = 28;
inline constexpr int signed_shift_right = 29;
} // namespace operator_code

// True for the codes above.
bool is_operator_code(int code);

// The kinds of one operation: left, right and destination.
struct Operand_combination {
    Operand_kind left = Operand_kind::none;
    Operand_kind right = Operand_kind::none;
    Operand_kind dest = Operand_kind::none;
    bool operator==(const Operand_combination&) const = default;
};

// The three letters ("WBW"); a kind without a letter adds none.
std::string combination_text(const Operand_combination& combination);

struct Operation_record {
    // The operands: a variable, W register or temporary name, or a constant's text, each with
    // its type, bit (read for kind T) and sign as the value was made.
    Expression_value left;
    Expression_value right;
    // The target's name or a stack temporary, its type and the sign of the value the operation
    // writes, by the value rules, worked out from its two operands before it is written.
    Expression_value dest;
    std::int32_t target_type = 0; // the expression's destination, set per expression
    std::int32_t target_bit = 0;  // the bit of a T destination
    std::string target_name;
    bool target_signed = false; // the sign the destination holds (a view's own)
    Operand_kind dest_kind = Operand_kind::none;
    Operand_kind right_kind = Operand_kind::none;
    Operand_kind left_kind = Operand_kind::none;
    std::string operator_name; // "a", "s", "m" ...: only the comment line shows it
    // The signature the dispatcher looks up; its fold turns an S or N operand into C here,
    // while the kind fields keep S and N.
    Operand_combination combination;
    std::int32_t operator_code = 0;
};

extern Operation_record operation_record;

// The next free entry of the expression stack: 7 at the start of every pass and of every
// statement, so that nested expressions stack their entries above the outer ones.
extern std::int32_t expression_stack_top;

// The kind of an operand or destination of the type; none for the types without one (label,
// float constant, quoted string, 64-bit integer ...), which no row takes.
Operand_kind kind_letter_of_type(std::int32_t type);

// Fills the record's right operand, destination and kinds for the current operator by the
// expression's operand count, writes the operation, and moves the current value on. The left
// operand, the operator, the operand count and the target are set by the caller.
void compile_binary_operation();
void compile_one_operand_operation();
void compile_two_operand_operation();
void compile_three_operand_operation();

// ---- The sign a value holds ----

// The sign a constant holds, from its text and type: one written with a minus is signed.
bool constant_is_signed(const std::string& text, std::int32_t type);
// A constant operand: written plainly, with a minus or with a complement.
bool is_constant_kind(std::int32_t type);
// True for the compiler's own temporaries (stack and expression temporaries), which hold values
// worked out in an expression.
bool is_compiler_temporary(const std::string& name);

// The temporary an expression wrote last (an operation's result, a widened operand, an element,
// a result, a signed operand); empty at an expression's start. A sum, a product or a bitwise
// operation takes it as the operand its member loads first.
void note_value_written(const std::string& name);

// The comment line (with show_expression_parts on), then the dispatcher.
void emit_binary_operation();

void reset_operation_record_state();
