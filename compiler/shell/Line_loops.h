#pragma once
// The two loops that feed the program to the statement compiler: compile_lines walks the
// lines from current_line_index on, compile_line the ':'-separated statements of the current
// line. Block statements and macro definitions call them again for their bodies; both stop at
// a closing block word and leave it in statement_word for the compiler that opened the block.

#include <cstdint>
#include <string>

// Set when compile_lines returns false: in pass 3 it stopped at a closing word that no block
// takes (NEXT, ELSE, ELSEIF, ENDIF, WEND, ENDSELECT, UNTIL).
extern std::uint8_t misplaced_block_word;

// Compiles lines until a closing word (passes 2 to 4) or the end of the program. False only
// in pass 3 when it stopped at a misplaced closing word with lines left.
bool compile_lines(const std::string& break_label, const std::string& continue_label);
// Compiles the statements of the current line from scan_pos until a closing word or the end
// of the line.
void compile_line(const std::string& break_label, const std::string& continue_label);

// "Misplaced or Incorrect '<word>'. Also check its corresponding <opener> Command", the text
// that names a closing word no opened block took and the statement that opens its block.
std::string misplaced_block_word_text(const std::string& word);

void reset_line_loops_state();
