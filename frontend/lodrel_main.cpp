// The front end: compiles one BASIC source through the preprocessor and the compiler of its
// device.
//   lodrel [-I<includes folder>] [-A<output folder>] [-P<device>] [-H] [-Z] <source>
// The outcome is in the report file "<source>.qer" and on standard output, its errors and
// warnings also on standard error as editors read them. The exit status is 0 when the program
// compiled (warnings or not), 1 when the report's first line says ERROR or no report could be
// written (no source, or a report that would replace a file the run reads), 2 for an unknown
// option or a second file name. -h, --help and --version print and exit 0.

#include "frontend/Compiler_run.h"
#include "frontend/Loader_main.h"
#include "frontend/Loader_state.h"
#include "platform/Command_request.h"
#include "platform/Memory_pages.h"
#include "platform/Paths.h"
#include "platform/Stop_backstop.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    use_large_memory_pages();
    const std::vector<std::string> arguments = with_option_values_joined(
        std::vector<std::string>(argv + 1, argv + argc), lodrel::loader_value_letters);
    std::string refusal;
    switch (screen_command_line(arguments, lodrel::loader_option_letters, refusal,
                                lodrel::loader_help_letters)) {
    case Command_request::run: break;
    case Command_request::help:
        std::fputs(lodrel::loader_usage, stdout);
        std::fputs(lodrel::loader_help, stdout);
        return exit_status_help;
    case Command_request::version:
        std::printf("lodrel %s\n", ZENT_RELEASE_VERSION);
        return exit_status_help;
    case Command_request::refused:
        std::fprintf(stderr, "lodrel: %s\n%s", refusal.c_str(), lodrel::loader_usage);
        return exit_status_usage_error;
    }
    lodrel::reset_loader_state();
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    lodrel::read_loader_command_line(arguments, executable_folder(), current);
    if (lodrel::source_path.empty()) {
        // No report can be written without a source; a stale one must not pass for this run's.
        std::fprintf(stderr, "lodrel: error: No BASIC File Loaded\n%s", lodrel::loader_usage);
        return 1;
    }
    lodrel::start_loader_display();
    // SIGINT and SIGTERM pass on to the compiler and end the run in order; a run that has not
    // ended within the grace time is ended by the backstop.
    arm_stop_backstop(800, 1);
    const int status = lodrel::run_pipeline();
    lodrel::finish_loader_display();
    lodrel::print_editor_lines();
    return status;
}
