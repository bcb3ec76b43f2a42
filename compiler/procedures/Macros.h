#pragma once
// The macro definitions and the MACRO_PARAMS directive. The table of macro names and the state
// of the macro machinery that the rest of the compiler consults lie beside the scanner that
// fills the table (symbols/Macro_names).

#include "compiler/symbols/Macro_names.h"

#include <cstdint>
#include <string>

// A macro definition: its header (name, MACRO and the parameters) at the 1-based line
// header_line_number, its body up to ENDM.
void compile_macro_definition(const std::string& name, std::int32_t header_line_number);
// MACRO_PARAMS [=] ON|OFF.
void compile_macro_params();

// The per-pass values.
void reset_macro_pass_state();
// Everything, as at the start of a compile.
void reset_macro_state();
