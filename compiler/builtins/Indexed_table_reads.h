#pragma once
// CREAD8, CREAD16, CREAD32, CREAD64 and CREADF (and their LREAD twins): element Index of a
// table in code memory, Label[Index], read at the width of the keyword into a destination.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// The scan position is after the keyword and is left after the "]". width is 8, 16, 32 or 64
// (the F forms read 32 bits); in_expression is 1 inside an expression and goes to the call of
// a procedure whose result is the index.
// signed_destination is the destination value's sign.
void compile_cread_typed(std::uint8_t in_expression, int width, std::uint8_t signed_destination,
                         Type_code destination_type, const std::string& destination_name,
                         std::int32_t destination_bit);
