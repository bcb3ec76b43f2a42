#pragma once
// The run-time routines that copy blocks of bytes and strings into RAM, measure strings and
// compare them. Code memory is read through the table reads: with ACCESS_UPPER_64K the page
// of a code address is in the register after its offset and goes into TBLPAG before every
// read, which is 0 again at the return; without it TBLPAG is left as it stands.
//
// The string copies into W12 store characters only while W12 is below the limit address in
// W11 (the destination's last byte, where the terminator goes).

#include <string>

// A code-memory byte at the offset register into the target, the offset moved on; with
// ACCESS_UPPER_64K the page register goes into TBLPAG first and the offset's carry steps it.
void read_code_byte(const std::string& offset, const std::string& page, const std::string& target);
// With ACCESS_UPPER_64K, TBLPAG back to 0 (a routine's return).
void restore_table_page();

// The block copies copy exactly W2 bytes to the address in W12 and return at once for W2 = 0.
// W2 bytes from the RAM address in W0 to the address in W12; W0 and W12 advanced.
void write_load_ram_to_ram_routine();
// W2 bytes from the code-memory address in W0 (W1:W0, W1 the page, with ACCESS_UPPER_64K)
// to the address in W12.
void write_load_ram_from_code_memory_routine();

// The characters of the RAM string at W0 to W12, no terminator; W12 left after the last one.
// W3 changed.
void write_load_sblock_to_sblock_routine();
// The RAM string at W0 to W1 in a destination of W2 bytes: at most W2 - 1 characters and the
// terminator, nothing for W2 = 0; W1 left after the terminator. W3 changed.
void write_load_string_to_string_routine();
// The code-memory string at W0 (W1:W0) to W12 with its terminator, W12 left on the
// terminator, so that what follows is appended. W3 changed.
void write_load_string_from_code_memory_routine();

// The number of bytes before the terminator into W0: of the code-memory string at W12
// (W13:W12; W1 changed), of the RAM string at W12.
void write_length_code_memory_routine();
void write_length_ram_string_routine();

// Byte-by-byte comparisons of two strings: RAM strings at W6 and W4; a RAM string at W6 and a
// code-memory string at W4 (W5:W4); code-memory strings at W4 (W5:W4) and W6 (W7:W6). The _eq
// forms return W0 = 1 when the strings are equal, the _ne forms when they differ, else 0. The
// flag forms return with Z set when they are equal, else with the flags of the first
// differing byte pair (the string at W6 less the one at W4 for two RAM strings, the
// code-memory string at W4 less the other one otherwise).
void write_string_string_comparison_eq_routine();
void write_string_string_comparison_ne_routine();
void write_code_code_comparison_eq_routine();
void write_code_code_comparison_ne_routine();
void write_code_string_comparison_eq_routine();
void write_code_string_comparison_ne_routine();
void write_string_string_comparison_routine();
void write_code_string_comparison_routine();
void write_code_code_comparison_routine();
