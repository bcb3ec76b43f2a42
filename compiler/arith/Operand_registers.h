#pragma once
// Which W registers a generator member's operand is read from, so that a member can order
// its loads without overwriting an operand it has still to read.

#include <string>

// A mask, bit n for Wn: the W register the operand names (its high byte, at an odd address,
// too) and the next one when the operand is a register pair; the pointer and index
// registers of an indirect operand ("[W3]", "[W3++]", "[W2+W4]"); 0 for a variable in RAM.
// Not for constants: their texts name no register.
unsigned operand_registers(const std::string& text, bool pair = false);

// The registers an indirect operand's text names, bit n for Wn ("[W3]", "[W3++]", "[--W3]",
// "[W0 + W1]").
unsigned pointer_registers(const std::string& text);
