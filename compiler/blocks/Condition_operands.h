#pragma once
// The operands of a relation: each compiled into something a comparison member can name (a
// variable, a constant's text or a condition temporary holding a value computed first), with
// its Compare_key type letter, into the current operand slot.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// The operand count the expression pre-scan found at the operand being read.
extern std::uint8_t relation_operand_count;
// The Type_code of the last single operand read; chooses the temporary of an expression on
// the right. A word at every relation's start.
extern std::int32_t left_operand_type;

// Compiles the operand at the scan position (its first token in condition_token) into the
// slot, and reads the token after it. The label is not used.
void parse_condition_operand(const std::string& label);
// Compiles the built-in function whose keyword is condition_token as the operand, and reads
// the character after it. The text is not used.
void parse_function_operand(const std::string& text);

// The Compare_key letter of an operand of the type; none for a type without one.
std::string compare_letter_of(Type_code type);

void reset_condition_operands_state();
