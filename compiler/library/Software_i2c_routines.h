#pragma once
// The bit-banged I2C bus on the pins of DECLARE SDA_PIN and SCL_PIN: the routines that BUSIN,
// BUSOUT, BUSACK, BUSNACK, BSTART and BSTOP call. Each writes its block's text when the library
// generator's block rule selects it.
//
// Both lines are open drain: a line is released (pulled high by the bus pull-up) by setting its
// direction bit and pulled low by clearing its latch and direction bits (with DECLARE BUS_SCL ON
// the clock is driven high instead of released). Only the data line is read back, so a slave
// that stretches the clock is not waited for.
//
// Every entry takes its byte in W0 and returns the byte read in W0, the carry set when the
// slave did not acknowledge (bit 0 of W4 set alike); W0, W3, W5 and bit 0 of W4 change. The
// transfer's state lives in BPF:
//   bit 2  no acknowledge clock after the byte read (the continuing read)
//   bit 3  the transfer failed: a byte went unacknowledged and a stop ended it; until a
//          command with a control byte clears the bit (or BSTART begins a transfer), every
//          entry drops its byte with the carry set and a read gives 0
//   bit 4  a stop after this byte
//   bit 5  reading (the control byte went out with its R/W bit set)
//   bit 6  the control byte is held in GPR's low byte, bit 0 cleared
//   bit 7  the start and the control byte have gone out
// The first byte a write entry is given after a stop is only held as the control byte; the
// next one sends the start, the control byte and itself. A read entry after the control byte
// (and any address bytes) sends a start, or a repeated start, and the control byte with its
// R/W bit set.
//
//   busout__with_start_and_stop  a byte of a write, more to follow
//   busout__with_stop            the last byte of a write, then a stop
//   busout__with_no_start        a byte inside a transfer that is already under way
//   busin__no_stop               a byte read and acknowledged
//   busin__with_stop             the last byte read, not acknowledged, then a stop
//   busin__no_stop_ack           a byte read inside a transfer, no acknowledge clock
//   busout__send_Ack, busx__send_ack  an acknowledge clock (between continuing reads)
//   busx__send_start, busx__send_stop, busout__send_nack  the single bus steps
//   _busout__send_kept           busout__with_start_and_stop for the byte dispatcher: keeps
//                                W0, W3, W4 and W5, which the number and text routines hold
//
// Bus timing: the bit delay is "Repeat #12" below Xtal 32, "Repeat #24" from 32 and
// "Repeat #48" from 48, written twice with DECLARE SLOW_BUS ON. The clock then runs at about
// 46 kHz at Xtal 8, 114 kHz at 20, 182 kHz at 31.9, 121 kHz at 32, 181 kHz at 47.9, 108 kHz at
// 48 and 180 kHz at 80 (about 60 % of that with SLOW_BUS), and every high, low, set-up, hold and
// bus-free time meets the 400 kHz limits of a 24LC256 at each crystal.

void write_busin_no_stop_ack_routine();
void write_busin_routines();
void write_busout_no_start_routine();
void write_busout_routines();
void write_busout_send_nack_routine();

// The same bus on the pins a command names (I2CIN, I2COUT): the data pin's port register
// address and bit mask in PRTA1 and PINM1, the clock pin's in PRTA2 and PINM2, read at every
// call. A line is released by setting its bit in the direction register two bytes below the
// port register and pulled low by clearing its bit in the latch two bytes above and then in the
// direction register; no other bit of either register changes, so the data line is never
// driven high, nor the clock unless DECLARE I2C_BUS_SCL ON drives it (latch set before the pin
// becomes an output).
//
// The protocol, the state bits of BPF (bit 3, the failure mark, too), W0, the carry and bit 0
// of W4 are those above; the caller's W1, W2 and W8 to W11 are kept (the routines work the
// pins through W8 to W11 and change W1 and W2), W3 and W5 change.
//
//   i2cout__no_stop              a byte of a write, more to follow
//   i2cout__with_stop            the last byte of a write, then a stop
//   i2cout__with_no_start        a byte inside a transfer that is already under way
//   i2cin__no_stop               a byte read and acknowledged
//   i2cin__with_stop             the last byte read, not acknowledged, then a stop
//   _i2cx__send_stop             a stop after bytes another routine sent
//   _i2cout__send_kept           i2cout__no_stop for the byte dispatcher, keeping W0, W3, W4
//                                and W5
//
// Bus timing: every line change is followed by "Repeat #12" up to Xtal 40, "Repeat #24" above
// it and "Repeat #48" from Xtal 64; DECLARE I2C_SLOW_BUS ON adds a second delay, "Repeat #12"
// below Xtal 40, "Repeat #24" from 40 and "Repeat #48" from 64. The clock then runs at about
// 42 kHz at Xtal 8, 106 kHz at 20, 169 kHz at 32, 211 kHz at 40, 145 kHz at 40.5, 229 kHz at
// 63.9, 139 kHz at 64 and 174 kHz at 80 (with I2C_SLOW_BUS 27 kHz at 8, 104 kHz at 40 and
// 96 kHz at 80), and every high, low, set-up, hold and bus-free time meets the 400 kHz limits
// of a 24LC256 at each crystal.

void write_i2cin_routines();
void write_i2cout_no_start_routine();
void write_i2cout_routines();
