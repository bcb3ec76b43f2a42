#pragma once
// The expression compiler, and the state of the expression being compiled that its operator
// routines and the operation hand-off share.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>
#include <vector>

// A value of the expression, made where the value is made (a resolved name, a literal, an
// element's load, a built-in's or a call's result, a sign applied to an operand, the temporary
// an operation writes): its operand text, Type_code, bit number (read for bits) and its sign,
// which every reader in the expression compiler takes from here rather than by its name.
struct Expression_value {
    std::string name;
    std::int32_t type = type_byte;
    std::int32_t bit = 0;
    // The sign the value holds: a signed variable or element, a value worked out with one, a
    // literal written with a minus. Other constants and bits hold none.
    bool is_signed = false;
    // A dword with no sign: a Dword variable, an element of a Dword array, or a stack
    // temporary holding one of them. A signed division reads it unsigned.
    bool unsigned_dword = false;
    // A signed variable, element or result that "&", "|" or "^" took by its own bits, widened
    // with zeros: the width of those bits in bytes (1 or 2), 0 for any other value. Beside
    // another signed operand it is widened by its sign instead.
    std::int32_t own_bits = 0;
    // A stack temporary that holds a constant: the constant as it was written, its text and
    // its type. A right shift by a constant count reads the constant itself.
    std::string held_constant = {};
    std::int32_t held_constant_type = 0;
};

// The result of the last factor or operation.
extern Expression_value current_value;

// The operand stack; expression_stack_top (Operation_record.h) is its next free entry. It
// grows as deep as an expression pushes.
extern std::vector<Expression_value> Expression_stack;
// The entry at the index, made when the stack is not that deep yet.
Expression_value& expression_stack_entry(std::int32_t index);

// The operand count of the expression being compiled, from its pre-scan; it selects how each
// operation finds its destination.
extern std::int32_t expression_operand_count;
// The sign of the value the latest compile_expression wrote into its destination, by the
// value rules: an integer worked out by an operation holds that operation's sign (a pattern of
// "&", "|" or "^" is unsigned though a signed operand took part), any other value 1 when one of
// the expression's operations took a signed operand, or its lone operand is signed. Read right
// after the call: the next expression replaces it.
extern std::uint8_t expression_value_signed;
// expression_stack_top when the current compile_expression began: a nested expression starts
// above the entries (and stack temporaries) that the enclosing one still holds.
extern std::int32_t expression_start_top;

// The type of every intermediate result: the working type (working_type) of the expression
// going into the operation record's target.
Type_code Working_type();

// Names and declares the stack temporary "PP<expression_stack_top>" with the parts of the
// type (dword, float: "HH"; double also "HHHH", "HHHHHH"); the name also becomes the
// operation's left operand.
std::string new_stack_temporary(Type_code type);
// Declares a stack temporary's words for the type.
void declare_stack_temporary(const std::string& name, Type_code type);

// Compiles the expression at the scan position into the destination of the given type:
// scan_pos may stand on blanks before it, and is left on the character that ended it (a
// single "<" or ">" ends it). The result is always 0.
// The destination's value is stored by the sign it holds (destination_signed: a view's own, a
// parameter's declared one; false for a register or a compiler temporary).
int compile_expression(Type_code type, const std::string& destination, std::uint8_t bit,
                       bool destination_signed);
// compile_expression for a caller that has just pre-scanned the expression from the scan
// position (prescan_expression, which gave the operand count) and read nothing since: the
// expression is not scanned a second time.
int compile_prescanned_expression(Type_code type, const std::string& destination, std::uint8_t bit,
                                  std::int32_t operands, bool destination_signed);
// compile_expression with a leading argument it does not use (the procedure call compiler's
// form).
void compile_expression_into(std::uint8_t window, Type_code type, const std::string& destination,
                             std::uint8_t bit, bool destination_signed);

// The precedence levels, lowest first; each reads from scan_char and leaves the value in
// current_value.
void parse_shift();
void parse_additive();
void parse_multiplicative();
void parse_factor();

// The operator routines: each consumes its operator, parses its right operand, pops the left
// one and hands the operation over.
void compile_shl_operator();
void compile_shr_operator();
void compile_add_operator();
void compile_sub_operator();
void compile_xor_operator();
void compile_or_operator();
void compile_dig_operator();
void compile_rev_operator();
void compile_mul_operator();
void compile_mulmiddle_operator();
void compile_mulhigh_operator();
void compile_div_operator();
void compile_mod_operator();
void compile_and_operator();

// The left operand of the next operation onto the stack (into its stack temporary with four
// or more operands), and back off it.
void push_operand();
void pop_operand();

// With the name of an array in item_text, its value in symbol and scan_char on its "[": loads
// the element into an expression temporary, which becomes current_value, and leaves the
// scanner after the "]". The type the element takes part with (its array's, or the working
// type it was widened to); type_none when the symbol is no array (a string followed by "["
// counts as a byte array).
Type_code load_array_element_operand(const Expression_value& symbol);

// The operations compiled so far by the expression at the current nesting level.
extern std::int32_t expression_operations_compiled;

void reset_parser_state();
