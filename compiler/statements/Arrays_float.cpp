/*
 * Defines register_float_array_members with an empty body, so calling it has no effect.
 */
#include "compiler/statements/Arrays_float.h"

#include "compiler/statements/Array_element_steps.h"

void register_float_array_members() {}
