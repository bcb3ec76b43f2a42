// The front end: compiles one BASIC source through the preprocessor and the compiler of its
// device.
//   lodrel [-I<includes folder>] [-A<output folder>] [-P<device>] [-H] [-Z] <source>
// The outcome is in the report file "<source>.qer" and on standard output; the exit status
// is 0 whenever a report was written, and 1 when none could be (no source, or a report that
// would replace a file the run reads).

#include "frontend/Loader_main.h"
#include "frontend/Loader_state.h"
#include "platform/Memory_pages.h"
#include "platform/Paths.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    use_large_memory_pages();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    lodrel::reset_loader_state();
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    lodrel::read_loader_command_line(arguments, executable_folder(), current);
    if (lodrel::source_path.empty()) {
        // No report can be written without a source; a stale one must not pass for this run's.
        std::fprintf(stderr, "lodrel: No BASIC File Loaded\n"
                             "usage: lodrel [-I<includes folder>] [-A<output folder>] "
                             "[-P<device>] [-H] [-Z] <source>.bas\n");
        return 1;
    }
    lodrel::start_loader_display();
    const int status = lodrel::run_pipeline();
    lodrel::finish_loader_display();
    return status;
}
