#pragma once
// The pulse, PWM and timing-measurement routines of the library, and HPWM's output-compare
// set-up: each writes its block's text when the library generator's block rule selects it. The
// software routines take their pin in PRTA1 (the PORTx address) and PINM1 (its mask); they
// read the pin's level from PORTx and write its latch at PRTA1 + 2 and its direction bit at
// PRTA1 - 2, so no other pin of the port changes.

// W2 = milliseconds; W0 = the rising edges seen. Rounds of 20 cycles, 25 x Xtal a millisecond.
void write_counter_routine();
// W6 = channel, W7 = duty (0 to 255), W0 = frequency in hertz; carry set when timer 2 runs.
void write_hpwm_routine();
// W3 = duty (0 to 255), W2 = cycles of 256 steps of 39 cycles; the pin is an input after.
void write_pwm_routine();
// W0 = scale; W0 = the counter's high byte less 1 when the discharged pin first reads low.
void write_pot_routine();
// W2 bit 0 = the pulse's level; W0 = its length in passes of __state_count_.
void write_pulsein_routine();
// W2 = passes of 4 cycles the pin is inverted for (0: none).
void write_pulseout_routine();
// W0 = the level (non-zero high); W0 = how long the pin stays at it, in passes.
void write_rcin_routine();
// Passes of 10 cycles while the pin stays at a level.
void write_state_count_routine();

#include <cstdint>

// The rounds of 20 cycles __counter_ makes per millisecond: 25 x Xtal, truncated.
std::int32_t counter_rounds_per_ms();
