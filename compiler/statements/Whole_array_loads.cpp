/*
 * Entry points for loading whole byte, word, dword and float arrays; all four share one parameter
 * list, leave its values unused and pass their own name to not_built_yet.
 */
#include "compiler/statements/Whole_array_loads.h"

#include "compiler/scan/Diagnostics.h"

void compile_byte_array_load(const std::string&, std::int32_t, std::uint8_t) {
    not_built_yet("compile_byte_array_load");
}

void compile_word_array_load(const std::string&, std::int32_t, std::uint8_t) {
    not_built_yet("compile_word_array_load");
}

void compile_dword_array_load(const std::string&, std::int32_t, std::uint8_t) {
    not_built_yet("compile_dword_array_load");
}

void compile_float_array_load(const std::string&, std::int32_t, std::uint8_t) {
    not_built_yet("compile_float_array_load");
}
