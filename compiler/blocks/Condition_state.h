#pragma once
// The state of the condition being compiled that the condition parser, its operand parser and
// the comparison selector share. Operand slots are numbered as the operands are: 1 the left,
// 2 the right; element 0 of the slot arrays is not used.

#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Value_record.h"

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
// One side of a relation as the operand parser made it: the value its member is given (the
// text and bit number, the type its letter stands for, its sign), its Compare_key letter, and
// what the relation reads of the side beside the value.
struct Relation_side {
    // A constant side is a constant or float_constant value: unsigned of its own, its minus
    // set when it was written with one (a folded expression: when it was worked out from a
    // constant written with one). Any other side's sign is the sign of the value it holds.
    Value_record value;
    std::string letter;
    // A numeric literal written with a leading "-": the text holds the magnitude, and the
    // selector puts the sign back on this side alone.
    bool magnitude_text = false;
};
// [1] the left side, [2] the right, filled anew by the operand parser for every relation;
// element 0 takes an operand past the second, which no relation reads.
extern std::array<Relation_side, 3> relation_sides;
// A side of a signed value (a signed variable, array element, expression or procedure result).
bool holds_signed_value(const Relation_side& side);
// A side of a byte, word or dword value of an unsigned type.
bool holds_unsigned_integer(const Relation_side& side);
// An integer constant written with a minus: against an unsigned integer side in an ordering,
// it makes the relation signed.
bool is_signed_constant(const Relation_side& side);
extern std::uint8_t relation_count;     // relations read in the condition
extern std::uint8_t condition_not_seen; // 1 once NOT was read in the condition
extern std::uint8_t jump_if_true_mode;  // a single relation jumps when it holds
// 1 when the relation is compiled with the signed operator codes. The scanner and the operand
// parser note in it a signed operand as they read one; the relation's sign is decided from its
// sides' values alone.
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
