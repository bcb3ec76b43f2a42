#include "compiler/backend/Coff_maker_run.h"

#include "compiler/backend/Tool_runs.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Progress_window.h"
#include "platform/Paths.h"
#include "platform/Process_runner.h"

int cof_maker_time_limit_ms = 60000;

bool run_cof_maker(const std::string& listing_path) {
    const std::string program = includes_folder + "quabrix";
    if (!path_exists(program)) {
        message_list.push_back("Unable to Find " + program);
        return false;
    }
    Process_options options;
    options.time_limit_ms = cof_maker_time_limit_ms;
    options.pump = pump_pending_messages;
    options.should_stop = [] { return cancel_requested == 1; };
    const Process_result r = run_process(program, {listing_path}, options);
    if (r.stopped) return false;
    if (!r.succeeded()) {
        for (const std::string& line : tool_output_lines(r.output))
            if (!line.empty()) message_list.push_back(line);
        if (!r.started) message_list.push_back("Cannot Find File " + program);
        if (r.timed_out) message_list.push_back("The COFF maker did not finish in time and was stopped");
        return false;
    }
    pump_pending_messages();
    return path_exists(replace_extension(listing_path, ".cof"));
}

bool delete_cof_leftovers(const std::string& source) {
    for (const char* extension : {".idf", ".o", ".map"})
        make_writable_and_delete(replace_extension(source, extension));
    return true;
}

bool make_cof_file() {
    const bool made = run_cof_maker(replace_extension(source_path, ".lst"));
    delete_cof_leftovers(source_path);
    return made;
}

void reset_coff_maker_run_state() {
    cof_maker_time_limit_ms = 60000;
}
