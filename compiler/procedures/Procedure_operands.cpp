/*
 * Turns a procedure call met inside an expression into an operand: the call is compiled first, and
 * its result variable then stands for it.
 */
#include "compiler/procedures/Procedure_operands.h"

#include "compiler/procedures/Procedure_calls.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Procedure_records.h"

#include <string>

bool compile_procedure_operand(std::uint8_t in_expression, Value_record& result) {
    std::string name;
    Procedure_result procedure;
    if (!read_procedure_result_call(name, procedure)) return false;
    compile_procedure_call(in_expression, 1, name);
    result = procedure_result_value(procedure);
    return true;
}
