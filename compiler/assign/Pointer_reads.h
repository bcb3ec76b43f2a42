#pragma once
// Reads through a pointer: PTR8 ... PTR64 from RAM, CPTR8 ... CPTR64 from code memory.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// PTRn(pointer) with its argument in parentheses into the destination; width 8, 16, 32 or 64.
void compile_pointer_read(std::uint8_t window, int width, Type_code dest_type,
                          const std::string& dest_name, std::int32_t dest_bit);
// CPTRn(pointer) alike, read from code memory.
void compile_code_pointer_read(std::uint8_t window, int width, Type_code dest_type,
                               const std::string& dest_name, std::int32_t dest_bit);

// The same reads for a pointer write's source: keep (bit n for Wn) names the registers the
// scratch copy of a variable pointer must leave alone.
void read_ram_pointer(int width, Type_code dest_type, const std::string& dest_name,
                      std::int32_t dest_bit, std::uint16_t keep);
void read_code_pointer(int width, Type_code dest_type, const std::string& dest_name,
                       std::int32_t dest_bit, std::uint16_t keep);
