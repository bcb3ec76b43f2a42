#pragma once
// The flag tables of the instruction tests, over the assembler-program fixture.

#include "support/Asm_program.h"

#include <cstdint>
#include <string>
#include <vector>

// One instruction over inputs in W1 and W2 (W3 holding 0x5A5A before), its W3 and flags after.
struct Flag_case {
    const char* instruction;
    std::uint16_t w1;
    std::uint16_t w2;
    const char* flags_in; // as for flags()
    std::uint16_t w3;
    const char* flags_out; // as flag_text() gives them
};
void check_cases(const std::vector<Flag_case>& cases);

// The 16 bits of SR from flag letters: "C", "Z", "OV", "N", "DC" separated by blanks.
std::uint16_t flags(const std::string& letters);
// The flags of SR as such letters, in the order C Z OV N DC ("-" when none).
std::string flag_text(std::uint16_t sr);
