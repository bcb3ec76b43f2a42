#pragma once
// The letter-case restoration of asm_lines, run after the optimiser at every level.

// Gives every word of the program text the letter case of its declared name. The result is not used.
int restore_name_case();
