#pragma once
// The compiler's identity texts and its command line:
//   zent24 <source>.bin [-I<includes folder>] [-A<folder>] [-P<device>] [-H] [-Z] [-F]
// An option is chosen by its second character (case-sensitive) and takes its value from the
// rest of the same argument, leading blanks removed; any other argument is the source, the
// last one winning. The program screens its command line first (platform/Command_request.h):
// it refuses options not listed here and a second file name.

#include <string>
#include <vector>

extern const char* const program_title; // "Korvex24"
extern const char* const version_text;  // " 1.0.3.7"
extern const char* const build_month;   // "February 2017"
// program_title followed by version_text.
std::string full_title();

// The letters zent24 takes after "-"; its usage line, and what --help prints after it.
extern const char* const command_line_option_letters;
// Those whose value may also be the next argument ("-I dir").
extern const char* const command_line_value_letters;
extern const char* const command_line_usage;
extern const char* const command_line_help;

// The folder of the running program, with its final '/'.
extern std::string exe_folder;
// The -I value (given a final '/'), or exe_folder + "includes/".
extern std::string includes_folder;
// includes_folder + "sources/" and includes_folder + "qdv/".
extern std::string sources_folder;
extern std::string device_files_folder;
// The source path with the extension ".asm".
extern std::string asm_path;

// The longest device name -P accepts.
constexpr std::size_t max_device_name_length = 22;

// Reads the arguments (without the program name) into source_path, device_name and the
// folders, and derives report_path and asm_path. Returns the empty text when the source is to
// be compiled, otherwise the reason the run is refused: no source, a source that is not
// ".bin" (any letter case), or a device name that is too long or holds characters other than
// letters and digits.
std::string read_command_line(const std::vector<std::string>& arguments,
                              const std::string& program_folder);

void reset_command_line_state();
