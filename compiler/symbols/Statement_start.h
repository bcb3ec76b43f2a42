#pragma once
// The start of every statement: its first word, and what can stand in front of a statement
// (an "@" assembler line, a code label, a macro definition's name, an EEPROM data table's name).

#include <cstdint>

extern std::uint8_t statement_has_label;  // this statement began with a label definition
extern std::uint8_t label_only_statement; // the label is the whole statement

// Reads the statement that begins at pos into statement_word.
void scan_statement_start(int pos);

void reset_statement_start_state();

// A first word after which a colon always separates statements.
bool never_starts_a_label(const char* word);
