#pragma once
// Declarations of fixed-length strings and of byte, word, dword and float arrays: one symbol
// for the whole, one for every element and one for every further byte of an element, the
// placement modifiers (AT, SHARED, YRAM, DMA, FAR, HEAP) and the array initialiser lists.

#include <cstdint>
#include <string>

// The length read between the brackets (1 after a refused length), or the capacity + 1 of a
// "STRING * n"; the array-alias declarer reads it.
extern std::int32_t declared_array_length;

// The DIM forms: the declarers with no_init 0 and by_ref 0. An array declarer starts with
// scan_pos on the "[" after the name, the string declarer just after the word STRING. False
// when the declaration was refused.
bool dim_string_variable(std::uint8_t local, const std::string& name, const std::string& written);
bool dim_byte_array(std::uint8_t local, const std::string& name, const std::string& written);
bool dim_word_array(std::uint8_t local, const std::string& name, const std::string& written);
bool dim_dword_array(std::uint8_t local, const std::string& name, const std::string& written);
bool dim_float_array(std::uint8_t local, const std::string& name, const std::string& written);
bool dim_double_array(std::uint8_t local, const std::string& name, const std::string& written);

// no_init 1 (procedure parameters) keeps a string from looking for "= value"; the arrays
// ignore it.
bool declare_string_variable(std::uint8_t local, const std::string& name,
                             const std::string& written, std::uint8_t no_init, std::uint8_t by_ref);
bool declare_byte_array(std::uint8_t local, const std::string& name, const std::string& written,
                        std::uint8_t no_init, std::uint8_t by_ref);
bool declare_word_array(std::uint8_t local, const std::string& name, const std::string& written,
                        std::uint8_t no_init, std::uint8_t by_ref);
bool declare_dword_array(std::uint8_t local, const std::string& name, const std::string& written,
                         std::uint8_t no_init, std::uint8_t by_ref);
bool declare_float_array(std::uint8_t local, const std::string& name, const std::string& written,
                         std::uint8_t no_init, std::uint8_t by_ref);
// Always refused.
bool declare_double_array(std::uint8_t local, const std::string& name, const std::string& written,
                          std::uint8_t no_init, std::uint8_t by_ref);

// Once per compile: nothing here restarts per pass.
void reset_array_declarations_state();
