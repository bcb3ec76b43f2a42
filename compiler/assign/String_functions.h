#pragma once
// String constants in program memory and the string functions.

#include "compiler/core/Compile_state.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Text_list.h"

#include <cstdint>
#include <string>

// string_constant_counter, the number of the next program-memory data label, is in the
// compile state: the array initialisers number their tables with it too.

// The string constants of the pass: their assembler text (built after pass 4), and per
// constant its bytes as decimal text and its label. All emptied at every pass start.
extern TextList string_constant_lines;
extern TextList string_constant_bytes;
extern TextList string_constant_labels;
// A string constant was placed in program memory in this pass.
extern std::uint8_t string_constants_used;

// Records a quoted text stored in code memory under "str__lb<n>", n being the counter before
// the call (the caller names the label itself). text holds the characters (escapes resolved)
// when length is above 1, otherwise the decimal code of the one character. Every pass numbers
// and marks the constant; pass 4 also records its label and bytes. Always true.
bool new_string_constant(const std::string& text, int length);
// A one-character text where a string is meant, given as the scanner reads it (the decimal
// code of the character as a signed byte, "0" for the empty text): made a string constant of
// that character, or the empty string for code 0. Returns the constant's label.
std::string new_character_string_constant(const std::string& code);

// "Call __load_sblock_to_sblock", and the routine requested: copies the zero-terminated string
// at the address in W0 to the block at the address in W12.
void emit_call_load_sblock();
// The zero-terminated RAM string or byte array `source` (an operand text, loaded as an
// immediate into W0) copied to the block at W12 by the same routine.
void emit_string_block_copy(const std::string& source);
// The zero-terminated string held in program memory under `label` copied to the block at W12
// by __load_String_from_code_memory: W0 its address, W0:W1 its table offset and page when
// program memory reaches past 64K.
void emit_load_string_from_code(const std::string& label);

// After pass 4: builds the assembler text of the string constants into string_constant_lines,
// one copy of each distinct text with the labels of all its constants in front of it.
void write_string_constants();

void reset_string_functions_pass_state();
