#pragma once
// The statement array[index] = [-|~]operand with one operand on the right: a constant, a
// variable, a label, a procedure result or an element of another array, stored into an
// element of a byte, word, dword or float array.

#include <cstdint>
#include <string>

struct Value_record;

// Stores the single source operand, its value as resolved (with the sign prefix '-', '~' or
// '\0'), into the element that array_index_operand addresses (an expression index already
// compiled into W13); false after a refusal. No statement-end check.
bool assign_byte_array_element(const std::string& array, std::uint8_t dest_signed,
                               const Value_record& source, char prefix);
bool assign_word_array_element(const std::string& array, std::uint8_t dest_signed,
                               const Value_record& source, char prefix);
bool assign_dword_array_element(const std::string& array, std::uint8_t dest_signed,
                                const Value_record& source, char prefix);
bool assign_float_array_element(const std::string& array, std::uint8_t dest_signed,
                                const Value_record& source, char prefix);
