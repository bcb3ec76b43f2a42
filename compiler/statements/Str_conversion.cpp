/*
 * Both entry points pass their own names to not_built_yet.
 */
#include "compiler/statements/Str_conversion.h"

#include "compiler/scan/Diagnostics.h"

void compile_str() {
    not_built_yet("compile_str");
}

void compile_strn() {
    not_built_yet("compile_strn");
}
