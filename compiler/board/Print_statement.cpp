#include "compiler/board/Print_statement.h"

#include "compiler/scan/Diagnostics.h"

void compile_print() {
    not_built_yet("compile_print");
}
