#include "compiler/shell/Statement_dispatch.h"

#include "compiler/scan/Diagnostics.h"

void compile_statement(const std::string&, const std::string&) {
    not_built_yet("compile_statement");
}
