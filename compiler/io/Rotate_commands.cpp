#include "compiler/io/Bit_commands.h"

#include "compiler/scan/Diagnostics.h"

void compile_rotate(std::uint8_t) {
    not_built_yet("compile_rotate");
}
