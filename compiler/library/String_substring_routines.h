#pragma once
// The run-time routines of LEFT$, MID$ and RIGHT$ that need one: the source string is in W4, a
// code-memory source W4:W5 (W5 the page) with ACCESS_UPPER_64K; the count is in W0 and MID$'s
// position, counted from 1, in W1.
//
// The copying forms append the taken characters at [W12++], no terminator, and store only
// while W12 is below the limit address in W11; W12 is left after the last byte stored. The
// _out forms send each character in W0 through __send__byte_ and touch no RAM.
//
// Every form takes the characters the string has: LEFT$ the first min(count, length), RIGHT$
// the last min(count, length), MID$ up to count from the position (0 counts as 1), nothing
// past the terminator. A count of 0 takes nothing.

void write_leftstring_code_memory_routine();
void write_midstring_ram_routine();
void write_midstring_code_memory_routine();
void write_rightstring_ram_routine();
void write_rightstring_code_memory_routine();

// These request __send__byte_.
void write_leftstring_ram_out_routine();
void write_leftstring_code_out_routine();
void write_midstring_ram_out_routine();
void write_midstring_code_out_routine();
void write_rightstring_ram_out_routine();
void write_rightstring_code_out_routine();
