#pragma once
// Assignment statements.

struct Value_record;

// Compiles the assignment whose destination is the name in statement_word, reading the "="
// and the expression from the scan position.
void compile_assignment();

// "_CPROC_ <name>(...)" at the scan position, where an operand stands: the call compiled and
// value its result; false after the message when the name is no procedure with a result.
bool call_procedure_for_value(Value_record& value);
