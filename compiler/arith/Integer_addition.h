#pragma once
// The unsigned integer addition members ("ADD__BT__NM__WD" ...): one per kind of left
// operand, right operand and destination.

// Adds the family's rows to the member registry.
void register_integer_addition_members();
