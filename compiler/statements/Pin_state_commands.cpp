/*
 * The entry points for the pin state commands take no arguments, and each passes its own name to
 * not_built_yet.
 */
#include "compiler/statements/Pin_state_commands.h"

#include "compiler/scan/Diagnostics.h"

void compile_high() {
    not_built_yet("compile_high");
}

void compile_low() {
    not_built_yet("compile_low");
}

void compile_input_statement() {
    not_built_yet("compile_input_statement");
}

void compile_output_statement() {
    not_built_yet("compile_output_statement");
}

void compile_toggle() {
    not_built_yet("compile_toggle");
}
