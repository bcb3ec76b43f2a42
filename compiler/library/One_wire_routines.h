#pragma once
// The 1-wire routines of the library: a byte or bit read, a byte or bit write, the two
// conditional entries of the bus reset and the reset pulse with its optional presence test.
// Each writes its block's text when the library generator's block rule selects it.
//
// The line is an open-drain port pin: PRTA1 holds the address of its port register and PINM1
// its bit mask. The routines clear the pin's output bit in its latch (the port register's
// address + 2), pull the line low by making the pin an output and release it by making it an
// input again (the direction register at the port register's address - 2), and sample it
// through the port register. W3 carries the mode: bit 0 a reset before the data, bit 1 a
// reset after it, bit 2 one bit instead of a byte. Bytes go least significant bit first.
//
//   __oread_     the byte (or the bit in bit 0) zero-extended in W0, carry set; W1 to W7 kept
//   __owrite_    the byte in W0's low byte; carry set; W1 to W7 kept
//   __owreset1_  the reset when bit 1 of W3 is set, else returns at once
//   __owreset2_  the reset when bit 0 of W3 is set, else returns at once
//   __owreset_   the reset; with the presence test the carry is set when a device answered;
//                W0, W4 and W5 changed
//
// Where a delay is long enough to be a call of __delay__us_, W0 and W2 change as well.

void write_oread_routine();
void write_owrite_routine();
void write_owreset1_routine();
void write_owreset2_routine();
void write_owreset_routine();
