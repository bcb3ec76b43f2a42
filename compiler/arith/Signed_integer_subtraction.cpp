#include "compiler/arith/Signed_integer_subtraction.h"

void register_signed_integer_subtraction_members() {}
