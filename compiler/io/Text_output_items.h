#pragma once
// The text items of the output commands: CSTR (a string held in program memory) and ESTR.

#include <cstdint>
#include <string>

// CSTR: the program-memory string of the operand at the scan position, sent through the
// output selector or, with to_ram_string 1, copied to [W12++] by __code_string__to_RAM_string.
// read_keyword 1: the scan position is on the word CSTR itself. False after an error.
bool compile_cstr_output_item(std::uint8_t timeout_jump, const std::string& timeout_label,
                              std::uint8_t to_ram_string, std::uint8_t read_keyword);
// ESTR: refused. Always false.
bool compile_estr_output_item(std::uint8_t timeout_jump, const std::string& timeout_label,
                              int target);
