/*
 * Both functions pass their own names to not_built_yet and return false, the value their
 * declarations give for a keyword not handled.
 */
#include "compiler/statements/Builtin_sources.h"

#include "compiler/scan/Diagnostics.h"

bool compile_function_source(const std::string&, Type_code, const std::string&, std::int32_t) {
    not_built_yet("compile_function_source");
    return false;
}

bool compile_function_assignment(const std::string&, std::uint8_t, Type_code, const std::string&,
                                 std::int32_t) {
    not_built_yet("compile_function_assignment");
    return false;
}
