#pragma once
// The sleep and delay routines of the library: each writes its block's text when the library
// generator's block rule selects it.

void write_snooze_routine();
void write_sleep_routine();
void write_delay_ms_routine();
void write_delay_us_routine();
void write_delay_cycles_routine();

#include <cstdint>

// What the routines' timing rests on, from xtal_mhz: the cycles of one millisecond round of
// __delay__ms_ (the cycles per millisecond, at least 3), and the cycles per microsecond of
// __delay__us_ in 16.16 fixed point, truncated.
std::int64_t delay_ms_round_cycles();
std::int64_t delay_us_scale();
// The cycles from a Call of __delay__us_ with us in W0 to its return, as its header states.
std::int64_t delay_us_call_cycles(std::uint16_t us);
