#pragma once
// The bytes of an item as the display commands write them, lowest first: each byte in W0 for a
// routine that sends it and keeps W0 and W1 (an element of four bytes waits in its register
// pair while its bytes go).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The bytes an integer constant is written as: one up to 255, two up to 65535, else four.
std::vector<std::uint8_t> constant_item_bytes(std::uint32_t value);
// The bytes of a constant written with a sign before it ('-' negates, '~' complements; any
// other sign char leaves the value): a result from -128 up is one byte ("-1" is $FF), from
// -32768 up two, else four; a value that stays positive as constant_item_bytes.
std::vector<std::uint8_t> signed_constant_item_bytes(std::uint32_t value, char sign);

// Each byte loaded into W0 and sent; a byte equal to the one before it is sent without a
// second load.
void send_byte_values(const std::vector<std::uint8_t>& bytes, const std::function<void()>& send);

// The bytes of the operand just resolved (a constant, a byte, word, dword, float, 64-bit,
// double or bit variable, or the element of an array at the scan position), each into W0 and
// sent. A word, dword or float element is loaded into element_register ("WREG0" or "WREG2")
// and, for four bytes, the register after it. False, with nothing written, for a kind that has
// no bytes here (a String, a quoted text, a label, a whole array, a procedure or port name).
bool send_operand_bytes(const std::function<void()>& send,
                        const std::string& element_register = "WREG0");
