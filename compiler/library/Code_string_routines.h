#pragma once
// Strings in code memory sent through __send__byte_, and the flash write and erase stubs.
//
// __code_string__out takes the string's offset in W0 and, with ACCESS_UPPER_64K, its page in
// W1; it reads bytes with table reads up to the zero that ends the string (65535 at most) and
// sends each one. W0 to W3 change. Where sends can time out (SEROUT with a flow pin and a
// time-out) it returns at the first send that came back with the carry clear. With pages,
// the page steps once where the offset wraps to 0, and TBLPAG is 0 again on return.
//
// The copy into a String, __code_string__to_RAM_string, is written with the string routines.

void write_code_string_out_routine();
// The flash commands are not implemented: the routines do nothing and return.
void write_cwrite_routine();
void write_cerase_routine();
