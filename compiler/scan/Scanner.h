#pragma once
// The token readers. Statements are never tokenised ahead: each reader starts at scan_pos,
// takes one item into the token buffers and leaves scan_pos on the first character it did
// not take. Peekers put scan_pos back.

#include "platform/Char_class.h"

#include <cstdint>
#include <string>
#include <string_view>

extern std::string statement_word;       // first word of the current statement, upper case
extern std::string item_text;            // the item last read or peeked
extern std::string scratch_word;         // scratch text, emptied at every statement start
extern std::string item_text_as_written; // the item last read by the word readers, as written
extern std::uint16_t quoted_length;      // characters of the last quoted string (after escapes)
extern std::uint8_t item_is_quoted;      // the last attempt to read a quoted string found one
extern int item_count;                   // items taken in the current list

// Character classes (ASCII letters and digits).
// In line: the scanner and the operand readers test nearly every character they pass.
inline bool is_number_start_char(char c) {
    return is_digit(c) || c == '$' || c == '%' || c == '"';
}
inline bool is_identifier_start_char(char c) {
    return is_ascii_letter_or_underscore(c);
}
inline bool is_word_char(char c) {
    return is_identifier_start_char(c) || is_number_start_char(c);
}
// A character of the items read_item and read_word take.
inline bool is_item_char(char c) {
    return is_word_char(c) || c == '$' || c == '~' || c == '-' || c == '#';
}
bool is_separator_char(char c);
bool is_statement_end_char(char c);
bool is_additive_operator_char(char c);
bool is_multiplicative_operator_char(char c);
bool is_bitwise_operator_char(char c);
bool is_ampersand_char(char c);
bool is_or_xor_operator_char(char c);
bool is_shift_operator_char(char c);
bool is_operator_char(char c);
// The character a backslash escape in a quoted string stands for: the double quote always, and
// with the full set also \\ \n \r \b \t \f \a \v; 0 for any other.
char escaped_char(char c, bool full_set);

// Moves to the next non-blank character and returns it (0 at the line end). A '_' before the
// line end or a comment continues the statement on the next source line.
char skip_blanks();
// The same without the line continuation.
char skip_blanks_on_line();
// skip_blanks, then consumes a '-' or '~'; returns the character found.
char skip_sign_char();
// The upper-case text at the scan position, which stays: letters, '_' and '$' (an item word
// as the lists match it), or with digits too.
std::string letters_at_scan();
std::string word_at_scan();

// Quoted strings, with escapes; the count of characters, 0 when there is none.
int read_quoted_string();
// The short form: only the escaped double quote, at most 300 characters.
int read_short_quoted_string();

void read_item();
void read_word();
void read_dotted_word();
void read_dotted_item();
void read_to_statement_end();
void read_to_list_separator();
void peek_dotted_item();
void peek_dotted_word();
void peek_name();
void peek_rest_of_line();

// Separators and list checks.
bool match_comma(int report);
bool expect_comma();
bool expect_open_bracket();
bool check_close_bracket(char ch);
bool accept_open_paren();
bool match_close_paren(int report);
bool accept_close_paren();
bool expect_plus_or_end();
bool expect_comma_or_end();
bool expect_comma_or_close_bracket();
bool expect_comma_or_close_paren();

// True (after reporting) when the statement has characters left before its end.
bool check_statement_end_in_pass(int pass);
bool check_statement_end();

// True when pattern occurs in text at the 1-based position, compared with case.
bool match_text_at(std::string_view pattern, std::string_view text, int position);

void reset_scanner_state();
