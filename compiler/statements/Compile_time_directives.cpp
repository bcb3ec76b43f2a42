/*
 * Holds the nesting depth of the symbol conditionals and the entry points of the compile-time
 * directives. Each directive function passes its own name to not_built_yet and leaves ifsym_depth
 * alone; here only reset_compile_time_directives_state writes it.
 */
#include "compiler/statements/Compile_time_directives.h"

#include "compiler/scan/Diagnostics.h"

std::int32_t ifsym_depth = 0;

void compile_ifmacro_directive() {
    not_built_yet("compile_ifmacro_directive");
}

void compile_endifmacro_directive() {
    not_built_yet("compile_endifmacro_directive");
}

void compile_ifsym_directive() {
    not_built_yet("compile_ifsym_directive");
}

void compile_ifnsym_directive() {
    not_built_yet("compile_ifnsym_directive");
}

void compile_endifsym_directive() {
    not_built_yet("compile_endifsym_directive");
}

void compile_local_directive() {
    not_built_yet("compile_local_directive");
}

void compile_error_directive(std::int32_t) {
    not_built_yet("compile_error_directive");
}

void compile_include_directive() {
    not_built_yet("compile_include_directive");
}

void compile_if_directive() {
    not_built_yet("compile_if_directive");
}

void compile_else_directive() {
    not_built_yet("compile_else_directive");
}

void compile_elseif_directive() {
    not_built_yet("compile_elseif_directive");
}

void compile_endif_directive() {
    not_built_yet("compile_endif_directive");
}

void compile_define_directive() {
    not_built_yet("compile_define_directive");
}

void compile_undefine_directive() {
    not_built_yet("compile_undefine_directive");
}

void compile_ifdef_directive() {
    not_built_yet("compile_ifdef_directive");
}

void compile_ifndef_directive() {
    not_built_yet("compile_ifndef_directive");
}

// The depth has to return to 0 between passes, or a block left open in one pass would make the
// next start at a nesting level above zero.
void reset_compile_time_directives_state() {
    ifsym_depth = 0;
}
