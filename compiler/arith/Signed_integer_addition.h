#pragma once
// The signed integer addition members ("SADD__WD__NM__WD" ...), which an expression with
// a signed variable uses: one per kind of left operand, right operand and destination.

// Adds the family's rows to the member registry.
void register_signed_integer_addition_members();
