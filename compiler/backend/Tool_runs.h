#pragma once
// The runs of the assembler, the linker and the HEX converter on the program's files, in one
// private temporary folder per compile. Each returns false when its tool failed, its error
// lines then being in tool_error_lines.

#include <string>
#include <vector>

// The longest a tool may run before it is killed (180 s; tests lower it).
extern int tool_time_limit_ms;

// This compile's private temporary folder with its final '/', made on the first call; empty
// when it cannot be made.
std::string get_temp_folder();
// Removes the temporary folder with everything in it (nothing when there is none).
void remove_tool_temp_folder();

// The arguments the assembler and the linker are run with in the temporary folder: a.s
// assembled into a.o with its listing a.lst; a.o linked by the copied device script into the
// image a.cof with the map a.map.
std::vector<std::string> assembler_arguments(const std::string& device);
std::vector<std::string> linker_arguments(const std::string& device, const std::string& script);

bool run_assembler();
bool run_linker();
bool run_hex_converter();

// A tool's output as report lines: bytes 0 to 9 and from 0x80 up become blanks, a line ends
// at LF, VT, FF or CR (CR LF is one end), each line trimmed of blanks at both ends.
std::vector<std::string> tool_output_lines(const std::string& output);
// The tool-message form of a message box: a line on standard error and lines in
// tool_error_lines (a CR LF in the text starts a new one).
void show_tool_message(const std::string& text);

void reset_tool_runs_state();
