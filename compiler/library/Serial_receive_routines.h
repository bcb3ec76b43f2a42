#pragma once
// The serial input routines of the library: RSIN on its declared pin, with and without a
// time-out, and their shared receive tail; and the receives of each hardware UART, blocking
// and with a time-out, with the tail both share. Each writes its block's text when the library
// generator's block rule selects it.
//
// Every receive leaves the byte in the low byte of W0 (its high byte unchanged). The time-out
// forms return the carry set for a byte, clear on a time-out. A UART with parity returns bit 0
// of W4 set for a byte of wrong parity.

void write_rsin_timeout_routine();
void write_rsin_routine();
void write_rsin_getbyte_routine();

void write_hrsin1_timeout_routine();
void write_hrsin1_routine();
void write_hrsin1_getbyte_routine();
void write_hrsin2_timeout_routine();
void write_hrsin2_routine();
void write_hrsin2_getbyte_routine();
void write_hrsin3_timeout_routine();
void write_hrsin3_routine();
void write_hrsin3_getbyte_routine();
void write_hrsin4_timeout_routine();
void write_hrsin4_routine();
void write_hrsin4_getbyte_routine();
