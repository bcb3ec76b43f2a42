/*
 * Both functions pass their own names to not_built_yet and nothing more.
 */
#include "compiler/statements/Inc_and_dec.h"

#include "compiler/scan/Diagnostics.h"

void compile_increment() {
    not_built_yet("compile_increment");
}

void compile_decrement() {
    not_built_yet("compile_decrement");
}
