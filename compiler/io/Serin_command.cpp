#include "compiler/io/Serin_command.h"

#include "compiler/scan/Diagnostics.h"

void compile_serin() {
    not_built_yet("compile_serin");
}
