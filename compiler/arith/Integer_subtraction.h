#pragma once
// The unsigned integer subtraction members ("SUB__WD__NM__WD" ...): one per kind of left
// operand, right operand and destination, left minus right.

// Adds the family's rows to the member registry.
void register_integer_subtraction_members();
