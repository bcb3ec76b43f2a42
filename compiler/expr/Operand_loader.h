#pragma once
// A command's single argument loaded straight into its destination: a constant, a variable
// with an optional sign or complement, a parenthesised argument, a procedure's result, a
// command used as a function, or an expression when the argument has more than one operand.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// Reads one argument at scan_pos and leaves scan_pos behind it. False after an error that
// stops the argument (the caller then stops its statement), true otherwise.
bool load_operand(Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit);
