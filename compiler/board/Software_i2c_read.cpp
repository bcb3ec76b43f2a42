#include "compiler/board/Software_i2c_read.h"

#include "compiler/scan/Diagnostics.h"

void compile_busin() {
    not_built_yet("compile_busin");
}

void compile_i2cin() {
    not_built_yet("compile_i2cin");
}

void compile_busin_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_busin_function");
}
