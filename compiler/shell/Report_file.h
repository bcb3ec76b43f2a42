#pragma once
// The report file "<source>.qer": the one channel that tells the caller how the compile went.
// Its first line gives the outcome, the rest are the message lines in the order recorded;
// every line ends with CR LF.

#include <string>

// The errno of the last report write that failed.
extern int report_write_error;

// The success form: "<DEVICE>,<code>,<ram>,<mhz>" goes on top of message_list, then the code
// line, the variables line and, after warnings, "    There are Warnings!" are appended.
void build_success_report();
// The cancelled form: every recorded line is dropped for "ERROR" and
// "    Compilation Cancelled!".
void build_cancelled_report();
// The error form: "Assembler Error" on top after a tool error, "ERROR" otherwise.
void build_error_report();
// Saves message_list to report_path and clears it; false when the file cannot be written.
// Every report is written whole or not at all (to "<report>.new", renamed over the report).
bool save_report();

// After a failed tool run: replaces the driver's report with "Assembler Errors", the tool's
// error lines and "Hex file not Created". Writes nothing after a cancel or without a tool
// error. A write failure leaves the driver's report in place.
void write_tool_error_report();

// The report of a run that an internal fault ended: "ERROR" and
// "    *** Internal compiler error: <what> ***", so that no earlier report passes for this
// run's. False when the file cannot be written.
bool write_internal_error_report(const std::string& what);
