#pragma once
// An optimiser pass over asm_lines.

#include "compiler/core/Output_primitives.h"

// Folds the word-move patterns the generators leave in the program code: a reload of a value
// just stored becomes a move from the register that was stored, where that register provably
// still holds it; every store stays. Also drops a return directly after a return. 1, with
// asm_lines lower-cased throughout, or 0 with asm_lines unchanged when the text has no program
// start or ends inside a pattern. A text handed over as lowered has its kept lines kept as
// they stand.
int optimise_move_patterns(Text_case text = Text_case::as_given);
