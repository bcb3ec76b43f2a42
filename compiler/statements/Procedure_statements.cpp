/*
 * Four statement entry points without arguments or results; each passes its own name to
 * not_built_yet.
 */
#include "compiler/statements/Procedure_statements.h"

#include "compiler/scan/Diagnostics.h"

void compile_proc_statement() {
    not_built_yet("compile_proc_statement");
}

void compile_gosub() {
    not_built_yet("compile_gosub");
}

void compile_call() {
    not_built_yet("compile_call");
}

void compile_return() {
    not_built_yet("compile_return");
}
