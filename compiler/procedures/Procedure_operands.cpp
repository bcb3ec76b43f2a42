#include "compiler/procedures/Procedure_operands.h"

#include "compiler/procedures/Procedure_calls.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Procedure_records.h"

#include <string>

bool compile_procedure_operand(std::uint8_t in_expression) {
    read_word(); // the marker
    peek_dotted_word();
    const std::string name = item_text;
    Procedure_result result;
    if (!find_procedure_with_result(name, result)) return false;
    read_word();
    compile_procedure_call(in_expression, 1, name);
    describe_procedure_result(result);
    return true;
}
