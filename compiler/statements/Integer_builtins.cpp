/*
 * The four built-ins here pass their own names to not_built_yet. They ignore the destination they
 * are given, so they store no result themselves.
 */
#include "compiler/statements/Integer_builtins.h"

#include "compiler/scan/Diagnostics.h"

void compile_val(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_val");
}

void compile_addressof(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_addressof");
}

void compile_psv_addressof(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_psv_addressof");
}

void compile_sizeof(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_sizeof");
}
