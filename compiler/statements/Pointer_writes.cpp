/*
 * Passes its name to not_built_yet without reading its argument.
 */
#include "compiler/statements/Pointer_writes.h"

#include "compiler/scan/Diagnostics.h"

void compile_pointer_write(int) {
    not_built_yet("compile_pointer_write");
}
