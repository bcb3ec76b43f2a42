#pragma once
// What the IF, SELECT, WHILE and REPEAT statements share around their bodies: the end of a
// statement's text, errors that end the line in every pass, the words that close a body and
// the report of a closing word that the block met does not take.

#include <cstdint>
#include <string>

// Set when compile_lines returns false: in pass 3 it stopped at a closing word that no block
// takes (NEXT, ELSE, ELSEIF, ENDIF, WEND, ENDSELECT, UNTIL).
extern std::uint8_t misplaced_block_word;

// "Misplaced or Incorrect '<word>'. Also check its corresponding <opener> Command", the text
// that names a closing word no opened block took and the statement that opens its block.
std::string misplaced_block_word_text(const std::string& word);

// After the blanks at scan_pos: true when nothing but a comment (or nothing) is left on the
// line.
bool only_comment_follows();

// An error listed in pass 3 that ends the line in every pass, so that every pass reads the
// rest of the statement alike.
void report_error_ending_line(int code, const std::string& text);
void report_code_ending_line(int code);

// The words at which compile_lines and compile_line stop a body.
bool is_closing_block_word(const std::string& word);

// A closing word that stopped the body of a block that does not take it: in pass 3 the
// driver's "Misplaced or Incorrect '<word>'" message at its line (a CASE: "Misplaced CASE
// command"). ENDM reports itself.
void report_misplaced_closing_word(const std::string& word);

// A body compiled through compile_lines that stopped at its block's own closing word is no
// misplaced word: the mark it left for the driver is taken back.
void clear_misplaced_mark();

void reset_block_statement_support_state();
