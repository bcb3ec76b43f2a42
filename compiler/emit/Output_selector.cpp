/*
 * Turns a command's output target into one constant load of __OSM, with mode_variable_loaded
 * making repeated calls do nothing until it is cleared.
 */
#include "compiler/emit/Output_selector.h"

#include "compiler/emit/Constant_loads.h"
#include "compiler/symbols/System_variables.h"

#include <string>

std::uint8_t mode_variable_loaded = 0;

namespace {

// The value __OSM takes for the target; 0 when the target loads nothing.
int selector_value(std::uint8_t target) {
    // Target 3 gives 8 and target 14 gives 16384; 16 falls through to 0.
    if (target <= 14) return 1 << target;
    if (target == 15 || (target >= 17 && target <= 19)) return target;
    return 0;
}

} // namespace

void emit_output_mode_load(std::uint8_t target) {
    if (mode_variable_loaded != 0) return;
    declare_system_variable("__OSM");
    const int value = selector_value(target);
    if (value != 0) load_word_constant(std::to_string(value), "__OSM");
    mode_variable_loaded = 1;
}
