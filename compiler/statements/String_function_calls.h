#pragma once
// The string functions LEFT$, RIGHT$, MID$, LEN, TOUPPER, TOLOWER, TRIMLEFT, TRIMRIGHT and
// TRIM: each reads its arguments from the statement, brings the source string's address into
// its register and calls its library routine.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// LEFT$, RIGHT$ and MID$ append their result at W12 (to_output false) or send it to the
// output the calling command selected (to_output true). The scanner stands after the name;
// false after an argument error.
bool compile_left_string(bool to_output);
bool compile_right_string(bool to_output);
bool compile_mid_string(bool to_output);

// LEN(string) into the destination through the string length routines; flag 1 when the call
// stands inside an expression.
void compile_len_function(std::uint8_t in_expression, Type_code dest_type,
                          const std::string& dest_name, std::int32_t dest_bit);

// The whole terminated string at W12; the case functions work in place when their source is
// the destination.
void compile_toupper(const std::string& dest_text);
void compile_tolower(const std::string& dest_text);
void compile_ltrim();
void compile_rtrim();
void compile_trim();
