/*
 * Keeps one pass's string constant state in shared globals; array initialisers draw their table
 * label numbers from the same counter, so the reset restarts their numbering too.
 */
#include "compiler/statements/String_functions.h"

#include "compiler/scan/Diagnostics.h"

std::int32_t string_constant_counter = 1;
TextList string_constant_lines;
TextList string_constant_bytes;
TextList string_constant_labels;
std::uint8_t string_constants_used = 0;

void write_string_constants() {
    not_built_yet("write_string_constants");
}

void reset_string_functions_pass_state() {
    string_constant_counter = 1;
    string_constant_lines.clear();
    string_constant_bytes.clear();
    string_constant_labels.clear();
    string_constants_used = 0;
}
