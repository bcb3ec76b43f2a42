#include "compiler/board/Toshiba_commands.h"

#include "compiler/scan/Diagnostics.h"

void compile_toshiba_command() {
    not_built_yet("compile_toshiba_command");
}

void compile_toshiba_udg() {
    not_built_yet("compile_toshiba_udg");
}
