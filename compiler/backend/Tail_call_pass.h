#pragma once
// An optimiser pass over asm_lines.

// Calls followed by a return become gotos. The result is not used.
int optimise_tail_calls();
