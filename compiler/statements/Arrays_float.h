#pragma once
// The element members of float arrays, called by their given names through the member
// registry (argument convention in Array_element_steps.h).

void register_float_array_members();
