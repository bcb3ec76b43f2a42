#pragma once
// Built-in functions inside expressions: SIN(x) + 1, ISQR W * 2, a procedure's result.

#include <string>

// Offered every name the factor parser reads where an operand stands (item_text, with
// scan_char on the first non-blank character after it). True when the name is a built-in
// function whose call it compiled (also when a handler reported an error): current_value and
// current_symbol_type then hold the result, the scanner stands after the call and the state of
// the enclosing expression is as it was. False when the name is no built-in, or a procedure
// call or SIZEOF was refused: the caller goes on with the name as an ordinary symbol.
bool compile_builtin_call(const std::string& name);
