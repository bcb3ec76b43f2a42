#pragma once
// A procedure call that stands where an operand is wanted.

#include "compiler/symbols/Value_record.h"

#include <cstdint>

// At a "_CPROC_" marker: reads it and the procedure's name, compiles the call with its
// arguments and makes the result variable the current symbol. False (after its message) when
// the name is no procedure or the procedure returns nothing. in_expression as the call takes it.
bool compile_procedure_operand(std::uint8_t in_expression = 0);
// The same, the result variable's value into result as well.
bool compile_procedure_operand(std::uint8_t in_expression, Value_record& result);
