#pragma once
// The compile-time directives: conditional compiling on macros and symbols, and the
// assembler-level directives passed through to the program text.

#include <cstdint>

// The nesting depth of #IFSYM and #IFNSYM; 0 before the placement of procedures and before
// passes 2, 3 and 4.
extern std::int32_t ifsym_depth;

void reset_compile_time_directives_state();
