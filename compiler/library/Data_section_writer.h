#pragma once
// The placed variables as assembler text: each RAM variable an absolutely placed bss section
// entry under its name with a debug record, and ".set" lines for everything without storage of
// its own (byte parts, variables placed with AT, aliases, constants and request symbols).

#include <cstdint>
#include <string>

// Writes every data line into library_lines, walking the symbol table once per group.
void write_data_sections();
// The ".global", storage, and debug record lines of one variable reserving size bytes; the
// debug type lines follow the type of the symbol of that name.
void write_variable_definition(const std::string& name, std::int32_t size);
