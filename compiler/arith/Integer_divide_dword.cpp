#include "compiler/arith/Integer_divide.h"

void register_integer_divide_dword_members() {}
