/*
 * Passes its name to not_built_yet and returns false, leaving both arguments unread.
 */
#include "compiler/statements/String_assignment.h"

#include "compiler/scan/Diagnostics.h"

bool compile_string_assignment(const std::string&, std::int32_t) {
    not_built_yet("compile_string_assignment");
    return false;
}
