#pragma once
// The DIM statement: name, optional bracketed length, AS and the type word that selects the
// declarer; and the SYMBOL statement, which declares constants and aliases.

#include <cstdint>

void compile_dim(std::uint8_t local);
void compile_symbol(std::uint8_t local);
