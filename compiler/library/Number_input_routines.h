#pragma once
// The number input routines: the 16-bit and 32-bit binary, hexadecimal and decimal conversions
// of characters taken one by one from the byte-receive dispatcher, the three VAL entries that
// point them at a text in RAM, the tails each width shares, and the dispatcher itself.

// The VAL entries: W12 holds the text's address; the result comes back in W3:W2.
void write_valdec32_routine();
void write_valhex32_routine();
void write_valbin32_routine();
// W4's low byte limits the digits (0: no limit); the result in W2 (16 bits) or W3:W2 (32).
// With a UART's parity in use, bit 0 of W4 comes back set when a character had wrong parity
// (W1 is then changed too); where a receive can time out, the carry comes back clear when one
// did.
void write_in_binary_routine();
void write_in_hex_routine();
void write_in_decimal_routine();
// The sign and exit that the three 16-bit routines share, once after their group.
void write_in16_tail();
void write_in_binary32_routine();
void write_in_hex32_routine();
void write_in_decimal32_routine();
// The sign and exit that the three 32-bit routines share, once after their group.
void write_in32_tail();
// __receive__byte_: the byte from the source __ISM selects, in W0.
void write_receive_byte_routine();
