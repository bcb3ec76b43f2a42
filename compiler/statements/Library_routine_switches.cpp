/*
 * Entry points for two directives; each passes its name to not_built_yet.
 */
#include "compiler/statements/Library_routine_switches.h"

#include "compiler/scan/Diagnostics.h"

void compile_enable_directive() {
    not_built_yet("compile_enable_directive");
}

void compile_disable_directive() {
    not_built_yet("compile_disable_directive");
}
