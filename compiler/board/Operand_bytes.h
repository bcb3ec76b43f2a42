#pragma once
// The bytes of an item as the display commands write them, lowest first: each byte in W0 for a
// routine that sends it and keeps W1 and the element register pair (an element of two or four
// bytes waits there while its bytes go), and W0 too unless every constant byte is loaded.

#include "compiler/symbols/Value_record.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The bytes an integer constant is written as: one up to 255, two up to 65535, else four.
std::vector<std::uint8_t> constant_item_bytes(std::uint32_t value);
// The bytes of a constant written with a sign before it ('-' negates, '~' complements; any
// other sign char leaves the value): a result from -128 up is one byte ("-1" is $FF), from
// -32768 up two, else four; a value that stays positive as constant_item_bytes.
std::vector<std::uint8_t> signed_constant_item_bytes(std::uint32_t value, char sign);

// How a constant's bytes reach W0: the shortest load, a byte equal to the one before it sent
// without a second load (for a routine that keeps W0); or "Mov.b #<byte>,W0" before every byte.
enum class Constant_loads { shortest, each_byte };

// Each byte loaded into W0 and sent.
void send_byte_values(const std::vector<std::uint8_t>& bytes, const std::function<void()>& send,
                      Constant_loads loads = Constant_loads::shortest);

// The bytes of the operand just resolved (a constant, a byte, word, dword, float, 64-bit,
// double or bit variable, or the element of an array at the scan position) into operand, each
// into W0 and sent. A word, dword or float element is loaded into element_register ("WREG0" or
// "WREG2") and, for four bytes, the register after it. False, with nothing written, for a kind that
// has no bytes here (a String, a quoted text, a label, a whole array, a procedure or port name).
bool send_operand_bytes(const Value_record& operand, const std::function<void()>& send,
                        const std::string& element_register = "WREG0",
                        Constant_loads loads = Constant_loads::shortest);

// A single operand with a sign before it ('-' or '~') at the scan position: a constant is
// negated or complemented and sent as signed_constant_item_bytes gives; anything else is worked
// out as an expression of expression_type into W0 and sent as one byte. False, with the scan
// position kept, when there is no sign; true otherwise, also after an error (line_has_error).
bool send_signed_operand(const std::function<void()>& send, Type_code expression_type,
                         Constant_loads loads = Constant_loads::shortest);

// STR name[\count] at the scan position (on the word STR): the first count elements of a byte
// array, or the characters of a String (its declared characters without a count), each in W0
// to routine, which must keep W1 and W3. False after an error.
bool send_str_item(const std::string& routine);

// label\count, the scan position after the label: the table's code-memory address into W2
// (W2:W3 with ACCESS_UPPER_64K), the count into W0 from a byte, word or dword variable or a
// constant, and the library's writer called. False after an error.
bool send_code_table(const std::string& label, const std::string& writer);

// The words of the text output modifiers that the display lists refuse.
bool is_refused_list_modifier(std::string_view word);
