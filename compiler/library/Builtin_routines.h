#pragma once
// The routines of the built-in functions that have no family of their own: each writes its
// block's text when the library generator's block rule selects it.

// The random generator: advances PP__RND and returns the new state in W0.
void write_rand16_routine();
// The keypad scan: the number of the first key found pressed in W0, 16 for none.
void write_inkey_routine();

// ICOS: a quarter turn added to the angle, then on into the sine.
void write_icos8_routine();
// ISIN: the sine of W0's low byte from a quarter-wave table, -127 to 127 in W0.
void write_isin8_routine();
