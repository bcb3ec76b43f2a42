#pragma once
// The numeric output items: a value after a DEC, SDEC, HEX, SHEX, BIN or SBIN modifier (with
// its optional digit count) sent as text through the library's number output routines.
//
// The value goes into W0 (8-bit routines) or W2 upward (16 and 32 bits, float, double), the
// digit count into W8 (0 for all significant digits; a float's decimal places, 3 without a
// count), then the routine of the value's width is called.

#include <cstdint>
#include <string>

// The scanner stands on the modifier word. timeout_jump and timeout_label ask for a jump after
// the routine's call; target is the caller's output target. False after an error.
bool compile_dec_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                          std::uint8_t target);
bool compile_sdec_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                           std::uint8_t target);
bool compile_hex_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                          std::uint8_t target);
bool compile_shex_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                           std::uint8_t target);
bool compile_bin_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                          std::uint8_t target);
bool compile_sbin_modifier(std::uint8_t timeout_jump, const std::string& timeout_label,
                           std::uint8_t target);

// An item without a modifier (the scanner on the item itself): sent as DEC with all digits.
bool compile_plain_number_output(std::uint8_t timeout_jump, const std::string& timeout_label,
                                 std::uint8_t target);

// One item at the scanner through the routine family routine_base ("__out__dec",
// "__out__hex", "__out__bin", and their signed forms for the second); digit_count 1 to 32, or
// 255 for all digits.
bool compile_unsigned_number_output(const std::string& routine_base, std::uint8_t timeout_jump,
                                    const std::string& timeout_label, std::uint8_t target,
                                    std::uint8_t digit_count);
bool compile_signed_number_output(const std::string& routine_base, std::uint8_t timeout_jump,
                                  const std::string& timeout_label, std::uint8_t target,
                                  std::uint8_t digit_count);
