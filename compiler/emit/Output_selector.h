#pragma once
// The output selector: the system word __OSM, whose bits tell the library's byte sender
// __send__byte_ where a command's characters go.

#include <cstdint>

// 1 once the selector has been loaded in the command being compiled. Every command that uses
// a selector clears it when it starts; the input selector shares it.
extern std::uint8_t mode_variable_loaded;

// Loads __OSM with the value of the command's output target, once per command: target n of
// 0 to 14 selects bit n, targets 15, 17, 18 and 19 (the reserved outputs) load their own
// number, any other target loads nothing. Declares __OSM and marks the selector loaded.
void emit_output_mode_load(std::uint8_t target);
