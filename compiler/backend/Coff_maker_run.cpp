#include "compiler/backend/Coff_maker_run.h"

#include "compiler/backend/Tool_runs.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Progress_window.h"
#include "platform/Paths.h"
#include "platform/Process_runner.h"
#include "platform/Whole_file.h"

int cof_maker_time_limit_ms = 60000;

bool run_cof_maker(const std::string& listing_path) {
    const std::string program = includes_folder + "quabrix";
    if (!path_exists(program)) {
        message_list.push_back("Unable to Find " + program);
        return false;
    }
    Process_options options;
    // Run in the listing's folder and given its name, the COFF maker names the files as the
    // user knows them.
    options.working_folder = folder_of(listing_path);
    options.time_limit_ms = cof_maker_time_limit_ms;
    options.pump = pump_pending_messages;
    options.should_stop = [] { return cancel_requested == 1; };
    const Process_result r = run_process(program, {file_name_of(listing_path)}, options);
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

namespace {

// The COFF maker works on second names of the listing and the linker's image in the tools'
// private folder, which goes on every way out: a COFF maker stopped half way leaves nothing
// beside the source, and its result replaces the debug file whole.
bool make_cof_in_private_folder() {
    const std::string folder = get_temp_folder();
    if (folder.empty()) {
        message_list.push_back("Cannot find the Operating System's temp directory");
        return false;
    }
    const std::string cof = replace_extension(source_path, ".cof");
    const std::string name = file_name_of(source_path);
    const std::string listing_copy = replace_extension(folder + name, ".lst");
    const std::string cof_copy = replace_extension(folder + name, ".cof");
    bool made = false;
    if (!link_or_copy_whole(replace_extension(source_path, ".lst"), listing_copy) ||
        !link_or_copy_whole(cof, cof_copy)) {
        message_list.push_back("Cannot copy the listing and the cof file into the temp directory " +
                               folder);
    } else if (run_cof_maker(listing_copy)) {
        made = move_whole(cof_copy, cof);
        if (made)
            note_output_written(".cof");
        else
            message_list.push_back("Cannot copy " + file_name_of(cof_copy) + " to " + cof);
    }
    make_writable_and_delete(listing_copy);
    make_writable_and_delete(cof_copy);
    return made;
}

} // namespace

bool make_cof_file() {
    const bool made = make_cof_in_private_folder();
    delete_cof_leftovers(source_path);
    return made;
}

void reset_coff_maker_run_state() {
    cof_maker_time_limit_ms = 60000;
}
