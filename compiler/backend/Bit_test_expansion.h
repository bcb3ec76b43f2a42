#pragma once
// An optimiser pass over asm_lines.

// Replaces every bit-test marker line by the bit test and jump it describes. The result is not used.
int expand_bit_test_gotos();
