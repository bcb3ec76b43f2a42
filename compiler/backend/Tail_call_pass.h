#pragma once
// An optimiser pass over asm_lines.

// Calls followed by a return become gotos, and a return directly followed by another return
// becomes one; the user's inline assembler blocks are left as written. 1, with asm_lines
// lower-cased throughout (the driver tells the passes after it so), or 0 with asm_lines
// unchanged when the text ends inside a block or on a call or return.
int optimise_tail_calls();
