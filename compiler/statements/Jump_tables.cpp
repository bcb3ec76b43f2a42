/*
 * Entry points for the jump-table statements; each passes its name to not_built_yet.
 */
#include "compiler/statements/Jump_tables.h"

#include "compiler/scan/Diagnostics.h"

void compile_branch() {
    not_built_yet("compile_branch");
}

void compile_branchl() {
    not_built_yet("compile_branchl");
}

void compile_on_goto() {
    not_built_yet("compile_on_goto");
}
