#pragma once
// The software serial routines of SERIN and SEROUT: any pin, the bit time, inversion, parity
// mode and open mode from the mode word in PP0 at run time, the character's bit count and
// parity sense from the settings. The receive and send tails share one bit delay, which turns
// the mode word's bit time into a call of the microsecond delay, less the cycles the bit loops
// spend around it. Each writes its block's text when the library generator's block rule
// selects it; each block requests the blocks it calls as it is written.
//
// The data pin's latch is written through LATx (PRTA1 + 2), so the latches of the port's other
// pins keep their values; the pins' levels are read from PORTx.

#include <cstdint>

void write_serin_flow_routine();
void write_serin_flow_timeout_routine();
void write_serin_timeout_routine();
void write_serin_routine();
void write_serin_getbyte_routine();

void write_serout_flow_timeout_routine();
void write_serout_flow_routine();
void write_serout_routine();
void write_serout_putbyte_routine();
void write_serout_getflow_routine();

void write_serinout_shortdelay_routine();
void write_serinout_bitdelay_routine();

// The microseconds the bit delay adds to the mode word's bit time: the bit time less what the
// bit loop spends outside the microsecond delay's count, rounded to the nearest. Negative on
// slow oscillators.
std::int32_t serinout_bit_correction(bool receive_tail);

// The rounds of the time-out loops' inner count that make one millisecond of each count, and
// the cycles one count then takes.
std::int64_t serin_timeout_reload();
std::int64_t serin_timeout_count_cycles();
std::int64_t serout_timeout_reload();
std::int64_t serout_timeout_count_cycles();
