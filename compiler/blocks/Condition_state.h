#pragma once
// The state of the condition being compiled that the condition parser, its operand parser and
// the comparison selector share. Operand slots are numbered as the operands are: 1 the left,
// 2 the right; element 0 of the slot arrays is not used.

#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <cstdint>
#include <string>

// The operand texts of the relation: [1] left, [2] right; a blank before they are filled.
extern std::array<std::string, 3> condition_operand_names;
// The slot the operand parser fills next: 1 or 2 (3 once both are filled).
extern std::uint8_t condition_operand_slot;
// [1] the left type letter, [2] the right type letter, [3] the operator code ("E", "SGE" ...).
extern std::array<std::string, 4> type_letters;
// The Compare_key last built.
extern std::string compare_key;
// Per slot: 1 when the operand is a numeric literal written with a leading "-"; its text then
// holds the magnitude and the selector puts the sign back on that side alone.
extern std::array<std::uint8_t, 3> negative_constant_marks;
// Per slot: 1 when the operand is a value of a signed type (a signed variable, array element,
// expression or procedure result), 2 when it is a byte, word or dword value of an unsigned
// type, 3 for an integer constant written with a minus, 0 for any other constant and every
// other operand. A relation is signed when either side is 1, or is 3 in an ordering against a
// byte, word, dword or bit side.
inline constexpr std::uint8_t signed_constant_mark = 3;
extern std::array<std::uint8_t, 3> operand_sign_marks;
extern std::uint8_t relation_count;     // relations read in the condition
extern std::uint8_t condition_not_seen; // 1 once NOT was read in the condition
extern std::uint8_t jump_if_true_mode;  // a single relation jumps when it holds
// 1 when the relation is compiled with the signed operator codes.
extern std::uint8_t signed_compare_flag;
// expression_temp_counter when the statement started; every term starts again from it.
extern std::uint8_t condition_temp_base;
// scan_pos just before the last token was read, so that an operand can be read again.
extern std::int32_t condition_saved_position;

// Empties both operand slots for the next relation: slot 1, texts a blank, no marks.
void clear_condition_operand_slots();

// The name of the next condition temporary, "ZRV_VAR<expression_temp_counter>", declared
// with its parts in passes 1 and 2; the counter is left as it is.
std::string make_condition_temp_variable(Type_code type);

void reset_condition_state();
