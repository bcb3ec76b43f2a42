/*
 * Entry points for swap, set and clear, each passing its name to not_built_yet.
 */
#include "compiler/statements/Swap_set_clear.h"

#include "compiler/scan/Diagnostics.h"

void compile_swap() {
    not_built_yet("compile_swap");
}

void compile_set() {
    not_built_yet("compile_set");
}

void compile_clear() {
    not_built_yet("compile_clear");
}
