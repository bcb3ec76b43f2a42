// The compiler program: one compilation of a marked program text per run.
//   zent24 <source>.bin [-I<includes folder>] [-A<folder>] [-P<device>] [-H] [-Z] [-F]
// The outcome is in the report file "<source>.qer"; the exit status is 0 whenever a report was
// written (the front end reads the outcome from the report), 1 when the run was refused (the
// reason goes to standard error) or no report could be written, and 2 for an unknown option or
// a second file name. --help and --version print and exit 0. SIGINT and SIGTERM cancel the
// compile, which then ends with the cancel report within a second; so does the end of the
// program that started it.

#include "compiler/backend/Tool_runs.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Progress_window.h"
#include "compiler/shell/Compile_driver.h"
#include "compiler/shell/Report_file.h"
#include "compiler/shell/State_creation.h"
#include "platform/Command_request.h"
#include "platform/Memory_pages.h"
#include "platform/Paths.h"
#include "platform/Stop_backstop.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The front end's temporaries beside the source, which the compiler removes at its end.
void delete_temporaries(const std::string& source) {
    make_writable_and_delete(replace_extension(source, ".fil"));
    make_writable_and_delete(replace_extension(source, ".prp"));
}

// --help, --version and a refused option or second file name end the run before anything is
// read; -1 when the compile is to run.
int screened_exit_status(const std::vector<std::string>& arguments) {
    std::string refusal;
    switch (screen_command_line(arguments, command_line_option_letters, refusal)) {
    case Command_request::run: return -1;
    case Command_request::help:
        std::fputs(command_line_usage, stdout);
        std::fputs(command_line_help, stdout);
        return exit_status_help;
    case Command_request::version:
        std::printf("zent24 %s\n", full_title().c_str());
        return exit_status_help;
    case Command_request::refused: break;
    }
    std::fprintf(stderr, "zent24: %s\n%s", refusal.c_str(), command_line_usage);
    return exit_status_usage_error;
}

int run(const std::vector<std::string>& given) {
    const std::vector<std::string> arguments =
        with_option_values_joined(given, command_line_value_letters);
    if (const int status = screened_exit_status(arguments); status >= 0) return status;
    create_compile_state();
    const std::string refusal = read_command_line(arguments, executable_folder());
    if (!refusal.empty()) {
        // A refused run changes nothing on disk.
        std::fprintf(stderr, "zent24: %s\n", refusal.c_str());
        release_compile_state();
        return 1;
    }
    // The assembler's arguments are fixed; it finds the include files through this.
    setenv("COFF_AS_INCLUDE", includes_folder.c_str(), 1);

    start_progress_display(request_cancel);
    // A stop that the compile does not reach within its grace time (a step that does not pump)
    // ends the run from the backstop as the cancel would: no temporaries, no outputs of this
    // run, the cancel report.
    arm_stop_backstop(400, 0);
    int slot = 0;
    for (const char* extension : {".fil", ".prp", ".hex", ".cof", ".lst", ".asm", ".map"})
        set_stop_file(slot++, replace_extension(source_path, extension));
    set_stop_report(report_path, "ERROR\r\n    Compilation Cancelled!\r\n");
    // Started by the front end, the compiler has no one to report to once that has gone: its
    // end stops the compile as a SIGTERM does.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) std::raise(SIGTERM);
    if (!compile_program() && !internal_fault_reported) write_tool_error_report();
    finish_progress_display();
    delete_temporaries(source_path);

    int status = 0;
    if (internal_fault_reported)
        std::fprintf(stderr, "zent24: internal compiler error: %s\n", internal_fault_text.c_str());
    if (report_unwritten) {
        std::fprintf(stderr, "zent24: cannot write the report file %s: %s\n", report_path.c_str(),
                     std::strerror(report_write_error != 0 ? report_write_error : EIO));
        for (const std::string& line : unwritten_report_lines)
            std::fprintf(stderr, "%s\n", line.c_str());
        status = 1;
    }
    // The process ends here and the system takes its memory back: of the state, only the tool
    // runs' temporary folder (gone already unless a tool step ended early) is left to remove.
    remove_tool_temp_folder();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // The compile builds and drops large line lists one after another: memory given back stays
    // in the heap for the next one rather than being returned and faulted in again.
    use_large_memory_pages(256 << 20);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        const int status = run(arguments);
        // The tables the program built are the system's to free: what is left to do at the
        // exit is the output still buffered.
        std::fflush(nullptr);
        std::_Exit(status);
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "zent24: internal compiler error: %s\n", fault.what());
    } catch (...) {
        std::fprintf(stderr, "zent24: internal compiler error\n");
    }
    return 1;
}
