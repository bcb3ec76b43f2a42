#pragma once
// CREAD and LREAD: a read of code memory at an address the program computes (a constant, a
// variable, an element, a label, a procedure's result or an expression). The address is formed
// in W0 (its page in TBLPAG under DECLARE ACCESS_UPPER_64K) and read with the table-read
// instructions; how many words are read follows the destination's type.

#include <cstdint>
#include <string>

// in_expression is 1 inside an expression, where a procedure's result cannot be the address.
void compile_cread(std::uint8_t in_expression, std::uint8_t destination_type,
                   const std::string& destination_name, std::int32_t destination_bit);
