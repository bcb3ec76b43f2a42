#include "compiler/statements/String_functions.h"

std::int32_t string_constant_counter = 1;

void reset_string_functions_pass_state() {
    string_constant_counter = 1;
}
