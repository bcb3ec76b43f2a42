/*
 * compile_if_statement passes its own name to not_built_yet and reads none of its parameters.
 */
#include "compiler/statements/If_statement.h"

#include "compiler/scan/Diagnostics.h"

void compile_if_statement(std::int32_t, const std::string&, const std::string&,
                          const std::string&) {
    not_built_yet("compile_if_statement");
}
