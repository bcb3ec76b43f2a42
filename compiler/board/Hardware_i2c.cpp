#include "compiler/board/Hardware_i2c.h"

#include "compiler/scan/Diagnostics.h"

void compile_hbusin() {
    not_built_yet("compile_hbusin");
}

void compile_hbusout() {
    not_built_yet("compile_hbusout");
}

void compile_hbusin_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_hbusin_function");
}
