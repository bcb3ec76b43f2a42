/*
 * Holds a copy of the built-ins' table and passes the lower floors' calls on to it, with arguments
 * and results unchanged. set_builtin_calls must run before any of them.
 */
#include "compiler/core/Builtin_call_table.h"

#include "compiler/core/Unfilled_table.h"

namespace {

Builtin_call_table builtin_calls{};
// This flag, not a null test, tells that the table was filled, so a table with a null pointer in
// it counts as filled too.
bool builtin_calls_set = false;

const Builtin_call_table& calls() {
    if (!builtin_calls_set) report_unfilled_table("built-in call");
    return builtin_calls;
}

} // namespace

void set_builtin_calls(const Builtin_call_table& table) {
    builtin_calls = table;
    builtin_calls_set = true;
}

std::optional<std::int32_t> builtin_operand_size(std::uint8_t type, std::int32_t aux,
                                                 const std::string& text, std::uint32_t quoted,
                                                 const std::string& label) {
    return calls().operand_size(type, aux, text, quoted, label);
}

void builtin_to_fix8_8(const std::string& destination_name) {
    calls().to_fix8_8(destination_name);
}

void defer_table_read_skip(bool defer) {
    calls().defer_lookup_skip(defer);
}

bool table_read_skip_open() {
    return calls().lookup_skip_open();
}

void close_table_read_skip() {
    calls().close_lookup_skip();
}
