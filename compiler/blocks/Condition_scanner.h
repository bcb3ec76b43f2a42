#pragma once
// The scanner of conditions: whole tokens (identifiers, quoted strings, numbers and
// one-character operators) read from the current line with one character of look-ahead, and
// the reporter of the condition unit's errors, which names the block statement's position.

#include <cstdint>
#include <string>

// The look-ahead: the character of line_upper just before scan_pos (0 at the line end).
extern char condition_char;
extern std::string condition_token;
// The token read before the current one; a quoted string does not replace it.
extern std::string previous_condition_token;
// '-' when the last number token began with a minus sign, else a blank.
extern char negative_constant_flag;
// 1 when the last token read was a quoted string.
extern std::uint8_t condition_operand_is_quoted;
// The file and 1-based line of the innermost IF, WHILE or REPEAT being compiled.
extern std::string statement_file_name;
extern std::int32_t statement_line_number;

bool is_condition_letter(char c);
bool is_condition_digit(char c);
bool is_condition_blank(char c);

// condition_char := the character at scan_pos, then scan_pos moves on; at or past the line end
// it reads 0 for ever.
char next_condition_char();
void skip_condition_blanks();
// Reads the next token into condition_token.
void next_condition_token();

void read_condition_identifier();
// The quoted string at the look-ahead into item_text; its character count (1 for the empty
// string, which reads as "0"; 20 after a string too long), 0 when there is none.
int read_condition_quoted_string();
void read_condition_number();
void read_condition_operator_char();

// Ends the line in every pass; in pass 3 lists "Error at Line [<line>]\tIn file [<file>]\t***
// <message> ! ***", once per source line and while fewer than 21 errors were listed.
void report_condition_error(const std::string& message, const std::string& file, std::int32_t line);

void reset_condition_scanner_state();
