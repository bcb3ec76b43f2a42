#pragma once
// An optimiser pass over asm_lines.

// Folds the word-move patterns the generators leave in the program code: a reload of a value
// just stored becomes a move from the register that was stored, where that register provably
// still holds it; every store stays. Also drops a return directly after a return. 1, or 0 with
// asm_lines unchanged when the text has no program start or ends inside a pattern. The result
// is not used.
int optimise_move_patterns();
