#pragma once
// The synchronous shift routines of SHIN and SHOUT: a software master on a data pin and a
// clock pin chosen at run time. Each writes its block's text when the library generator's
// block rule selects it.
//
// Both take PRTA1/PINM1 (the data pin's PORTx address and mask), PRTA2/PINM2 (the clock pin's),
// the bit count in GPR's low byte (the __8 entries set 8) and the mode in GPRH: bit 0 the
// order (in: the first bit read is bit 0; out: the highest counted bit goes first), bit 1 (in
// only) the sample after the clock pulse instead of before it, bit 2 the clock idling high. The
// clock and the data output are written in their latches (the port address + 2) and their
// direction registers (the port address - 2); the data input is read from the port. W3 to W7
// are kept; a count of 0 sets the pins up and gives no pulse.

// __shiftin__8 and __shiftin: the bits right-aligned in W0; W1 changed.
void write_shiftin_routines();
// __shiftout__8 and __shiftout: sends W2's counted low bits; W0 to W2 changed.
void write_shiftout_routines();
// __toggle_clock__pin: one clock pulse on the clock latch at W5 (mask W6). Its length between
// the two edges is SHIFT_DELAYUS microseconds in whole cycles (at least the one cycle of the
// second edge's instruction) while a repeat holds it, else a call of __delay__us_; with
// SHIFT_DELAYUS 0, trunc(Xtal / 2 + 2) repeats of a Nop and that instruction, or a branch below
// 5. W0 changes only with the call.
void write_toggle_clock_pin_routine();
