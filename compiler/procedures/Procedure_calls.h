#pragma once
// The call of a procedure: its arguments loaded into the parameter variables, then the call.

#include <cstdint>
#include <string>

// Compiles the call of the procedure named (upper case) whose bracketed argument list starts
// at scan_pos, and leaves scan_pos after the closing bracket. in_expression is 1 when the call
// stands inside an expression (an argument then holds at most two operands) and is passed on
// to the calls among the arguments; as_operand is 0 for a call statement, whose end is then
// checked.
void compile_procedure_call(std::uint8_t in_expression, std::uint8_t as_operand,
                            const std::string& name);
