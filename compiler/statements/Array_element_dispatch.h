#pragma once
// Array element loads and stores: the element of the array named by the current item, at the
// index in square brackets at the scan position.

#include "compiler/statements/Array_functions.h"
#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// Read "[index]" from scan_pos (for the array named in item_text), leave scan_pos after the
// "]" and load the element into the destination; current_symbol_type is given back as found.
void load_byte_array_element(Type_code dest_type, const std::string& dest_name,
                             std::int32_t dest_bit);
void load_word_array_element(Type_code dest_type, const std::string& dest_name,
                             std::int32_t dest_bit);
void load_dword_array_element(Type_code dest_type, const std::string& dest_name,
                              std::int32_t dest_bit);
void load_float_array_element(std::uint8_t array_signed, Type_code dest_type,
                              const std::string& dest_name, std::int32_t dest_bit);

// The same by the array's type (byte, word, dword or float array); array_signed goes to the
// float load.
void load_array_element(Type_code array, Type_code dest_type, const std::string& dest_name,
                        std::uint8_t array_signed);

// Store a value into the element named by the current operand text.
void store_byte_array_element(Type_code source_type, const std::string& source_text,
                              std::int32_t source_bit);
void store_word_array_element(Type_code source_type, const std::string& source_text,
                              std::int32_t source_bit);
void store_dword_array_element(Type_code source_type, const std::string& source_text,
                               std::int32_t source_bit);
void store_float_array_element(std::uint8_t array_signed, Type_code source_type,
                               const std::string& source_text, std::int32_t source_bit);

// Stores the single source operand in Current_symbol (with the sign prefix '-', '~' or '\0')
// into the element that array_index_operand addresses; false after a refusal. No statement-end
// check.
bool assign_byte_array_element(const std::string& array, std::uint8_t dest_signed, char prefix);
bool assign_word_array_element(const std::string& array, std::uint8_t dest_signed, char prefix);
bool assign_dword_array_element(const std::string& array, std::uint8_t dest_signed, char prefix);
bool assign_float_array_element(const std::string& array, std::uint8_t dest_signed,
                                std::uint8_t source_signed, char prefix);
