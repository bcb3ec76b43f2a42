#pragma once
// The unsigned integer division members ("DIV__WD__NM__WD" ...): one per kind of dividend,
// divisor and destination. Those with a dword operand or destination are in
// Integer_divide_dword.cpp.

#include <cstddef>
#include <string>
#include <string_view>

// Adds the family's rows to the member registry.
void register_integer_divide_members();
void register_integer_divide_dword_members();

// The rows of the byte, word, bit and constant members, in table order.
std::size_t integer_divide_member_count();
std::string_view integer_divide_member_name(std::size_t index); // empty past the end

// The hardware's 16-by-16 unsigned divide of the dividend register by the divisor register
// ("W0", "W2"): the quotient in W0, the remainder in W1.
void emit_divide16(const std::string& dividend, const std::string& divisor);
// The same, skipped when the divisor register is 0: W0 then keeps the dividend.
void emit_guarded_divide16(const std::string& dividend, const std::string& divisor);

// W1:W0 divided by W3:W2 by the library routine: requests it and writes its call.
void emit_unsigned_divide32_call();
