#pragma once
// SWAP, SET and CLEAR.

void compile_swap();
void compile_set();
void compile_clear();
