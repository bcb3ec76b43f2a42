#pragma once
// The loader program's run: its command line with every folder and path derived from it, and
// the pipeline (marked text, preprocessor and device, compiler, report).
//   lodrel [-I<includes folder>] [-A<output folder>] [-P<device>] [-H] [-Z] <source>

#include <string>
#include <vector>

namespace lodrel {

// The letters lodrel takes after "-" (either case, but for -H: -h asks for the help); those
// whose value may be the next word; its usage line, and what --help prints after it.
extern const char* const loader_option_letters;
extern const char* const loader_value_letters;
extern const char* const loader_help_letters;
extern const char* const loader_usage;
extern const char* const loader_help;

// Reads the arguments (without the program name, their values joined to their options by
// with_option_values_joined) into the run state; program_folder is the loader's own folder,
// current_folder the one -Z puts in front of the source.
void read_loader_command_line(const std::vector<std::string>& arguments,
                              const std::string& program_folder, const std::string& current_folder);

// Runs the pipeline once, holding the source's lock from before it writes anything beside the
// source. The report file and standard output carry the outcome; the exit status is 0 when
// the program compiled (warnings or not), 1 when the report says ERROR or no report could be
// written. The errors and warnings wait in editor_lines for standard error.
int run_pipeline();

} // namespace lodrel
