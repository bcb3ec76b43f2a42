#pragma once
// The byte sender __send__byte_: every output command loads __OSM once with the code of its
// device, and the routines that format its items hand each byte, in the low byte of W0, to
// the sender, which jumps to the device's routine. Only the devices required in this
// compilation get a test. W0 is passed on; W1 changes where an equality test is written.
//
// The string target (bit 10) stores the byte at W12 and advances W12, but only while W12 is
// below the write limit in W11, so a conversion never writes past its destination.

void write_send_byte_routine();
