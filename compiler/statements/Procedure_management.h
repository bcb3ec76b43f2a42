#pragma once
// Procedure state that the symbol layer reads while a procedure's body is compiled.

#include <cstdint>
#include <string>

// 1 from a placed procedure's PROC statement to its end; 0 at the start of every pass.
extern std::uint8_t inside_procedure;
// The procedure whose PROC statement was compiled last (upper case, and as written); not
// cleared when the procedure ends. Local names are this name, "_" and the name.
extern std::string current_procedure_name;
extern std::string current_procedure_written_name;

void reset_procedure_state();
