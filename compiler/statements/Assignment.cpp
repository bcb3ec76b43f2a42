/*
 * compile_assignment passes its own name to not_built_yet and nothing more.
 */
#include "compiler/statements/Assignment.h"

#include "compiler/scan/Diagnostics.h"

void compile_assignment() {
    not_built_yet("compile_assignment");
}
