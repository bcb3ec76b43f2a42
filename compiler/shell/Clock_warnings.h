#pragma once
// The warnings about the clock the program is timed for, given once the library is written and
// only when some of the code is timed from the clock (a delay, a baud rate, a pulse, a routine
// with a timing loop): without Declare Xtal and Config lines, the default oscillator runs at
// another frequency than the 4 MHz assumed; with the PLL chosen on a part that takes its
// divisors from PLLFBD and CLKDIV, nothing in the program setting them.

#include <string_view>

void warn_of_clock_settings();

// Whether the line of the program text writes the register (any letter case): its last
// operand, or the file register of a bit set, clear or toggle.
bool line_writes_register(std::string_view line, std::string_view reg);
