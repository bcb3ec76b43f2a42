#pragma once
// Array element loads and stores: the element of the array named by the current item, at the
// index in square brackets at the scan position.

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

// Store a value into the element named by the current operand text.
void store_byte_array_element(Type_code source_type, const std::string& source_text,
                              std::int32_t source_bit);
void store_word_array_element(Type_code source_type, const std::string& source_text,
                              std::int32_t source_bit);
void store_dword_array_element(Type_code source_type, const std::string& source_text,
                               std::int32_t source_bit);
void store_float_array_element(std::uint8_t array_signed, Type_code source_type,
                               const std::string& source_text, std::int32_t source_bit);
