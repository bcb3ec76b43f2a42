#pragma once
// The loader's run state: the lists it builds, the paths derived from its command line, the
// device and compiler chosen, and its progress display (the status text and the gauge).

#include "platform/Text_list.h"

#include <string>
#include <vector>

namespace lodrel {

extern TextList file_table_lines;     // the file table being built
extern TextList loader_messages;      // written to the report file when the run fails
extern TextList marked_program_lines; // the marked program text being built
extern TextList loaded_file_lines;    // one loaded source or include file at a time

extern std::string source_path;
extern std::string install_folder;       // the loader's own folder, without a final '/'
extern std::string includes_folder;      // with its final '/'
extern std::string output_folder;        // the -A value with a final '/', else the source's folder
extern bool output_folder_given;         // -A named a folder: the outputs are moved there
extern std::string device_files_folder;  // with its final '/'
extern std::string user_includes_folder; // $HOME/TVK/Includes/
extern std::string bin_path;
extern std::string report_path;
extern std::string fil_path;
// Where the run leaves its output of this extension (".hex", ".qer"...): in the -A folder when
// one was given, else beside the source, where the compiler writes it.
std::string placed_path(const std::string& extension);
extern std::string device_name;
extern std::string compiler_exe_name;
extern std::string builder_error_text;
extern bool option_h_given;
extern bool option_z_given;
extern bool source_is_tvk;
extern bool device_found;
extern bool cancel_requested;
extern int file_count;

// How long the preprocessor and the compiler may run before they are stopped.
extern int preprocessor_time_limit_ms;
extern int compiler_time_limit_ms;

// The progress display: drawn on standard error when the program runs on a terminal.
void start_loader_display();
void finish_loader_display();
void set_status(const std::string& text);
void set_gauge_maximum(int maximum);
void set_gauge_progress(int progress);
// A full red bar.
void mark_failure();
// Lets a pending Ctrl-C (the Cancel request) take effect and redraws.
void process_pending_messages();

// The files this run reads (the source and its include files), by canonical path: the run
// never removes or overwrites one of them.
extern std::vector<std::string> files_read;
std::string canonical_path(const std::string& path);
void note_file_read(const std::string& path);
bool is_file_read(const std::string& path);
// Removes one of the run's own files: only a regular file, and never one the run reads.
void remove_own_file(const std::string& path);
bool is_regular_file(const std::string& path);

// A SIGTERM arrived: the run is cancelled as by Ctrl-C, and the compiler gets SIGTERM.
bool terminate_requested();

void reset_loader_state();

} // namespace lodrel
