#include "frontend/Loader_main.h"

#include "frontend/Compiler_run.h"
#include "frontend/Loader_state.h"
#include "frontend/Marked_program.h"
#include "frontend/Preprocessor_helpers.h"
#include "frontend/Run_files.h"
#include "platform/Paths.h"
#include "platform/Stop_backstop.h"
#include "platform/Text_trim.h"

#include <cstring>
#include <exception>

namespace lodrel {

namespace {

bool includes_folder_given = false;

// Held from before the run writes anything beside the source until it has ended.
Run_lock run_lock;
constexpr int lock_stop_slot = stop_file_slots - 1;
constexpr int temporaries_stop_slots = 2;

// The outputs the compiler writes beside the source, the report last: once a reader sees the
// report in the -A folder, the files it tells of are there too.
const char* const output_extensions[] = {".hex", ".cof", ".lst", ".asm", ".map", ".qer"};

std::string option_value(const std::string& argument) {
    return trim_controls(std::string_view(argument).substr(2));
}

std::string with_final_separator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string without_final_separator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

void fail(const std::string& status) {
    if (!status.empty()) set_status(status);
    mark_failure();
}

// What an earlier run left beside the report must not pass for this run's outputs.
void remove_earlier_outputs() {
    for (const char* extension : output_extensions) {
        if (std::string_view(extension) == ".qer") continue;
        remove_own_file(replace_extension(source_path, extension));
        remove_own_file(placed_path(extension));
    }
}

// With -A, the compiler's outputs go from beside the source into the folder, each replacing
// the earlier one there; an output this run did not make goes there too, so that an earlier
// run's does not pass for it. False, with the reason added, when one cannot be moved.
bool move_outputs_to_output_folder() {
    if (!output_folder_given) return true;
    for (const char* extension : output_extensions) {
        const std::string from = replace_extension(source_path, extension);
        const std::string to = placed_path(extension);
        if (is_file_read(to)) continue;
        if (!is_regular_file(from)) {
            remove_own_file(to);
            continue;
        }
        if (const int error = move_replacing(from, to); error != 0) {
            add_loader_message("Cannot move " + from + " to " + to + ": " + std::strerror(error));
            return false;
        }
    }
    return true;
}

// The backstop must not remove or write anything of this run once a next run may have begun.
void forget_stop_files() {
    for (int slot = 0; slot < temporaries_stop_slots; ++slot) set_stop_file(slot, "");
    set_stop_file(lock_stop_slot, "");
    set_stop_report("", "");
}

// A folder the run must write in that takes no new file: said before anything else, and no
// report, for there is nowhere to put it.
bool folder_refused(const std::string& folder) {
    const int error = folder_write_error(folder);
    if (error == 0) return false;
    fail("Error!");
    tell_without_report("Cannot write in " + shown_folder(folder) + ": " + std::strerror(error));
    return true;
}

// A failure found before the run writes anything: told without a report.
int refuse_source(const std::string& status, const std::string& message) {
    fail(status);
    tell_without_report(message);
    return 1;
}

// A failure before the compiler ran: the temporaries and stale outputs go, the report says why.
int fail_before_compiler(const std::string& status) {
    fail(status);
    remove_own_file(fil_path);
    remove_own_file(bin_path);
    remove_earlier_outputs();
    write_loader_error_report();
    return 1;
}

// What a folder given with -I lacks of the installation's includes folder (the preprocessor,
// the device files and the compiler's sources), joined as one text; empty when it has all.
std::string missing_from_includes_folder() {
    std::vector<std::string> missing;
    if (!is_directory_path(includes_folder)) return "it does not exist";
    if (!path_exists(includes_folder + "morrel")) missing.push_back("the preprocessor morrel");
    if (!is_directory_path(includes_folder + "qdv")) missing.push_back("the device files folder qdv/");
    if (!is_directory_path(includes_folder + "sources")) missing.push_back("the folder sources/");
    return missing.empty() ? std::string() : "it lacks " + listed(missing);
}

// The pipeline's steps; the exit status: 0 when the program compiled, 1 when the report says
// it did not or no report could be written.
int pipeline_steps() {
    process_pending_messages();
    loader_messages.clear();
    file_table_lines.clear();
    device_name = "18F25K20";

    // Nothing is written until the source is known to be a file of the right kind: a missing
    // source or a folder leaves nothing behind, beside it or in the folder above.
    if (!path_exists(source_path))
        return refuse_source("Error. No Such File!", "File " + source_path + " cannot be found");
    if (has_extension(source_path, ".qer")) // its report would replace the source itself
        return refuse_source("Error. File Type!",
                             "Incorrect file type for compiler: " + source_path);
    if (!is_regular_file(source_path))
        return refuse_source("Error!", "File " + source_path + " is not a regular file");
    if (output_folder_given && folder_refused(output_folder)) return 1;
    if (folder_refused(folder_of(source_path))) return 1;
    const std::string lock_path = lock_path_of(source_path);
    if (const int error = run_lock.acquire(lock_path); error != 0)
        return refuse_source("Error!", "Cannot lock " + lock_path + ": " + std::strerror(error));
    set_stop_file(lock_stop_slot, lock_path);

    // -I names the installation's includes folder, not a folder of the program's own files:
    // another folder is refused before anything runs.
    if (includes_folder_given) {
        const std::string missing = missing_from_includes_folder();
        if (!missing.empty()) {
            add_loader_message("The folder given with -I, " + includes_folder +
                               ", is not the installation's includes folder: " + missing +
                               ". A program's own include files go beside it or are named "
                               "by their path in the Include line");
            return fail_before_compiler("Error!");
        }
    }
    if (!has_extension(source_path, ".bas") && !has_extension(source_path, ".tvk")) {
        add_loader_message("Incorrect file type for compiler");
        return fail_before_compiler("Error. File Type!");
    }
    source_is_tvk = has_extension(source_path, ".tvk");
    process_pending_messages();
    file_table_lines.push_back("\tLIST");
    file_table_lines.push_back(";{");

    if (!build_marked_program_text()) {
        add_loader_message(builder_error_text);
        return fail_before_compiler("Error!");
    }
    remove_own_file(fil_path);
    // The temporaries written from here on, and the report, for a stop by the backstop; never
    // a file the run has read.
    int slot = 0;
    for (const std::string& path : {bin_path, fil_path})
        if (!is_file_read(path)) set_stop_file(slot++, path);
    if (!is_file_read(placed_path(".qer")))
        set_stop_report(placed_path(".qer"), "ERROR\r\n    Compilation Cancelled!\r\n");
    if (!preprocess_and_find_device(bin_path, marked_program_lines))
        return fail_before_compiler("Preprocessor Error!");
    if (!device_found) {
        add_loader_message("No Device line found: the program must name its device, one of " +
                           known_devices_text() + " (for example Device = 24FJ64GA002)");
        return fail_before_compiler("Error!");
    }
    set_gauge_maximum(1);
    set_gauge_progress(1);
    set_status("Creating File");
    process_pending_messages();
    loaded_file_lines.clear();
    marked_program_lines.clear();
    file_table_lines.push_back(";}");
    // The table stays: the relayed report's assembler lines are found again by its files.
    const bool table_saved = file_table_lines.save_to_file(fil_path);
    process_pending_messages();
    if (!table_saved) {
        add_loader_message("Cannot write the file table " + fil_path);
        return fail_before_compiler("");
    }
    const Compiler_outcome outcome = run_compiler();
    if (outcome == Compiler_outcome::cancelled) {
        // The compiler's cancel report stands; its inputs go.
        remove_own_file(fil_path);
        remove_own_file(bin_path);
    }
    const bool moved = move_outputs_to_output_folder();
    if (outcome != Compiler_outcome::failed && moved) return echo_compiler_report() ? 0 : 1;
    remove_own_file(fil_path);
    remove_own_file(bin_path);
    fail("");
    write_loader_error_report();
    return 1;
}

} // namespace

const char* const loader_option_letters = "IiAaPpHZz";
const char* const loader_value_letters = "IiAaPp";
const char* const loader_help_letters = "h";

const char* const loader_usage =
    "usage: lodrel [-I<includes folder>] [-A<output folder>] [-P<device>] [-H] [-Z] "
    "<source>.bas\n";

const char* const loader_help =
    "Compiles a BASIC program (.bas or .tvk) for the device its Device line names: 24FJ64GA002,\n"
    "24HJ128GP502 or 33FJ128GP802. The report <source>.qer, the HEX file, the listing and the\n"
    "debug file go beside the source (or into the -A folder). The report is printed on standard\n"
    "output, and each error and warning also on standard error: as <file>:<line>: error: <text>\n"
    "(warning: for a warning) where it names a line, else as lodrel: error: <text>.\n"
    "  -I<folder>  the installation's includes folder, which holds morrel, the device files\n"
    "              folder qdv/ and sources/ (default: includes/ beside lodrel); it adds no\n"
    "              folder for the program's own include files\n"
    "  -A<folder>  the report, the HEX file, the listing, the debug file and the .asm are moved\n"
    "              into this folder, which must exist, each replacing the earlier one there\n"
    "  -P<device>  accepted; the program's Device line chooses the device\n"
    "  -H          passed on to the compiler; it changes nothing\n"
    "  -Z          the source is named from the current folder\n"
    "  --help, -h  print this list\n"
    "  --version   print the program's name and version\n"
    "The value of -I, -A or -P follows the letter or is the next word (-I <folder>) unless that\n"
    "begins with -. An option letter may be written in either case, but -h is the help. Two\n"
    "runs of one source at once take turns. The exit status is 0 when the program compiled,\n"
    "with or without warnings; 1 when the report's first line says ERROR (compile errors, tool\n"
    "errors, an unknown device, no Device line), the source is missing or not a file, or no\n"
    "report could be written; 2 for an unknown option or a second file name.\n";

void read_loader_command_line(const std::vector<std::string>& arguments,
                              const std::string& program_folder, const std::string& current_folder) {
    source_is_tvk = option_h_given = device_found = option_z_given = output_folder_given = false;
    includes_folder.clear();
    output_folder.clear();
    std::string given_device;
    for (const std::string& argument : arguments) {
        // An empty argument or a lone "-" selects nothing.
        if (argument.empty() || argument == "-") continue;
        if (argument[0] != '-') {
            source_path = argument;
            continue;
        }
        switch (argument[1]) {
        case 'I':
        case 'i': includes_folder = option_value(argument); break;
        case 'A':
        case 'a': output_folder = option_value(argument); break;
        case 'P':
        case 'p': given_device = option_value(argument); break; // the Device line decides
        case 'H': option_h_given = true; break;
        case 'Z':
        case 'z': option_z_given = true; break;
        default: break;
        }
    }
    if (option_z_given && !source_path.empty())
        source_path = join_path(without_final_separator(current_folder), source_path);
    install_folder = without_final_separator(program_folder);
    bin_path = replace_extension(source_path, ".bin");
    includes_folder_given = !includes_folder.empty();
    output_folder_given = !output_folder.empty();
    includes_folder = includes_folder_given ? with_final_separator(includes_folder)
                                            : install_folder + "/includes/";
    output_folder = output_folder.empty() ? without_final_separator(folder_of(source_path))
                                          : with_final_separator(output_folder);
    // The folder the compiler reads its device files from, so that the two never disagree.
    device_files_folder = includes_folder + "qdv/";
    report_path = replace_extension(source_path, ".qer");
    fil_path = replace_extension(source_path, ".fil");
    user_includes_folder = user_profile_folder() + "/TVK/Includes/";
    compiler_exe_name = "zent";
    device_name = given_device;
}

int run_pipeline() {
    editor_lines.clear();
    int status = 1;
    try {
        status = pipeline_steps();
    } catch (const std::exception& fault) {
        fail("Error!");
        add_loader_message("Internal loader error: " + std::string(fault.what()));
        write_loader_error_report();
    } catch (...) {
        fail("Error!");
        add_loader_message("Internal loader error");
        write_loader_error_report();
    }
    file_table_lines.clear();
    marked_program_lines.clear();
    loaded_file_lines.clear();
    forget_stop_files();
    run_lock.release();
    return status;
}

} // namespace lodrel
