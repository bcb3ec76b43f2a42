#pragma once
// The integer run-time routines of the library: 32-bit division, digits, bit reversal,
// absolute values, decode and encode, maximum and minimum, square roots; and the unsigned
// comparison test that maximum and minimum call. Each writes its block's text when the
// library generator's block rule selects it, and requests the later blocks its text calls.

// W1:W0 divided by W3:W2: quotient in W1:W0, remainder in W5:W4; a divisor of 0 gives all
// ones and the dividend as remainder.
void write_unsigned_divide32_routine();
// The same for signed values: the quotient signed, the remainder that of the magnitudes; W3:W2
// becomes the divisor's magnitude.
void write_signed_divide32_routine();
// The same with an unsigned dividend and a signed divisor, and with a signed dividend and an
// unsigned divisor: the quotient signed, the remainder that of the magnitudes; the signed
// operand's pair becomes its magnitude.
void write_unsigned_signed_divide32_routine();
void write_signed_unsigned_divide32_routine();

// Decimal digit number W0 (low byte, 0 = ones) of W1, or of W2:W1, into W0.
void write_dig16_routine();
void write_dig32_routine();

// The lowest count - 1 bits of W1 (W2:W1) reversed into W0 (W1:W0); the count is W0's low byte,
// and a count of 0 gives 0 as a count of 1 does.
void write_revbits32_routine();
void write_revbits16_routine();

// The magnitude of W1:W0, of W0's low byte and of W0, in place. The byte form runs into the
// word form, which the table places directly after it.
void write_abs32_routine();
void write_abs8_routine();
void write_abs16_routine();

// 1 shifted left by W0 into W0, or into W1:W0 (0 for 32 and more).
void write_dcd16_routine();
void write_dcd32_routine();
// 1 + the number of W0's highest set bit into W0's low byte, 0 for 0.
void write_ncd16_routine();

// The larger or smaller of the unsigned words W1 and W2 into W0, through the comparison test;
// both end in the shared tail, which the table places after them.
void write_max_routine();
void write_min_routine();
void write_max_min_routine();

// Integer square root of W0's low byte, of W0, and of W1:W0, into W0. The byte form runs into
// the word form, which the table places directly after it.
void write_isqr8_routine();
void write_isqr16_routine();
void write_isqr32_routine();

// Stubs for the program's own 8.8 fixed-point code.
void write_fix8_multiply_routine();
void write_fix8_divide_routine();

// Unsigned comparison of W1 with W2 against the outcome mask in W3 (1 greater, 2 equal, 4
// less): W0's low byte 1 with the zero flag clear when the outcome is in the mask, else 0 with
// it set. The two entries load the mask for greater and for less and run into the test.
void write_greater_test_entry();
void write_less_test_entry();
void write_comparison_test_routine();
