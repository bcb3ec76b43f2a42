#pragma once
// The compile-time directives: conditional compiling on macros and symbols, and the
// assembler-level directives passed through to the program text.

#include <cstdint>

// The nesting depth of #IFSYM and #IFNSYM; 0 before the placement of procedures and before
// passes 2, 3 and 4.
extern std::int32_t ifsym_depth;
// The number of the next "_lblm__<n>" label of a kept #IFMACRO block; 0 when a compile starts
// and never reset between passes, so the written pass goes on from the numbers before it.
extern std::int32_t ifmacro_label_counter;

// The directives, each compiled from pass 2 on; #ERROR takes the 1-based line number.
void compile_ifmacro_directive();
void compile_endifmacro_directive();
void compile_ifsym_directive();
void compile_ifnsym_directive();
void compile_endifsym_directive();
void compile_local_directive();
void compile_error_directive(std::int32_t line_number);
void compile_include_directive();
void compile_if_directive();
void compile_else_directive();
void compile_elseif_directive();
void compile_endif_directive();
void compile_define_directive();
void compile_undefine_directive();
void compile_ifdef_directive();
void compile_ifndef_directive();

// The per-pass values: no block open.
void reset_compile_time_directives_pass_state();
// Everything, as at the start of a compile.
void reset_compile_time_directives_state();
