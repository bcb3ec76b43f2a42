#pragma once
// A procedure call that stands where an operand is wanted.

#include "compiler/symbols/Value_record.h"

#include <cstdint>

// At a "_CPROC_" marker: reads it and the procedure's name, compiles the call with its
// arguments and gives the result variable's value in result. False (after its message) when
// the name is no procedure or the procedure returns nothing. in_expression as the call takes it.
bool compile_procedure_operand(std::uint8_t in_expression, Value_record& result);
