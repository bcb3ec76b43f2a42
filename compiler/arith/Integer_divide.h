#pragma once
// The unsigned integer division members ("DIV__WD__NM__WD" ...): one per kind of dividend,
// divisor and destination.

// Adds the family's rows to the member registry.
void register_integer_divide_members();
