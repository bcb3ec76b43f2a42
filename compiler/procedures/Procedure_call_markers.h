#pragma once
// Procedure calls in the program text. Before pass 1 every use of a procedure's name becomes
// the word _CPROC_, one blank and the name in upper case, so that every parser recognises a
// call by that one word and only this unit decides what counts as a use of a name.

#include <cstdint>
#include <string>
#include <vector>

// The marker word and the blank after it.
inline constexpr const char* call_marker_text = "_CPROC_ ";

// Entry 0: the number of matches the last search accepted; entries 1 on: their 1-based
// positions in line order. It grows with the matches, so no position is ever dropped.
extern std::vector<std::int32_t> word_positions;

bool is_call_marker_left_separator(char c);
bool is_call_marker_right_separator(char c);
// Letters, digits, '.', ']' and '_'.
bool is_name_character(char c);

// Occurrences of name (upper case) in line (upper case) outside double quotes, with a left
// separator before and a right separator (or the line end) after; positions in
// word_positions.
int find_whole_word_in_line(const std::string& line, const std::string& name);
// Occurrences of marker outside double quotes with a left separator before; positions in
// word_positions.
int find_call_marker_positions(const std::string& line, const std::string& marker);
// The stored line (prefix included) with every whole-word use of name outside double quotes,
// in any letter case, replaced by replacement.
std::string insert_procedure_call_marker(const std::string& line, const std::string& name,
                                         const std::string& replacement);

// Marks the procedure calls of source_lines and drops its empty lines. False when it could not
// complete; source_lines is then as it was.
bool mark_procedure_calls();

// The first word of the current line (upper case) into item_text, scan_pos after it. Unlike
// the word reader it never continues onto the next line at a lone '_', so a walk over the
// lines keeps its place.
const std::string& read_first_word_of_line();
// The same for the next word after scan_pos.
const std::string& read_word_on_line();

void reset_procedure_call_markers_state();
