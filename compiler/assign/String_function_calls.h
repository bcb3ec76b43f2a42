#pragma once
// The string functions LEFT$, RIGHT$, MID$, LEN, TOUPPER, TOLOWER, TRIMLEFT, TRIMRIGHT and
// TRIM: each reads its arguments from the statement, brings the source string's address into
// its register and calls its library routine.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// LEFT$, RIGHT$ and MID$ append their result at W12 (to_output false) or send it to the
// output the calling command selected (to_output true). The scanner stands after the name;
// false after an argument error. Appending, they keep W12 and its limit W11 across the code
// that forms their arguments.
bool compile_left_string(bool to_output);
bool compile_right_string(bool to_output);
bool compile_mid_string(bool to_output);

// LEN(string) into the destination through the string length routines; flag 1 when the call
// stands inside an expression (it emits the same). False after an error that stops it early.
bool compile_len_function(std::uint8_t in_expression, Type_code dest_type,
                          const std::string& dest_name, std::int32_t dest_bit);

// The whole terminated string at W12; the case functions work in place when their source is
// the destination and they are the first piece of the assignment.
void compile_toupper(const std::string& dest_text);
void compile_tolower(const std::string& dest_text);
void compile_ltrim();
void compile_rtrim();
void compile_trim();

// The string assignment tells the functions that append at W12 which String it builds and
// whether the function is its first piece. Only the first piece may read the destination
// itself: a later one would read text the earlier pieces have already overwritten, so it is
// refused. Without a call the destination is unknown and every piece counts as the first.
void set_string_function_piece(const std::string& destination, bool first_piece);

void reset_string_function_calls_state();
