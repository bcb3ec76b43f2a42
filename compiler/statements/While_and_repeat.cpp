/*
 * The WHILE and REPEAT entry points ignore both arguments and pass their name to not_built_yet.
 */
#include "compiler/statements/While_and_repeat.h"

#include "compiler/scan/Diagnostics.h"

void compile_while_statement(std::int32_t, const std::string&) {
    not_built_yet("compile_while_statement");
}

void compile_repeat_statement(std::int32_t, const std::string&) {
    not_built_yet("compile_repeat_statement");
}
