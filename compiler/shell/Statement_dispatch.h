#pragma once
// The statement compiler: one statement, chosen by its first word (statement_word, read by
// scan_statement_start) and that word's keyword code.

#include <string>

// Compiles the statement whose first word is in statement_word, reading the rest from
// scan_pos. The labels are those BREAK and CONTINUE jump to (empty outside loops).
void compile_statement(const std::string& break_label, const std::string& continue_label);
