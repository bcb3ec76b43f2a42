/*
 * compile_lcdwrite passes its own name to not_built_yet and nothing more.
 */
#include "compiler/statements/Glcd_reads_and_writes.h"

#include "compiler/scan/Diagnostics.h"

void compile_lcdwrite() {
    not_built_yet("compile_lcdwrite");
}
