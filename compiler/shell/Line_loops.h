#pragma once
// The two loops that feed the program to the statement compiler: compile_lines walks the
// lines from current_line_index on, compile_line the ':'-separated statements of the current
// line. Block statements and macro definitions call them again for their bodies (through the
// loops the compile state hands them); both stop at a closing block word and leave it in
// statement_word for the compiler that opened the block. A misplaced closing word sets
// misplaced_block_word (Block_statement_support.h).

#include <string>

// Compiles lines until a closing word (passes 2 to 4) or the end of the program. False only
// in pass 3 when it stopped at a misplaced closing word with lines left.
bool compile_lines(const std::string& break_label, const std::string& continue_label);
// Compiles the statements of the current line from scan_pos until a closing word or the end
// of the line.
void compile_line(const std::string& break_label, const std::string& continue_label);
