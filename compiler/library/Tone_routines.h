#pragma once
// The tone routines of the library: a DTMF digit (__dtmfout_ with its tables), one or two sine
// tones (__freqout1_ falling into __freqout_) and the notes of SOUND (_sound__), all on the
// pin of slot 1 (PRTA1, PINM1). Each writes its block's text when the library generator's
// block rule selects it.

#include <cstdint>

void write_dtmfout_routine();
void write_dtmf_getfreq_routine();
void write_dtmf_digit_table();
void write_dtmf_frequency_table();
void write_freqout1_routine();
void write_freqout_routine();
void write_sound_routine();

// What the texts' timing rests on, from xtal_mhz: the loop rounds of __freqout_ in a
// millisecond (250 x xtal / 76 truncated, at least 1), and the microseconds of the tick delay
// of _sound__ (49 - 224 / xtal truncated, at least 0).
std::int64_t freqout_rounds_per_ms();
std::int64_t sound_tick_delay_us();
