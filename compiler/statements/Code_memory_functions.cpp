/*
 * compile_cread_typed passes its own name to not_built_yet and reads no argument.
 */
#include "compiler/statements/Code_memory_functions.h"

#include "compiler/scan/Diagnostics.h"

void compile_cread_typed(std::uint8_t, int, Type_code, const std::string&, std::int32_t) {
    not_built_yet("compile_cread_typed");
}
