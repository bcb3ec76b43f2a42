/*
 * Provides the string function entry points, each passing its own name to not_built_yet and
 * reading none of its arguments. The left, right and mid functions also return false, which their
 * callers take as an argument error; the others return nothing.
 */
#include "compiler/statements/String_function_calls.h"

#include "compiler/scan/Diagnostics.h"

bool compile_left_string(bool) {
    not_built_yet("compile_left_string");
    return false;
}

bool compile_right_string(bool) {
    not_built_yet("compile_right_string");
    return false;
}

bool compile_mid_string(bool) {
    not_built_yet("compile_mid_string");
    return false;
}

void compile_len_function(std::uint8_t, Type_code, const std::string&, std::int32_t) {
    not_built_yet("compile_len_function");
}

void compile_toupper(const std::string&) {
    not_built_yet("compile_toupper");
}

void compile_tolower(const std::string&) {
    not_built_yet("compile_tolower");
}

void compile_ltrim() {
    not_built_yet("compile_ltrim");
}

void compile_rtrim() {
    not_built_yet("compile_rtrim");
}

void compile_trim() {
    not_built_yet("compile_trim");
}
