#pragma once
// The statement array[index] = [-|~]operand with one operand on the right: a constant, a
// variable, a label, a procedure result or an element of another array, stored into an
// element of a byte, word, dword or float array.

#include <cstdint>
#include <string>

// Stores the single source operand in Current_symbol (with the sign prefix '-', '~' or '\0')
// into the element that array_index_operand addresses (an expression index already compiled
// into W13); false after a refusal. No statement-end check.
bool assign_byte_array_element(const std::string& array, std::uint8_t dest_signed, char prefix);
bool assign_word_array_element(const std::string& array, std::uint8_t dest_signed, char prefix);
bool assign_dword_array_element(const std::string& array, std::uint8_t dest_signed, char prefix);
bool assign_float_array_element(const std::string& array, std::uint8_t dest_signed,
                                std::uint8_t source_signed, char prefix);
