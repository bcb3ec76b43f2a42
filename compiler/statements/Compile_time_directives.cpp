#include "compiler/statements/Compile_time_directives.h"

std::int32_t ifsym_depth = 0;

void reset_compile_time_directives_state() {
    ifsym_depth = 0;
}
