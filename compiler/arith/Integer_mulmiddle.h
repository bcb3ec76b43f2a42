#pragma once
// The multiply-middle members ("MULMID__WD__NM__WD" ...): bits 8 to 23 of the unsigned 32-bit
// product of two 16-bit operands, one member per kind of left operand, right operand and
// destination, 64 in all (no dword kinds). A bit factor needs no multiply: the product is the
// other factor or 0.

#include "compiler/arith/Integer_mulhigh.h"

#include <span>

// The 64 members, in the order of the integer member set.
std::span<const Product_row> integer_mulmiddle_rows();

// Adds the family's rows to the member registry.
void register_integer_mulmiddle_members();
