/*
 * Holds the procedure table and the state of the current procedure, and answers queries by name or
 * by index. The queries by name rest on find_procedure, whose -1 for an unknown name each turns
 * into its own default. An index is a position in the table, so none found earlier is valid after
 * reset_procedure_state.
 */
#include "compiler/statements/Procedure_management.h"

#include "compiler/scan/Diagnostics.h"

std::uint8_t inside_procedure = 0;
std::string current_procedure_name;
std::string current_procedure_written_name;
std::vector<Procedure_record> procedure_table;

// Names must match exactly, including case; among duplicates the first entry wins.
int find_procedure(const std::string& name) {
    for (std::size_t i = 0; i < procedure_table.size(); ++i)
        if (procedure_table[i].name == name) return static_cast<int>(i);
    return -1;
}

bool procedure_exists(const std::string& name) {
    return find_procedure(name) >= 0;
}

std::uint8_t get_procedure_param_count(const std::string& name) {
    const int index = find_procedure(name);
    // An unknown name gives 0, just like a procedure without parameters; procedure_exists tells
    // them apart.
    return index < 0 ? 0 : procedure_table[static_cast<std::size_t>(index)].param_count;
}

std::uint8_t get_procedure_result_type(const std::string& name) {
    const int index = find_procedure(name);
    // An unknown name gives 19 without a message.
    return index < 0 ? 19 : procedure_table[static_cast<std::size_t>(index)].result_type;
}

Procedure_result get_procedure_result(int index) {
    // Also catches the -1 of find_procedure, so its answer can be passed in unchecked and yields a
    // default result.
    if (index < 0 || index >= static_cast<int>(procedure_table.size())) return {};
    const Procedure_record& p = procedure_table[static_cast<std::size_t>(index)];
    return {p.has_result,  p.result_name,   p.result_text,   p.result_aux,
            p.result_type, p.result_signed, p.result_in_wreg};
}

void compile_procedure_call(std::uint8_t, std::uint8_t, const std::string&) {
    not_built_yet("compile_procedure_call");
}

void reset_procedure_state() {
    inside_procedure = 0;
    current_procedure_name.clear();
    current_procedure_written_name.clear();
    procedure_table.clear();
}
