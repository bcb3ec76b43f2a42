#pragma once
// The text items of the output commands: REP (a character sent n times), STR (the bytes of a
// string, an array or the RAM a variable points to), CSTR (a string held in program memory)
// and ESTR; and the counted element loop that the bus-like commands send an array with.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>

// timeout_jump 1 follows the routine's call with a jump to timeout_label taken when the carry
// is clear. Each item returns false after an error.

// REP c\n: the scan position is on the word REP. target is not used.
bool compile_rep_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                          std::uint8_t target);
// STR v[\n]: the scan position is on the word STR; each byte goes to routine in W0. flag and
// target are not used.
bool compile_str_output_item(std::uint8_t flag, std::uint8_t target, const std::string& routine);
// CSTR: the program-memory string of the operand at the scan position, sent through the
// output selector or, with to_ram_string 1, copied to [W12++] by __code_string__to_RAM_string.
// read_keyword 1: the scan position is on the word CSTR itself.
bool compile_cstr_output_item(std::uint8_t timeout_jump, const std::string& timeout_label,
                              std::uint8_t to_ram_string, std::uint8_t read_keyword);
// ESTR: refused. Always false.
bool compile_estr_output_item(std::uint8_t timeout_jump, const std::string& timeout_label,
                              int target);

// Sends count elements of the byte array or string source, element 0 first: each is loaded
// into W0, moved to element_destination as destination_type takes it (byte, word, dword,
// float, double; any other type leaves it in W0), and routine is called. A count of 0 sends
// nothing. zero_terminated is 0 for every caller. The element index lives in index_register
// (W2 to W11), which the routine must keep; W1 holds the loop's bound.
void emit_string_output_loop(std::uint8_t zero_terminated, const std::string& source,
                             const std::string& routine, const std::string& element_destination,
                             Type_code destination_type, std::int32_t count,
                             const std::string& index_register = "WREG3");
