/*
 * Finds the built programs relative to the test binary and runs them under one fixed time limit.
 */
#include "Tool_programs.h"

#include "platform/Paths.h"
#include "platform/Process_runner.h"
#include "support/Temp_folder.h"


std::string installed(const std::string& relative) {
    return executable_folder() + "../dist/" + relative;
}

std::string file_text(const std::filesystem::path& path) {
    return file_bytes(path);
}

Program_run run_installed(const std::filesystem::path& folder, const std::string& relative,
                          const std::vector<std::string>& arguments) {
    Process_options options;
    options.working_folder = folder.string();
    options.time_limit_ms = 60000;
    const Process_result r = run_process(installed(relative), arguments, options);
    Program_run run;
    run.output = r.output;
    // A run that timed out keeps -1 as well, so a test expecting exit status 1 cannot mistake it
    // for a reported error.
    if (r.started && !r.timed_out && !r.signalled) run.status = r.exit_status;
    return run;
}
