#pragma once
// Reads of data tables in code memory: CREAD and LREAD, and their forms of a fixed width.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// CREAD address (a word) and LREAD address (a byte into a byte destination).
void compile_cread(std::uint8_t in_expression, std::uint8_t destination_type,
                   const std::string& destination_name, std::int32_t destination_bit);
