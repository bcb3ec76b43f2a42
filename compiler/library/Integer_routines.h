#pragma once
// The integer run-time routines of the library: 32-bit division, digits, bit reversal,
// absolute values, decode and encode, maximum and minimum, square roots; and the unsigned
// comparison test that maximum and minimum call. Each writes its block's text when the
// library generator's block rule selects it.

// W1:W0 divided by W3:W2: quotient in W1:W0, remainder in W5:W4; a divisor of 0 gives all
// ones and the dividend as remainder.
void write_unsigned_divide32_routine();
