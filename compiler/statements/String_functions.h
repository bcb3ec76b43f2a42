#pragma once
// String constants in program memory and the string functions.

#include <cstdint>

// The number of the next program-memory data label ("str__lb<n>", "arr__lb<n>"); 1 at every
// pass start, so that every pass numbers the labels alike.
extern std::int32_t string_constant_counter;

void reset_string_functions_pass_state();
