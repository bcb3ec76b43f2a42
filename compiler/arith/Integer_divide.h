#pragma once
// The unsigned integer division members ("DIV__WD__NM__WD" ...): one per kind of dividend,
// divisor and destination. Those with a dword operand or destination are in
// Integer_divide_dword.cpp.

// Adds the family's rows to the member registry.
void register_integer_divide_members();
void register_integer_divide_dword_members();

// W1:W0 divided by W3:W2 by the library routine: requests it and writes its call.
void emit_unsigned_divide32_call();
