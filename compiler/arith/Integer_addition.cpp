#include "compiler/arith/Integer_addition.h"

void register_integer_addition_members() {}
