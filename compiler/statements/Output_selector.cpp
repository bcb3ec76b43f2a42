/*
 * Defines the loaded flag, initially 0; emit_output_mode_load only passes its name to
 * not_built_yet.
 */
#include "compiler/statements/Output_selector.h"

#include "compiler/scan/Diagnostics.h"

std::uint8_t mode_variable_loaded = 0;

void emit_output_mode_load(std::uint8_t) {
    not_built_yet("emit_output_mode_load");
}
