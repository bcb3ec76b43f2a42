#pragma once
// The integer built-in functions: VAL, ABS, NCD, DCD, ISQR, ISIN, ICOS, DIG and the address
// functions. The function-form flag 1 means that the call stands inside an expression.

#include <cstdint>
#include <string>

// VAL(string, modifier): the number a string holds, in the radix of the modifier.
void compile_val(std::uint8_t in_expression, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit);
// ADDRESSOF and VARPTR: the address of a variable or label.
void compile_addressof(std::uint8_t destination_type, const std::string& destination_name,
                       std::int32_t destination_bit);
// PSV_ADDRESSOF: a code-memory address; the destination bit is not used.
void compile_psv_addressof(std::uint8_t destination_type, const std::string& destination_name,
                           std::int32_t destination_bit);
// SIZEOF item: the item's size, loaded as a constant.
void compile_sizeof(std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);
