#include "compiler/board/Software_i2c_write.h"

#include "compiler/scan/Diagnostics.h"

void compile_busout() {
    not_built_yet("compile_busout");
}

void compile_i2cout() {
    not_built_yet("compile_i2cout");
}
