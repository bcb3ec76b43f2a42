#pragma once
// The signed members' float compares of a byte, word or dword with a float (and of a bit or
// constant, which read the same as in the unsigned members): the integer is converted as a
// two's complement number whatever its declaration ("__s08_Float32_", "__s16_Float32_",
// "___floatsisf"), then the row's operator calls its entry of the float comparison routine
// (GE "___ltsf2", GT "___lesf2", EQ and NE "___nesf2") and the row's condition branches.

#include "compiler/compare/Branch_compare.h"

// The value on the left: the float into W2:W3 first, then the value into W0:W1.
void signed_value_against_float(const Branch_compare_row& row, const Member_arguments& a);
// The float on the left: the value into W2:W3 first, then the float into W0:W1.
void float_against_signed_value(const Branch_compare_row& row, const Member_arguments& a);
