/*
 * Passes its name to not_built_yet and returns false, reading none of its arguments.
 */
#include "compiler/statements/Macro_calls.h"

#include "compiler/scan/Diagnostics.h"

bool compile_macro_call(std::uint8_t, const std::string&, std::uint8_t, const std::string&,
                        std::int32_t) {
    not_built_yet("compile_macro_call");
    return false;
}
