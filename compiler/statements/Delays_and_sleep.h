#pragma once
// Delays, SLEEP and SNOOZE.

// DELAYMS (and PAUSE) value.
void compile_delayms();
// DELAYUS (and PAUSEUS) value.
void compile_delayus();
// DELAYCS cycles: a constant only.
void compile_delaycs();
// SLEEP [period].
void compile_sleep();
// SNOOZE (and NAP) period.
void compile_snooze();
