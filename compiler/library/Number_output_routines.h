#pragma once
// The integer number output routines: binary, hexadecimal and decimal digits of a byte, word or
// dword, signed or not, sent one character at a time through __send__byte_, with the digit
// sender, the two sign routines and the repeat routine they share.
//
// W2 (W3:W2 for 32 bits; W0's low byte for the 8-bit entries) holds the value, W8's low byte
// the digit count (0: the significant digits only; else the last n positions with leading
// zeros). When the program has the flow-controlled SEROUT with a time-out, every routine tests
// the carry after each send and returns at once with it clear on a refusal, and with it set
// after a complete output.

void write_sbin32_routine();
void write_bin32_routine();
void write_sbin8_routine();
void write_sbin16_routine();
void write_bin8_routine();
void write_bin16_routine();
void write_shex32_routine();
void write_hex32_routine();
void write_shex8_routine();
void write_shex16_routine();
void write_hex8_routine();
void write_hex16_routine();
// h__dig: the low nibble of W0 as a hexadecimal digit value, on to _send__it; once after the
// hexadecimal group.
void write_hex_digit_helper();
void write_sdec8_routine();
void write_sdec16_routine();
void write_dec8_routine();
void write_dec16_routine();
// _send__it: one digit position (W0 the digit value, W4 the positions left, W5 bit 0 set while
// leading zeros are dropped).
void write_send_digit_routine();
void write_sign16_routine();
void write_sdec32_routine();
void write_dec32_routine();
void write_sign32_routine();
// __rep: W0's character sent W3's low byte times.
void write_rep_routine();
