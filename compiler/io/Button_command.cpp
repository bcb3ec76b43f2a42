#include "compiler/io/Button_command.h"

#include "compiler/scan/Diagnostics.h"

void compile_button() {
    not_built_yet("compile_button");
}
