/*
 * Defines the signed addition registration function with an empty body; calling it changes no
 * state.
 */
#include "compiler/arith/Signed_integer_addition.h"

void register_signed_integer_addition_members() {}
