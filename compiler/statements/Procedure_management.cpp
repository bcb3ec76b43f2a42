#include "compiler/statements/Procedure_management.h"

std::uint8_t inside_procedure = 0;
std::string current_procedure_name;
std::string current_procedure_written_name;

void reset_procedure_state() {
    inside_procedure = 0;
    current_procedure_name.clear();
    current_procedure_written_name.clear();
}
