#pragma once
// The output selector __OSM: which device the library's byte sender __send__byte_ hands each
// character to. An output command loads it once, before its first item that needs it.

#include <cstdint>

// Loads __OSM with the selector of the output target, unless this command already loaded it.
void emit_output_mode_load(std::uint8_t target);
// 1 once __OSM has been loaded in the current command; each command clears it at its start.
extern std::uint8_t mode_variable_loaded;
