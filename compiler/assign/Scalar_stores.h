#pragma once
// The stores of a single operand (with an optional "-" or "~") into a scalar variable, one per
// destination type: each picks, by the source's type and the prefix, the mover, converter,
// constant loader, negation, complement or array element load that writes the destination.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// prefix: '-', '~' or '\0'; dest_bit counts for a bit destination only; dest_signed is handed
// on to the float array element load; source_signed is the source value's sign, which widens
// and converts it; source_aux is the bit number of a bit source.
void assign_to_byte(char prefix, const std::string& dest, std::uint8_t dest_bit,
                    std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                    bool source_signed, std::int32_t source_aux);
void assign_to_word(char prefix, const std::string& dest, std::uint8_t dest_bit,
                    std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                    bool source_signed, std::int32_t source_aux);
void assign_to_dword(char prefix, const std::string& dest, std::uint8_t dest_bit,
                     std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                     bool source_signed, std::int32_t source_aux);
void assign_to_qword(char prefix, const std::string& dest, std::uint8_t dest_bit,
                     std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                     bool source_signed, std::int32_t source_aux);
void assign_to_float(char prefix, const std::string& dest, std::uint8_t dest_bit,
                     std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                     bool source_signed, std::int32_t source_aux);
void assign_to_double(char prefix, const std::string& dest, std::uint8_t dest_bit,
                      std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                      bool source_signed, std::int32_t source_aux);
void assign_to_bit(char prefix, const std::string& dest, std::uint8_t dest_bit,
                   std::uint8_t dest_signed, const std::string& source, Type_code source_type,
                   bool source_signed, std::int32_t source_aux);
