#pragma once
// The state of the macro machinery that the rest of the compiler consults, and the macro
// definitions. The table of macro names lies beside the scanner that fills it.

#include "compiler/scan/Macro_names.h"

#include <cstdint>
#include <string>

extern std::int32_t max_macro_params;
extern std::uint8_t macro_params_enabled;
extern std::uint8_t inside_macro_definition;
extern std::string current_macro_name;        // the macro being defined; "" at each pass start
extern std::uint8_t user_macro_used;          // a definition was compiled in this pass

// A macro definition: its header (name, MACRO and the parameters) at the 1-based line
// header_line_number, its body up to ENDM.
void compile_macro_definition(const std::string& name, std::int32_t header_line_number);
// MACRO_PARAMS [=] ON|OFF.
void compile_macro_params();

// The per-pass values.
void reset_macro_pass_state();
// Everything, as at the start of a compile.
void reset_macro_state();
