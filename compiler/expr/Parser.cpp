#include "compiler/expr/Parser.h"

#include "compiler/scan/Diagnostics.h"

int compile_expression(Type_code, const std::string&, std::uint8_t) {
    not_built_yet("compile_expression");
    return 0;
}
