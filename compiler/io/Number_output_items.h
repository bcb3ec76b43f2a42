#pragma once
// The numeric output items: a value after a DEC, SDEC, HEX, SHEX, BIN or SBIN modifier (with
// its optional digit count) sent as text through the library's number output routines.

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
