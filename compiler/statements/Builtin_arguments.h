#pragma once
// What the integer built-in functions share: the store of their result into the destination
// the caller names, by the destination's type.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// How the result stands in the registers: a word in W0, a signed byte in W0 (ISIN, ICOS), or a
// dword in W0:W1.
enum class Builtin_result { word, signed_byte, dword };

// Stores the result from source (W0, or W2 for VAL) into the destination. The array kinds take
// the store of their element; any other type is refused naming the destination, so no
// destination is left unwritten without a message.
void store_builtin_result(Builtin_result result, std::uint8_t destination_type,
                          const std::string& destination_name, std::int32_t destination_bit,
                          const std::string& source = "WREG0");

// The element type an array destination is stored as; other types as they are.
std::uint8_t element_store_type(std::uint8_t destination_type);
