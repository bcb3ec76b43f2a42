#pragma once
// The compiler chosen by the program's device, its run, and the report relayed to standard
// output or, when the loader itself fails, written in the compiler's place.

#include <string>
#include <vector>

namespace lodrel {

// Names beginning "24" or "33" are the 16-bit parts of zent24; any other the 8-bit compiler's.
bool is_16_bit_device(const std::string& name);
// The device description file the name needs, in device_files_folder (before the lookup).
std::string device_file_name(const std::string& name);
// The 16-bit devices with a device file in device_files_folder, upper case and sorted, and
// the same as a text ("A, B and C") for the messages that list them.
std::vector<std::string> known_devices();
// Items for a message: "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items);
std::string known_devices_text();
// Sets compiler_exe_name; for a 16-bit part with its device file present sets device_name and
// is true, otherwise adds why not and is false.
bool select_compiler_for_device(const std::string& name);
// The compiler's arguments: the .bin, -I, -A, -P, then -Z, -H and -F as they apply.
std::vector<std::string> compiler_arguments();
// Runs the chosen compiler, passing a cancel (Ctrl-C or SIGTERM) on to it. Cancelled: it was
// cancelled and left its report.
enum class Compiler_outcome { succeeded, failed, cancelled };
Compiler_outcome run_compiler();
// The compiler's report (in the output folder) from its second line on, to standard output. True
// when it was read and its first line tells a compile that succeeded (with or without warnings).
bool echo_compiler_report();
// True when a report's first line tells a failed run ("ERROR", "Assembler Error(s)").
bool report_says_failure(const std::string& first_line);
// A report line that names a file and a line, in the form editors read:
// "<file>:<line>: error: <text>" ("warning:" for a warning or a reminder); empty for any other.
std::string editor_line(const std::string& report_line);
// A report line without a file and a line, for standard error: "lodrel: error: <text>" or
// "lodrel: warning: <text>" (a warning or a reminder), the text without its "***" frame.
// Empty for an empty line and the lines that sum up the outcome ("Program Compiled OK.",
// "... Variables used ...", "There are Warnings!", "Hex file not Created", a cancel); a line
// of a successful compile's report that is no warning is no error either.
std::string positionless_editor_line(const std::string& report_line, bool failed_report);
// The editor lines of the reports relayed or written so far, for standard error at the end.
extern std::vector<std::string> editor_lines;
void print_editor_lines();
// "ERROR" and the loader's messages into the report in the output folder; the messages also
// to standard output. False when no report was written (never over a file the run reads).
bool write_loader_error_report();
// A failure for which no report is written (no source, a folder that takes no files): the
// message on standard output and, as "lodrel: error: <message>", on standard error.
void tell_without_report(const std::string& message);

} // namespace lodrel
