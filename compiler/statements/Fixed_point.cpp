/*
 * compile_to_fix8_8 passes its own name to not_built_yet and ignores the destination.
 */
#include "compiler/statements/Fixed_point.h"

#include "compiler/scan/Diagnostics.h"

void compile_to_fix8_8(const std::string&) {
    not_built_yet("compile_to_fix8_8");
}
