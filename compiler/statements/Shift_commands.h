#pragma once
// The synchronous shift commands SHIN and SHOUT.

// SHIN (and SHIFTIN) data pin, clock pin, mode, [variable, ...].
void compile_shiftin();
// SHOUT (and SHIFTOUT) data pin, clock pin, mode, [value, ...].
void compile_shiftout();
