#pragma once
// The sleep and delay routines of the library: each writes its block's text when the library
// generator's block rule selects it.

void write_snooze_routine();
void write_sleep_routine();
void write_delay_ms_routine();
void write_delay_us_routine();
void write_delay_cycles_routine();
