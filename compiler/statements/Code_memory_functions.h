#pragma once
// Reads of data tables in code memory: CREAD and LREAD, and their forms of a fixed width.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// CREAD8, CREAD16, CREAD32 (and the LREAD forms): a read of a fixed width (8, 16 or 32).
void compile_cread_typed(std::uint8_t in_expression, int width, Type_code destination_type,
                         const std::string& destination_name, std::int32_t destination_bit);
