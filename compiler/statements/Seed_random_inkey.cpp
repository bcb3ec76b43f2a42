/*
 * The three entry points pass their names to not_built_yet; random and inkey take a destination
 * but don't read it.
 */
#include "compiler/statements/Seed_random_inkey.h"

#include "compiler/scan/Diagnostics.h"

void compile_seed() {
    not_built_yet("compile_seed");
}

void compile_random(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_random");
}

void compile_inkey(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_inkey");
}
