/*
 * Both shift entry points pass their own names to not_built_yet.
 */
#include "compiler/statements/Shift_commands.h"

#include "compiler/scan/Diagnostics.h"

void compile_shiftin() {
    not_built_yet("compile_shiftin");
}

void compile_shiftout() {
    not_built_yet("compile_shiftout");
}
