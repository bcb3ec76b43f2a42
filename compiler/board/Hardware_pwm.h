#pragma once
// HPWM through an output-compare module.

// HPWM channel, duty, frequency.
void compile_hpwm();
