#pragma once
// The serial output routines of the library: RSOUT on its declared pin with its bit delays,
// and the transmit routine and parity counter of each hardware UART. Each writes its block's
// text when the library generator's block rule selects it.
//
// Every byte output routine takes the byte in the low byte of W0 and keeps W1 and W4 to W7, so
// that the number and item senders may hold their values there across the calls.

#include <cstdint>

void write_rsout_routine();
void write_rsout_delay_routine();
void write_serial_bit_delay_routine();

void write_hrsout1_routine();
void write_hrsout2_routine();
void write_hrsout3_routine();
void write_hrsout4_routine();
void write_hserial1_calc_parity_routine();
void write_hserial2_calc_parity_routine();
void write_hserial3_calc_parity_routine();
void write_hserial4_calc_parity_routine();

// The cycles a software serial bit loop spends outside its bit delay, from one edge to the
// next, the delay's call and return included: the delays burn the rest of the bit.
inline constexpr std::int64_t serial_bit_loop_cycles = 14;

// The bit time of a baud in instruction cycles, rounded to the nearest (a baud of 0 as 1).
std::int64_t serial_bit_cycles(std::uint32_t baud);

// Marks each UART whose transmit or receive routines are required, written or suppressed,
// for the start-up code to set up.
void mark_uarts_in_use();
