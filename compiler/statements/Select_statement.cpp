/*
 * Passes its name to not_built_yet, reading neither the line number nor the labels.
 */
#include "compiler/statements/Select_statement.h"

#include "compiler/scan/Diagnostics.h"

void compile_select_statement(std::int32_t, const std::string&, const std::string&,
                              const std::string&) {
    not_built_yet("compile_select_statement");
}
