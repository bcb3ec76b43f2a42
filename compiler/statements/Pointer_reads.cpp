/*
 * Both pointer read entry points share one parameter list, read none of it and pass their names to
 * not_built_yet.
 */
#include "compiler/statements/Pointer_reads.h"

#include "compiler/scan/Diagnostics.h"

void compile_pointer_read(std::uint8_t, int, Type_code, const std::string&, std::int32_t) {
    not_built_yet("compile_pointer_read");
}

void compile_code_pointer_read(std::uint8_t, int, Type_code, const std::string&, std::int32_t) {
    not_built_yet("compile_code_pointer_read");
}
