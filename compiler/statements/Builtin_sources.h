#pragma once
// Built-in functions and commands as the whole value source of a destination.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// Compiles the built-in whose keyword is name, with its arguments, as the value source of the
// destination; true when the keyword is one it handles, false (nothing compiled) otherwise.
bool compile_function_source(const std::string& name, Type_code dest_type,
                             const std::string& dest_name, std::int32_t dest_bit);

// The same with the destination's signedness, which chooses signed conversions of the result;
// the name is still the next item at the scan position.
bool compile_function_assignment(const std::string& name, std::uint8_t dest_signed,
                                 Type_code dest_type, const std::string& dest_name,
                                 std::int32_t dest_bit);
