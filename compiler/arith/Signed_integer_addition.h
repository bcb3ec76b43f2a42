#pragma once
// The signed integer addition members ("SADD__WD__NM__WD" ...), which an expression with
// a signed variable uses: one per kind of left operand, right operand and destination.
// Two's-complement sums differ from the unsigned ones only where a byte or word is widened,
// so most members forward to the unsigned family or to a member of this one; those that widen
// run the unsigned family's shapes with sign extension.

#include "compiler/arith/Integer_addition.h"

#include <span>

// The 125 members in the order of the Integer_member_set.
std::span<const Addition_row> signed_integer_addition_rows();

// Adds the family's rows to the member registry.
void register_signed_integer_addition_members();
