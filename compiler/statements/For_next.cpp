/*
 * compile_for_statement passes its own name to not_built_yet and nothing more.
 */
#include "compiler/statements/For_next.h"

#include "compiler/scan/Diagnostics.h"

void compile_for_statement() {
    not_built_yet("compile_for_statement");
}
