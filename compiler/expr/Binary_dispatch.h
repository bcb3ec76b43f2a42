#pragma once
// The binary-operation dispatcher: folds constants written with a "-" or "~", then runs the one
// outcome that the operation's kinds and operator select, a generator member or an error.

#include "compiler/emit/Member_key.h"
#include "compiler/expr/Operation_record.h"

#include <cstdint>
#include <string>
#include <string_view>

// What one cell of the rows does: call a member, or report an error.
struct Binary_outcome {
    std::string member; // the member's name; empty for an error
    Member_key key;
    // Before a 16-bit result is stored into a dword destination: clear its upper word.
    bool clear_upper_word = false;
    int error = 0;          // the error code when there is no member
    std::string error_text; // its text (error 1 and error 9)
};

// The cell of the combination's row for the operator code. A code the operator routines never
// write is a fault in the caller (std::logic_error).
Binary_outcome resolve_binary_operation(const Operand_combination& combination, int code);

// True when the combination has a row.
bool has_binary_row(const Operand_combination& combination);

// The value of a constant operand's text: blanks skipped, one optional sign, decimal digits
// up to the first other character, all modulo 2^32.
std::uint32_t constant_operand_value(std::string_view text);
// The text of an S operand negated, of an N operand complemented, as signed decimal text.
std::string fold_constant_text(std::string_view text, Operand_kind kind);

// Runs the operation that operation_record describes; its combination must be filled.
void dispatch_binary_operation();

// The operand of the signed division or remainder being dispatched that holds a dword with no
// sign (a Dword variable or element, or a copy of one), from 2^31 up beyond what a signed
// 32-bit operand holds: the signed members' 32-bit routine then takes that operand unsigned.
// None outside a dispatch.
enum class Unsigned_dword_operand : std::uint8_t { none, dividend, divisor };
extern Unsigned_dword_operand unsigned_dword_operand;
