#include "compiler/io/Bit_commands.h"

#include "compiler/scan/Diagnostics.h"

void compile_setbit() {
    not_built_yet("compile_setbit");
}

void compile_clearbit() {
    not_built_yet("compile_clearbit");
}

void compile_loadbit() {
    not_built_yet("compile_loadbit");
}

void compile_getbit(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_getbit");
}
