#pragma once
// The run-time routines behind the string functions that write a whole string: the trims, the
// case conversions and the copy of a code-memory string into a RAM string.
//
// Registers shared by all of them:
//   W4         the source's RAM address or table offset (trims and case routines);
//   W5         the source's table page, with ACCESS_UPPER_64K (code-memory forms);
//   W12        the destination, advanced as characters are written;
//   W11        the write limit: characters go to [W12++] only while W12 < W11.
// Each routine writes the terminating zero at W12 and leaves W12 on it, so that a string
// piece written next overwrites it. No byte before the source or the destination is read or
// written. The code-memory forms with ACCESS_UPPER_64K load TBLPAG with the page of every
// byte they read (the offset's carry goes into the page) and leave TBLPAG 0.

// Copies W4's string without its leading blanks.
void write_left_trim_ram_routine();
void write_left_trim_code_memory_routine();
// Copies W4's string without its trailing blanks.
void write_right_trim_ram_routine();
void write_right_trim_code_memory_routine();
// Copies W4's string without leading and trailing blanks.
void write_trim_ram_routine();
void write_trim_code_memory_routine();

// Copies W4's string with a-z made upper case; the self entry converts W12's string in place
// and runs into __toupper__RAM, which it requests.
void write_toupper_code_memory_routine();
void write_toupper_self_ram_routine();
void write_toupper_ram_routine();
// The same with A-Z made lower case.
void write_tolower_code_memory_routine();
void write_tolower_self_ram_routine();
void write_tolower_ram_routine();

// Copies the code-memory string at W0 (W1:W0, W1 the page, with ACCESS_UPPER_64K) to W12.
// Changes W0, W1 and W12 only (and TBLPAG in the upper form).
void write_code_string_to_ram_string_routine();
