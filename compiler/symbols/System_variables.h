#pragma once
// The compiler's own RAM: system variables, the library request constants, and the
// expression and loop temporaries; and the duplicate checks of the declarers.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

extern std::int32_t expression_temp_counter; // next "ZRV_VAR<n>"
extern std::int32_t loop_temp_counter;       // next "ZRW_VAR<n>"
extern std::string temp_name;                // the temporary last made
// Where the underflow messages send the user; empty leaves the address out.
extern std::string support_forum_address;

// A system word variable and its "H" byte, declared up to pass 3.
void declare_system_variable(const std::string& name);
// The constant name = 1 that asks for a library text; defined in pass 2 only.
void define_request_symbol(const std::string& name);
// "__SYSCOM_<X>_REQ_" for the library text X.
std::string request_symbol_name(const std::string& x);

std::string next_expression_temp(Type_code type);
void release_expression_temp();
void next_loop_temp(Type_code type);
void release_loop_temp();

// True means "do not declare": a duplicate (reported) or a pass after the first.
bool check_duplicate_variable(const std::string& name, const std::string& shown_name);
bool check_duplicate_variable_any_pass(const std::string& name, const std::string& shown_name);
bool check_duplicate_name(const std::string& name);

void reset_system_variables_state();
