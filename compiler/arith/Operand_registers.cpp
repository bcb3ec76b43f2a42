/*
 * Turns an operand's text into a mask of the W registers it uses, bit n for Wn, by address or, at
 * address -1, by the register names in the text.
 */
#include "compiler/arith/Operand_registers.h"

#include "compiler/symbols/Operand_resolution.h"

#include <cstdint>

// A pair at address 4 gives bits 2 and 3; W15 has no successor to add.
unsigned operand_registers(const std::string& text, bool pair) {
    const std::int32_t address = get_operand_address(text);
    if (address >= 0 && address <= 31) {
        const unsigned n = static_cast<unsigned>(address) / 2;
        return (1u << n) | (pair && n < 15 ? 1u << (n + 1) : 0u);
    }
    if (address != -1) return 0;
    return pointer_registers(text);
}

unsigned pointer_registers(const std::string& text) {
    unsigned registers = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] != 'W' && text[i] != 'w') || text[i + 1] < '0' || text[i + 1] > '9') continue;
        unsigned n = 0;
        std::size_t j = i + 1;
        // Stopping at 16 keeps long digit runs from overflowing; such numbers are dropped.
        for (; j < text.size() && text[j] >= '0' && text[j] <= '9' && n < 16; ++j)
            n = n * 10 + static_cast<unsigned>(text[j] - '0');
        if (n < 16) registers |= 1u << n;
        i = j - 1;
    }
    return registers;
}
