#include "compiler/statements/Lookup_tables.h"

#include "compiler/scan/Diagnostics.h"

void compile_lookup(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_lookup");
}

void compile_lookupl(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_lookupl");
}
