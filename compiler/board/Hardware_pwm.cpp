#include "compiler/board/Hardware_pwm.h"

#include "compiler/scan/Diagnostics.h"

void compile_hpwm() {
    not_built_yet("compile_hpwm");
}
