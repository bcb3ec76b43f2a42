#pragma once
// The signed integer subtraction members ("SSUB__WD__NM__WD" ...), which an expression
// with a signed variable uses: one per kind of left operand, right operand and destination.

#include <span>

struct Subtraction_row;

// The 125 members in the order of the integer member set.
std::span<const Subtraction_row> signed_integer_subtraction_rows();

// Adds the family's rows to the member registry.
void register_signed_integer_subtraction_members();
