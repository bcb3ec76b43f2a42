/*
 * Defines register_word_array_members with an empty body, so calling it has no effect.
 */
#include "compiler/statements/Array_functions.h"

#include "compiler/statements/Array_element_steps.h"

void register_word_array_members() {}
