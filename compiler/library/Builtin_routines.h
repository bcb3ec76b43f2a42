#pragma once
// The routines the built-in functions call, each written when the library generator's block
// rule selects it.

// The random generator: advances PP__RND and returns the new state in W0.
void write_rand16_routine();
// The keypad scan: the number of the first key found pressed in W0, 16 for none.
void write_inkey_routine();
