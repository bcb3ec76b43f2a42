#include "compiler/board/Shift_commands.h"

#include "compiler/scan/Diagnostics.h"

void compile_shiftin() {
    not_built_yet("compile_shiftin");
}

void compile_shiftout() {
    not_built_yet("compile_shiftout");
}

void compile_shiftin_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_shiftin_function");
}
