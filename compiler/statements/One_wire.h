#pragma once
// The 1-wire commands OREAD and OWRITE.

// OREAD pin, mode, [item, ...].
void compile_oread();
// OWRITE pin, mode, [item, ...].
void compile_owrite();
