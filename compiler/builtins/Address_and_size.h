#pragma once
// The address and size built-ins: ADDRESSOF (and VARPTR), PSV_ADDRESSOF and SIZEOF. Their
// values are known when the program is compiled, so each becomes a constant load, or a label
// load for a code-memory operand, into the destination.

#include <cstdint>
#include <optional>
#include <string>

// ADDRESSOF and VARPTR: the RAM address of a variable, or the code-memory address of a label,
// code table or quoted text (made a string constant), by the destination's type.
void compile_addressof(std::uint8_t destination_type, const std::string& destination_name,
                       std::int32_t destination_bit);
// PSV_ADDRESSOF: the PSV form (page register and window offset) of a code-memory address; the
// destination bit is not used.
void compile_psv_addressof(std::uint8_t destination_type, const std::string& destination_name,
                           std::int32_t destination_bit);
// SIZEOF item: the item's size, loaded as a constant.
void compile_sizeof(std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit);

// The size SIZEOF gives an operand of the type, aux value (element count, string length) and
// text: a quoted text its length (quoted), an array its element count, a String its declared
// length, a scalar its width in bytes (a bit 1), an integer constant the bytes its value
// needs, a label (named label) its table's entry count. None for any other type.
std::optional<std::int32_t> operand_size(std::uint8_t type, std::int32_t aux,
                                         const std::string& text, std::uint32_t quoted,
                                         const std::string& label);
