#pragma once
// The loader program's run: its command line with every folder and path derived from it, and
// the pipeline (marked text, preprocessor and device, compiler, report).
//   lodrel [-I<includes folder>] [-A<output folder>] [-P<device>] [-H] [-Z] <source>

#include <string>
#include <vector>

namespace lodrel {

// Reads the arguments (without the program name) into the run state; program_folder is the
// loader's own folder, current_folder the one -Z puts in front of the source.
void read_loader_command_line(const std::vector<std::string>& arguments,
                              const std::string& program_folder, const std::string& current_folder);

// Runs the pipeline once. The report file and standard output carry the outcome; the exit
// status is 1 when no report could be written (the reason is then on standard error).
int run_pipeline();

} // namespace lodrel
