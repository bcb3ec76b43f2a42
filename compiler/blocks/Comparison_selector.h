#pragma once
// The comparison selector: where a compiled relation becomes code. It puts back the minus sign
// of a negative literal, sets the condition's operand slots back for the next relation, and
// calls the one comparison member that the key and the mode choose.

#include "compiler/blocks/Comparison_keys.h"

#include <cstdint>
#include <string>

// What the selector reads of the relation its caller compiled: the type letters and the
// operator code (the condition parser's type_letters 1, 2 and 3) and the minus marks that the
// operand parser sets on a side whose operand is a single numeric literal read with a leading
// "-" (its text then holds the magnitude). Folded expressions, named constants, SIZEOF and a
// "-" before a name mark nothing.
struct Relation_sides {
    std::string left_letter;
    std::string right_letter;
    std::string operator_code; // "E" ... "LE", with the "S" prefix when signed
    bool left_minus = false;
    bool right_minus = false;
    // Set by a caller that knows it: the side is a byte, word or dword value of an unsigned
    // type. In a signed relation such a side is not read as a two's complement number: a byte
    // or word is compared from a copy one width up, zero-extended, and a dword by the sign of
    // the other side first (a negative value is below every unsigned one), then unsigned.
    bool left_unsigned = false;
    bool right_unsigned = false;
    // The sides hold signed values, handed to the member with its operands.
    bool left_signed = false;
    bool right_signed = false;
};

// The condition parser's operand slots, which the selector sets back on every call:
// condition_operand_slot and condition_operand_names 1 (left) and 2 (right).
struct Condition_operand_slots {
    std::uint8_t& slot;
    std::string& left_name;
    std::string& right_name;
};

// Compiles one relation: the marked minus signs, the slot reset, then exactly one call of the
// member the key and mode name, with (left, [left bit], right, [right bit], [label]); a bit
// number goes with its operand only when that side's letter is T, the label only to a branch
// member. A text that is no key reports "Unknown or Unsupported Comparison" (pass 3) and calls
// nothing. The caller's texts are not changed.
void select_comparison_generator(Compare_mode mode, const std::string& key, const std::string& left,
                                 std::int32_t left_bit, const std::string& right,
                                 std::int32_t right_bit, const std::string& label,
                                 const Relation_sides& sides, Condition_operand_slots slots);

// The integer negation of a constant's text: read as an unsigned 32-bit literal, negated in
// two's complement and written as a signed decimal ("5" gives "-5", "$10" "-16", "4294967295"
// "1", "-5" "5").
std::string negated_integer_text(const std::string& text);

// The selector keeps nothing between calls, and its key table is built on its first use.
void reset_comparison_selector_state();
