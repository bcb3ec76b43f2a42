#include "compiler/board/Stack_commands.h"

#include "compiler/scan/Diagnostics.h"

int compile_push(std::uint8_t) {
    not_built_yet("compile_push");
    return 0;
}

void compile_pop() {
    not_built_yet("compile_pop");
}
