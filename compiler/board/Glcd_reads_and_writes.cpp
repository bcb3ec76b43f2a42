#include "compiler/board/Glcd_reads_and_writes.h"

#include "compiler/scan/Diagnostics.h"

void compile_lcdwrite() {
    not_built_yet("compile_lcdwrite");
}

void compile_pixel(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_pixel");
}

void compile_lcdread(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_lcdread");
}
