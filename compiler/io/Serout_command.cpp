#include "compiler/io/Serout_command.h"

#include "compiler/scan/Diagnostics.h"

void compile_serout() {
    not_built_yet("compile_serout");
}
