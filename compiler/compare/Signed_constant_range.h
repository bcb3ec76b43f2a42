#pragma once
// A byte or word compared with a constant outside the variable's signed range (-128 to 127,
// -32768 to 32767): the relation then has one outcome for every value the variable holds, so
// it is settled while compiling and the warning says which.

#include "compiler/compare/Branch_compare.h"

#include <cstdint>
#include <string>

// "left <op> right" with the constant c on the left (constant_left) or the right of a
// variable of `width` bits (8 or 16). When c lies outside the signed range: reports
// "Comparison will always be true because of variable type overload" and writes
// "Goto <label>", or reports "... false ..." and writes nothing, and returns true. Inside the
// range it writes and reports nothing and returns false.
bool settle_outside_signed_range(Compare_operator op, bool constant_left, std::int32_t c, int width,
                                 const std::string& label);
