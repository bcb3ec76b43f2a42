#pragma once
// Errors, warnings and reminders. Each call names the one pass in which it is listed, so a
// message that the four passes all meet is listed once.

#include <cstdint>
#include <string>

extern int error_count;              // errors listed so far in the run
extern std::uint8_t line_has_error;  // the current source line already has an error
extern std::uint8_t warnings_issued; // a warning was asked for while warnings were on

// At most this many errors are listed in a run.
inline constexpr int max_listed_errors = 21;

// Code 0 lists the text alone without a position; code 1 the text as the message; codes 2
// to 92 their fixed messages, some with the text inserted.
void report_error(int pass, int code, const std::string& text);
void report_warning(int pass, int code, const std::string& text);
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
