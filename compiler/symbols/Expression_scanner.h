#pragma once
// The character-level reader under every expression: scan_char is the current character and
// scan_pos the index of the next one in line_upper.

#include "compiler/symbols/Symbol_table.h"

#include <string>

extern char scan_char;
// The sign written before the factor being read: ' ' none, '-', '~', or '*' used up.
extern char pending_sign;
// The decimal text of the last literal read.
extern std::string last_item_text;

void next_expr_char();
char peek_expr_char();
void skip_expr_blanks();
// True when scan_char is c; otherwise reports the standard message. Either way the character
// is consumed and the blanks after it skipped.
bool expect_expr_char(char c);
bool expect_expr_char_in_pass(int pass, char c);

// A literal (decimal, $, %, 0X, 0B, float, quoted character) as decimal text; the current
// symbol's type tells integer (11) from float (13).
// Decimal digits alone whose value lies beyond 32 bits (and within 64): such a literal keeps
// its digits as its operand text.
bool is_wide_decimal(const std::string& text);
std::string read_expr_number();
std::string read_expr_number_in_pass(int pass);
// read_expr_number, and the type the literal resolved to.
std::string read_expr_number(Type_code& type);
// A name into item_text; "Item Expected" when scan_char cannot start one.
std::string read_expr_identifier();

// True when the parentheses of the current line (and the lines it continues onto with ",_")
// balance; strings do not count.
bool check_parenthesis_balance();

// True when a '-' or '+' belongs to the number collected so far: it follows the 'E' of a
// decimal mantissa and a digit follows it ("1.5E-3").
bool is_exponent_sign(const std::string& collected, char sign, char next);

void reset_expression_scanner_state();
