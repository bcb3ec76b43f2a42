#pragma once
// Text tools the optimiser shares with the device-file readers and the condition compiler.
// The optimiser readers scan the current-line state (line_upper, line_length, scan_pos) and
// leave what they read in item_text; the optimiser loads its lines as they stand.

#include "platform/Text_list.h"

#include <string>
#include <string_view>

// The 1-based position of the first space-separated word of the line that equals word exactly
// (case-sensitive); 0 when there is none. Only the space separates words.
int find_word_in_line(std::string_view word, std::string_view line);

// Puts the line into the current-line state, unchanged, with the cursor at its start.
void opt_load_line(const std::string& line);
// Skips spaces and tabs and returns the character the cursor then stands on. When the rest
// of the line is blank the cursor stays on its last character and a blank is returned; at or
// past the end nothing moves and 0 is returned.
char opt_skip_blanks();
// After the blanks, the text up to the next ',' or space (or the line end); the cursor stays
// on the character that stopped it.
std::string opt_read_operand();
// From the cursor, without skipping blanks, the text up to ',', space, ':' or '=': the name
// of a label line read from its start.
std::string opt_read_symbol();
// After the blanks, the rest of the line.
std::string opt_read_rest();
// "w0" to "w15", exactly.
bool is_w_register_name(std::string_view text);

// The mnemonic of an instruction line, also behind a label on its line; empty for a comment,
// a directive, a bare label or a blank line. Read in the line itself: the scanner is left as
// it was. The view is into line.
std::string_view instruction_word_of(std::string_view line);
std::string opt_instruction_word(const std::string& line);
// What opt_read_operand() would read with line loaded and the cursor at pos, read in the
// line itself without the scanner; the view is into line, and a non-empty one ends where the
// reader would stop.
std::string_view operand_from(std::string_view line, std::size_t pos);
// What opt_load_line(line) and opt_read_operand() would read: operand_from(line, 0).
std::string_view first_operand_of(std::string_view line);
// btss, btsc, cpseq, cpsgt, cpslt or cpsne (any size suffix): it may skip the next instruction.
bool is_skip_instruction(std::string_view word);

// A line the label index and the instruction count pass over: a comment or directive, or
// one holding "mkr$", "__config1:" to "__config4:" or "__eof:" as a word.
bool is_skipped_line(const std::string& line);

// The label lines of the program code, "<label>,<line>" (line the 0-based index in the list
// indexed), as built by the last build_label_line_index.
extern TextList label_line_index;

// Indexes the label lines after "korvex_code_start_:" (not the library part before it). False,
// with an empty index, when no line follows that label.
bool build_label_line_index(const TextList& list);
inline constexpr int label_not_found = 0xFFFF;
// The line of the label's last definition in the index; label_not_found when it is not there.
int find_label_line(std::string_view label);

void reset_line_scanner_state();
