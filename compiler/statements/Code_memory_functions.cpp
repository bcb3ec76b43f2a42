#include "compiler/statements/Code_memory_functions.h"

#include "compiler/scan/Diagnostics.h"

void compile_cread(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_cread");
}
