#include "compiler/io/One_wire.h"

#include "compiler/scan/Diagnostics.h"

void compile_oread() {
    not_built_yet("compile_oread");
}

void compile_owrite() {
    not_built_yet("compile_owrite");
}

void compile_oread_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_oread_function");
}
