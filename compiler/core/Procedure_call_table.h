#pragma once
// The calls of procedures and macros that expressions, assignments, conditions and array loads
// make. They compile their arguments as expressions again, so they sit above every floor that
// calls them: the shell hands them in when it creates the state.

#include <cstdint>
#include <string>

struct Procedure_call_table {
    // A procedure's call with its bracketed argument list (in_expression, as_operand, name).
    void (*procedure_call)(std::uint8_t, std::uint8_t, const std::string&) = nullptr;
    // A macro's call line (in_expression, name, destination type, sign, name and bit).
    bool (*macro_call)(std::uint8_t, const std::string&, std::uint8_t, bool, const std::string&,
                       std::int32_t) = nullptr;
};

void set_procedure_calls(const Procedure_call_table& calls);

// Run the calls handed in, with the arguments the procedure and macro calls take.
void call_procedure(std::uint8_t in_expression, std::uint8_t as_operand, const std::string& name);
bool call_macro(std::uint8_t in_expression, const std::string& name, std::uint8_t destination_type,
                bool destination_signed, const std::string& destination_name,
                std::int32_t destination_bit);
