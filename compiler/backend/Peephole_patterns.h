#pragma once
// An optimiser pass over asm_lines.

// Folds the move patterns the generators leave behind. The result is not used.
int optimise_move_patterns();
