#pragma once
// String constants in program memory and the string functions.

#include "platform/Text_list.h"

#include <cstdint>

// The number of the next program-memory data label ("str__lb<n>", "arr__lb<n>"); 1 at every
// pass start, so that every pass numbers the labels alike.
extern std::int32_t string_constant_counter;
// The string constants of the pass: their assembler text (built after pass 4), and per
// constant its bytes as decimal text and its label. All emptied at every pass start.
extern TextList string_constant_lines;
extern TextList string_constant_bytes;
extern TextList string_constant_labels;
// A string constant was placed in program memory in this pass.
extern std::uint8_t string_constants_used;

// After pass 4: builds the assembler text of the string constants into string_constant_lines.
void write_string_constants();

void reset_string_functions_pass_state();
