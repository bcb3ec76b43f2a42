/*
 * Holds the state that the steps of a run share, and guards the files the run reads from its own
 * clean-up. Paths noted as read are kept in canonical form, and removal checks against them, so a
 * file must be noted before anything might delete it. Status and gauge calls go to the display
 * only while one exists. Ctrl-C and SIGTERM both lead to the same cancel flag.
 */
#include "frontend/Loader_state.h"

#include "platform/Progress_line.h"

#include "platform/Paths.h"
#include "platform/Stop_backstop.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace lodrel {

TextList file_table_lines;
TextList loader_messages;
TextList marked_program_lines;
TextList loaded_file_lines;

std::string source_path;
std::string install_folder;
std::string includes_folder;
std::string output_folder;
std::string device_files_folder;
std::string user_includes_folder;
std::string bin_path;
std::string report_path;
std::string fil_path;
bool output_folder_given = false;
std::string device_name;
std::string compiler_exe_name;
std::string builder_error_text;
bool option_h_given = false;
bool option_z_given = false;
bool source_is_tvk = false;
bool device_found = false;
bool cancel_requested = false;
int file_count = 0;
std::vector<std::string> files_read;

// Three minutes, in milliseconds; reset_loader_state repeats both limits, so a change here must be
// made there too.
int preprocessor_time_limit_ms = 180000;
int compiler_time_limit_ms = 180100;

namespace {

std::unique_ptr<Progress_line> display;
std::string status_text;
// Written inside a signal handler, hence the volatile sig_atomic_t.
volatile std::sig_atomic_t terminate_pending = 0;

void on_terminate(int) {
    terminate_pending = 1;
    raise_cancel_request();
    note_stop_signal();
}

} // namespace

// Resolves links and relative parts even when the end of the path does not exist yet, so an output
// can be compared before it is made; on an error the path is returned unchanged.
std::string canonical_path(const std::string& path) {
    std::error_code error;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, error);
    return error ? path : p.string();
}

void note_file_read(const std::string& path) {
    files_read.push_back(canonical_path(path));
}

bool is_file_read(const std::string& path) {
    return std::find(files_read.begin(), files_read.end(), canonical_path(path)) !=
           files_read.end();
}

// Follows symbolic links: a link to a regular file counts as one.
bool is_regular_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void remove_own_file(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, so a symbolic link is left alone, as is a missing path.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || is_file_read(path)) return;
    make_writable_and_delete(path);
}

bool terminate_requested() {
    return terminate_pending != 0;
}

void start_loader_display() {
    display = std::make_unique<Progress_line>(STDERR_FILENO);
    // Shows the status set before the display existed.
    display->set_caption(status_text);
    install_cancel_handler([] { cancel_requested = true; });
    struct sigaction action = {};
    action.sa_handler = on_terminate;
    sigemptyset(&action.sa_mask);
    // The flags stay zero, without SA_RESTART, so a SIGTERM can interrupt a blocking system call
    // instead of having it resumed.
    sigaction(SIGTERM, &action, nullptr);
}

void finish_loader_display() {
    if (display) display->finish();
    display.reset();
}

void set_status(const std::string& text) {
    status_text = text;
    if (display) display->set_caption(text);
}

void set_gauge_maximum(int maximum) {
    if (display) display->set_maximum(maximum);
}

void set_gauge_progress(int progress) {
    if (display) display->set_position(progress);
}

void mark_failure() {
    // Position 1 of 1 fills the bar wherever the gauge stood.
    set_gauge_maximum(1);
    set_gauge_progress(1);
    if (display) display->set_colour(Bar_colour::error);
    process_pending_messages();
}

void process_pending_messages() { pump_messages(); }

// With source /w/a.bas and output folder /out/, ".hex" gives /out/a.hex; the folder's final '/' is
// needed, as the two are simply joined.
std::string placed_path(const std::string& extension) {
    const std::string beside = replace_extension(source_path, extension);
    return output_folder_given ? output_folder + file_name_of(beside) : beside;
}

void reset_loader_state() {
    file_table_lines.clear();
    loader_messages.clear();
    marked_program_lines.clear();
    loaded_file_lines.clear();
    for (std::string* s : {&source_path, &install_folder, &includes_folder, &output_folder,
                           &device_files_folder, &user_includes_folder, &bin_path, &report_path,
                           &fil_path, &device_name, &compiler_exe_name, &builder_error_text})
        s->clear();
    option_h_given = option_z_given = source_is_tvk = device_found = cancel_requested = false;
    output_folder_given = false;
    file_count = 0;
    // Ends the protection of the files read so far, so a reset belongs between runs, not within
    // one.
    files_read.clear();
    terminate_pending = 0;
    preprocessor_time_limit_ms = 180000;
    compiler_time_limit_ms = 180100;
    status_text = "Loading File";
    display.reset();
}

} // namespace lodrel
