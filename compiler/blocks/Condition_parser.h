#pragma once
// The condition parser: the condition of an IF, ELSEIF, WHILE or UNTIL turned into code. A
// condition is relations joined by AND, OR and XOR, each perhaps preceded by NOT; each relation
// makes one call of the comparison selector. A lone relation without NOT branches by itself;
// every relation of any other condition leaves 1 or 0 in W0, the values are combined on the
// W15 stack, and the condition ends with one branch on the combined value.
//
// Around the parser a block statement does, in order:
//   begin_condition(file, line);
//   start_condition_scan();
//   <its own labels>; next_condition_token();
//   compile_condition(label, jump_when_true);
//   <its own check of the token left in condition_token>

#include <cstdint>
#include <string>

// Compiles the condition that starts at the current token; stops at the first token that
// cannot continue it, left in condition_token. Every relation branches to the label.
void parse_condition(const std::string& label);

// "_lbl__<n>" for the next value of the shared label counter.
std::string new_block_label();
// "<label>:"; an empty name writes nothing.
void place_block_label(const std::string& label);
// "Goto <label>".
void emit_block_goto(const std::string& label);
// "Bra Z,<label>".
void emit_branch_if_value_zero(const std::string& label);
// "Bra NZ,<label>".
void emit_branch_if_value_nonzero(const std::string& label);

// Reads past the keyword when it is the current token; otherwise reports, at the block
// statement's position, "While without corresponding Wend" (WEND), "Repeat without
// corresponding Until" (UNTIL) or "Expected <keyword>", and reads nothing.
void expect_block_keyword(const std::string& keyword);

// compare_key := the operator code and the two operand letters.
void build_compare_key();
// The relation whose operands fill the slots, in the mode its place in the condition asks for,
// through the comparison selector.
void compile_relation(const std::string& key, const std::string& label);

// Keeps the scan position for the first operand to be read again, then takes the first
// character and the blanks after it.
void start_condition_scan();

// The reset a block statement does before its condition, naming its own file and 1-based line
// as the position its errors report.
void begin_condition(const std::string& file, std::int32_t line);
// From the first token read to the condition's end: the relations, then, when the condition
// left a value in W0, the branch on it: "Bra Z,<label>" (jump when false) or "Bra NZ,<label>"
// when the statement asked to jump when the condition holds.
void compile_condition(const std::string& label, bool jump_when_true);
// The parser keeps no state of its own: what it reads and sets is the shared condition state.
