#pragma once
// Moves a value of one type into a variable of another, converting between byte, word, dword,
// bit, float and double, with the sign or complement written at the scan position applied: a
// nested procedure's result into the parameter of the procedure being called.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// The signed flags are 1 for signed; the bit numbers count for bit kinds only. True when a
// cell of the matrix handled the pair (also when a generator it called reported an error),
// false after its own error.
bool convert_move(Type_code src_type, std::uint8_t src_signed, const std::string& src_name,
                  std::int32_t src_bit, Type_code dst_type, std::uint8_t dst_signed,
                  const std::string& dst_name, std::int32_t dst_bit);
