/*
 * Keeps a copy of the two call pointers and passes procedure and macro calls on to them with the
 * arguments in the same order, once set_procedure_calls has filled the table.
 */
#include "compiler/core/Procedure_call_table.h"

#include "compiler/core/Unfilled_table.h"

namespace {

Procedure_call_table procedure_calls;

const Procedure_call_table& filled_calls() {
    // Only procedure_call is tested, so both pointers must be handed in together.
    if (procedure_calls.procedure_call == nullptr) report_unfilled_table("procedure call");
    return procedure_calls;
}

} // namespace

void set_procedure_calls(const Procedure_call_table& calls) {
    procedure_calls = calls;
}

void call_procedure(std::uint8_t in_expression, std::uint8_t as_operand, const std::string& name) {
    filled_calls().procedure_call(in_expression, as_operand, name);
}

bool call_macro(std::uint8_t in_expression, const std::string& name, std::uint8_t destination_type,
                bool destination_signed, const std::string& destination_name,
                std::int32_t destination_bit) {
    return filled_calls().macro_call(in_expression, name, destination_type, destination_signed,
                                     destination_name, destination_bit);
}
