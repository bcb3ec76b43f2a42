#include "compiler/statements/Lookdown_searches.h"

#include "compiler/scan/Diagnostics.h"

void compile_lookdown(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_lookdown");
}

void compile_lookdownl(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_lookdownl");
}
