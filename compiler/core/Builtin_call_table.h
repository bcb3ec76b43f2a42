#pragma once
// The built-ins' routines that the floors below the built-ins call directly: a table of
// function pointers that compiler/shell/State_creation fills at start, and the thin calls
// the lower floors use.

#include <cstdint>
#include <optional>
#include <string>

struct Builtin_call_table {
    // SIZEOF's rule for an operand of the type, aux value and text (operand_size).
    std::optional<std::int32_t> (*operand_size)(std::uint8_t type, std::int32_t aux,
                                                const std::string& text, std::uint32_t quoted,
                                                const std::string& label);
    // FLOATTOFIX8_8 and INTTOFIX8_8 into a word (compile_to_fix8_8).
    void (*to_fix8_8)(const std::string& destination_name);
    // The skip past a table read's store (defer_lookup_skip, lookup_skip_open,
    // close_lookup_skip).
    void (*defer_lookup_skip)(bool defer);
    bool (*lookup_skip_open)();
    void (*close_lookup_skip)();
};

void set_builtin_calls(const Builtin_call_table& table);

std::optional<std::int32_t> builtin_operand_size(std::uint8_t type, std::int32_t aux,
                                                 const std::string& text, std::uint32_t quoted,
                                                 const std::string& label);
void builtin_to_fix8_8(const std::string& destination_name);
void defer_table_read_skip(bool defer);
bool table_read_skip_open();
void close_table_read_skip();
