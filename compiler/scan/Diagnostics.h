#pragma once
// Errors, warnings and reminders. Each call names the one pass in which it is listed, so a
// message that the four passes all meet is listed once.

#include <cstdint>
#include <string>

extern int error_count;              // errors listed so far in the run
extern std::uint8_t line_has_error;  // the current source line already has an error
extern std::uint8_t warnings_issued; // a warning was asked for while warnings were on
// Warnings and reminders are shown (1) or suppressed (0), as DECLARE WARNINGS and REMINDERS
// set them; 1 again at every pass start.
extern std::uint8_t warnings_enabled;
extern std::uint8_t reminders_enabled;

// At most this many errors are listed in a run.
inline constexpr int max_listed_errors = 21;

// The message codes. Each table has its own: a warning or a reminder may share a number
// with an error and say something else. no_position lists the text alone, without a
// position; text makes the text the message; the others give their fixed messages, some with
// the text inserted.
namespace error_code {
inline constexpr int no_position = 0;
inline constexpr int text = 1;
inline constexpr int syntax = 2; // "General Syntax Error" without a text
inline constexpr int comma_missing = 3;
inline constexpr int open_square_missing = 4;
inline constexpr int close_square_missing = 5;
inline constexpr int open_brace_missing = 6;
inline constexpr int close_brace_missing = 7;
inline constexpr int expression_unsupported_in = 9;
inline constexpr int array_unsupported_in = 10;
inline constexpr int expression_misplaced = 12;
inline constexpr int array_as_pin = 13;
inline constexpr int protected_keyword = 14;
inline constexpr int item_missing = 15;
inline constexpr int missing = 17;
inline constexpr int open_paren_missing = 18;
inline constexpr int close_paren_missing = 19;
inline constexpr int pin_required = 20;
inline constexpr int unsupported_type = 21;
inline constexpr int array_name_missing = 22;
inline constexpr int no_usart = 23;
inline constexpr int no_usb = 24;
inline constexpr int no_mssp = 25;
inline constexpr int str_needs_byte_array = 26;
inline constexpr int str_length_not_constant = 27;
inline constexpr int end_quote_missing = 32;
inline constexpr int byte_array_too_small = 33;
inline constexpr int macro_call_misplaced = 34;
inline constexpr int string_operation = 42;
inline constexpr int bit_length_forced = 43;
inline constexpr int float_to_label = 45;
inline constexpr int repeats_not_constant = 46;
inline constexpr int quoted_string_misplaced = 47;
inline constexpr int digit_unsupported = 48;
inline constexpr int divide_unsupported = 49;
inline constexpr int maximum_unsupported = 50;
inline constexpr int minimum_unsupported = 51;
inline constexpr int modulus_unsupported = 52;
inline constexpr int multiply_high_unsupported = 53;
inline constexpr int multiply_middle_unsupported = 54;
inline constexpr int shift_left_unsupported = 55;
inline constexpr int shift_right_unsupported = 56;
inline constexpr int reverse_unsupported = 57;
inline constexpr int macro_brace_missing = 58;
inline constexpr int macro_needs_braces = 59;
inline constexpr int array_with_wait = 60;
inline constexpr int float_unsupported = 61;
inline constexpr int modifier_unsupported = 62;
inline constexpr int overflow = 63;
inline constexpr int division_by_zero = 64;
inline constexpr int invalid_port = 65;
inline constexpr int invalid_string_comparison = 66;
inline constexpr int shared_type_differs = 67;
inline constexpr int inline_command_misplaced = 68;
inline constexpr int declare_quotes_missing = 70;
inline constexpr int invalid_cast = 71;
inline constexpr int bit_out_of_range = 72;
inline constexpr int unsupported_extension = 73;
inline constexpr int float_complement = 74;
inline constexpr int invalid_modifier = 75;
inline constexpr int byte_only_mnemonic = 76;
inline constexpr int sign_comparison = 77;
inline constexpr int extra_comma = 78;
inline constexpr int bad_termination = 79;
inline constexpr int nested_array = 80;
inline constexpr int index_too_complex = 81;
inline constexpr int i2c_slave_only = 82;
inline constexpr int misplaced = 83;
inline constexpr int shifts_not_constant = 84;
inline constexpr int float_display = 86;
inline constexpr int label_misplaced = 87;
inline constexpr int too_many_shift_bits = 88; // the warning's text, as an error
inline constexpr int too_many_remainder_digits = 89;
inline constexpr int no_peripheral = 91;
inline constexpr int incompatible_device = 92;
} // namespace error_code

namespace warning_code {
inline constexpr int no_position = 0;
inline constexpr int text = 1;
inline constexpr int two_part_mnemonic = 30;
inline constexpr int inline_result_type = 35;
inline constexpr int string_length_ignored = 44;
inline constexpr int declare_overrides = 69;
inline constexpr int few_lcd_pins = 85;
inline constexpr int too_many_shift_bits = 88;
} // namespace warning_code

namespace reminder_code {
inline constexpr int no_position = 0;
inline constexpr int text = 1;
inline constexpr int two_part_mnemonic = 30;
inline constexpr int multi_instruction_macro = 31;
inline constexpr int comparison_type = 35;
inline constexpr int decimal_string_size = 36;
inline constexpr int binary_string_size = 37;
inline constexpr int hex_string_size = 38;
inline constexpr int twos_complement_sign = 41;
inline constexpr int string_size = 90;
} // namespace reminder_code

void report_error(int pass, int code, const std::string& text);
void report_warning(int pass, int code, const std::string& text);
// A warning of the closing steps about a line the passes noted (its 0-based number and its
// file): listed as a warning_code::text one of that line, in the current pass.
void report_warning_at(int line_number, const std::string& file_name, const std::string& text);
// Reminders are listed in pass 4 only.
void report_reminder(int code, const std::string& text);

void report_error_pass1(int code);
void report_error_text_pass1(int code, const std::string& text);
void report_error_pass2(int code);
void report_error_text_pass2(int code, const std::string& text);
void report_error_pass3(int code);
void report_error_text_pass3(int code, const std::string& text);
void report_error_text_pass4(int code, const std::string& text);
void report_error_in_pass(int pass, int code);
void report_warning_pass2(int code, const std::string& text);
void report_warning_pass3(int code, const std::string& text);
void report_warning_pass4(int code, const std::string& text);

// The message of a positioned line (without the closing "!").
std::string error_message(int code, const std::string& text);
std::string warning_message(int code, const std::string& text);
std::string reminder_message(int code, const std::string& text);

// Records that a function another unit calls is not built yet: an error at the current line
// inside the passes (in the given pass; pass 3 unless the caller only runs in another), else
// one position-less error per name.
void not_built_yet(const std::string& function_name, int pass = 3);

void reset_diagnostics_state();
