#include "compiler/arith/Integer_subtraction.h"

void register_integer_subtraction_members() {}
