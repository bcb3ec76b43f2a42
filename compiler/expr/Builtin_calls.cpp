#include "compiler/expr/Builtin_calls.h"

#include "compiler/scan/Diagnostics.h"

bool compile_builtin_call(const std::string&) {
    not_built_yet("compile_builtin_call");
    return false;
}
