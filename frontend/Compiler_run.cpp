#include "frontend/Compiler_run.h"

#include "frontend/Asm_line_source.h"
#include "frontend/Loader_state.h"
#include "frontend/Preprocessor_helpers.h"
#include "frontend/Run_files.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Process_runner.h"
#include "platform/Text_trim.h"
#include "platform/Whole_file.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>

namespace lodrel {

namespace {

// The text of a message the report frames in "*** ... ***".
std::string unframed(std::string_view text) {
    std::string out = trim_blanks_and_tabs(text);
    if (out.starts_with("***")) out = trim_blanks_and_tabs(std::string_view(out).substr(3));
    if (out.size() >= 3 && out.compare(out.size() - 3, 3, "***") == 0)
        out = trim_blanks_and_tabs(std::string_view(out).substr(0, out.size() - 3));
    return out;
}

// A line on standard output as it is ("%" is no format here).
void print_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// A report line's position: "Line [<n>]", blanks or tabs, "In file [<path>]", then the message.
bool read_position(const std::string& line, std::size_t from, std::string& number,
                   std::string& path, std::string& text) {
    const std::size_t open = line.find('[', from);
    const std::size_t close = line.find(']', from);
    if (open == std::string::npos || close == std::string::npos || close < open + 2) return false;
    number = line.substr(open + 1, close - open - 1);
    if (!std::all_of(number.begin(), number.end(), is_digit)) return false;
    std::size_t at = close + 1;
    while (at < line.size() && is_blank(line[at])) ++at;
    const std::string in_file = "In file [";
    if (line.compare(at, in_file.size(), in_file) != 0) return false;
    const std::size_t path_start = at + in_file.size();
    // The path may hold "]": it ends at the first "]" that a blank, a tab or the line's end
    // follows.
    std::size_t path_end = line.find(']', path_start);
    while (path_end != std::string::npos && path_end + 1 < line.size() &&
           !is_blank(line[path_end + 1]))
        path_end = line.find(']', path_end + 1);
    if (path_end == std::string::npos || path_end == path_start) return false;
    path = line.substr(path_start, path_end - path_start);
    text = unframed(std::string_view(line).substr(path_end + 1));
    return true;
}

// The assembler's "Assembler Error at Line [<n>] <text>" and the linker's
// "Linker Error \"<name>.s:<n>: <text>\"": the line of the generated text and the message.
bool read_tool_position(const std::string& line, std::string& number, std::string& text) {
    const std::string assembler = "Assembler Error at Line [";
    const std::string linker = "Linker Error \"";
    std::size_t at = 0;
    if (line.rfind(assembler, 0) == 0) {
        at = assembler.size();
    } else if (line.rfind(linker, 0) == 0) {
        const std::size_t colon = line.find(':', linker.size());
        if (colon == std::string::npos || colon < linker.size() + 3 ||
            to_lower_ascii(line.substr(colon - 2, 2)) != ".s")
            return false;
        at = colon + 1;
    } else {
        return false;
    }
    const std::size_t end = line.find_first_not_of("0123456789", at);
    if (end == std::string::npos || end == at || end - at > 9) return false;
    number = line.substr(at, end - at);
    const bool assembler_line = at == assembler.size();
    if (line[end] != (assembler_line ? ']' : ':')) return false;
    std::string_view rest = std::string_view(line).substr(end + 1);
    if (!assembler_line && !rest.empty() && rest.back() == '"') rest.remove_suffix(1);
    text = trim_blanks_and_tabs(rest);
    return !text.empty();
}

} // namespace

std::vector<std::string> editor_lines;

std::string editor_line(const std::string& report_line) {
    const std::string line = trim_blanks_and_tabs(report_line);
    struct Kind {
        const char* opening; // what the report line starts with, up to its position
        const char* label;
    };
    static const Kind kinds[] = {{"Error at ", "error"},
                                 {"Warning at ", "warning"},
                                 {"Warning! ", "warning"},
                                 {"Reminder! ", "warning"}};
    for (const Kind& kind : kinds) {
        const std::string opening = kind.opening;
        if (line.compare(0, opening.size(), opening) != 0) continue;
        if (line.compare(opening.size(), 5, "Line ") != 0) return std::string();
        std::string number, path, text;
        if (!read_position(line, opening.size(), number, path, text)) return std::string();
        return path + ":" + number + ": " + kind.label + ": " + text;
    }
    return std::string();
}

std::string positionless_editor_line(const std::string& report_line, bool failed_report) {
    const std::string line = trim_blanks_and_tabs(report_line);
    if (line.empty()) return std::string();
    // The outcome's own lines: the sums of a compile, and what a failure or a cancel left.
    static const char* const summaries[] = {
        "Program Compiled OK.", "Program Compiled with Warnings.",
        "There are Warnings!",  "Hex file not Created",
        "HEX file NOT created", "Compilation Cancelled"};
    for (const char* summary : summaries)
        if (line.starts_with(summary)) return std::string();
    if (line.find(" Variables used in the ") != std::string::npos) return std::string();
    // A warning or a reminder the compiler could give no position: "Warning!\t*** <text> ***".
    for (const char* opening : {"Warning!", "Reminder!"})
        if (line.starts_with(opening))
            return "lodrel: warning: " +
                   unframed(std::string_view(line).substr(std::string_view(opening).size()));
    // Any other line of a successful compile's report is no error of it.
    if (!failed_report) return std::string();
    return "lodrel: error: " + unframed(line);
}

void print_editor_lines() {
    std::fflush(stdout);
    for (const std::string& line : editor_lines) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    editor_lines.clear();
}

namespace {

// The generated assembler of this relay and the program's files, read when a tool's line
// asks for them.
struct Relay_files {
    bool asm_read = false;
    TextList asm_text;
    std::map<long, std::unique_ptr<TextList>> sources;
};
Relay_files relay_files;

const std::vector<std::string>* program_file_lines(long file) {
    auto found = relay_files.sources.find(file);
    if (found == relay_files.sources.end()) {
        auto lines = std::make_unique<TextList>();
        const std::string path = file_table_path(file);
        if (path.empty() || !lines->load_from_file(path)) lines.reset();
        found = relay_files.sources.emplace(file, std::move(lines)).first;
    }
    return found->second.get();
}

// A tool's report line that names a line of the generated assembler, in the form editors
// read: at the program's own line where the line is the program's own assembler, else at the
// line of the .asm file beside the source. Empty for any other line.
std::string tool_editor_line(const std::string& report_line) {
    std::string number, text;
    if (!read_tool_position(trim_blanks_and_tabs(report_line), number, text)) return std::string();
    const std::string asm_path = placed_path(".asm");
    if (!relay_files.asm_read) {
        relay_files.asm_read = true;
        if (!relay_files.asm_text.load_from_file(asm_path)) relay_files.asm_text.clear();
    }
    const std::optional<Source_line> source =
        asm_line_source(relay_files.asm_text, std::stol(number), program_file_lines);
    if (source)
        return file_table_path(source->file) + ":" + std::to_string(source->line) +
               ": error: " + text;
    return asm_path + ":" + number + ": error: " + text;
}

void note_editor_line(const std::string& report_line, bool failed_report) {
    std::string line = editor_line(report_line);
    if (line.empty()) line = tool_editor_line(report_line);
    if (line.empty()) line = positionless_editor_line(report_line, failed_report);
    if (!line.empty()) editor_lines.push_back(std::move(line));
}

} // namespace

bool report_says_failure(const std::string& first_line) {
    return to_lower_ascii(first_line).find("error") != std::string::npos;
}

bool is_16_bit_device(const std::string& name) {
    return name.rfind("24", 0) == 0 || name.rfind("33", 0) == 0;
}

std::string device_file_name(const std::string& name) {
    const std::string p = "P" + to_upper_ascii(name);
    if (p == "P16X76") return "P16F76.qdv";
    for (const char* alias : {"PRF509AF", "PRF509AG", "PRF12C509AF", "PRF12C509AG"})
        if (p == alias) return "RF509AF.qdv";
    for (const char* alias :
         {"PRF675F", "PRF675K", "PRF675H", "PRF12F675F", "PRF12F675K", "PRF12F675H"})
        if (p == alias) return "RF675F.qdv";
    return p + ".qdv";
}

std::vector<std::string> known_devices() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(device_files_folder, error)) {
        const std::string file = to_upper_ascii(entry.path().filename().string());
        if (file.size() <= 5 || file[0] != 'P' || !has_extension(file, ".qdv")) continue;
        const std::string name = file.substr(1, file.size() - 5);
        if (is_16_bit_device(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

std::string known_devices_text() {
    const std::vector<std::string> names = known_devices();
    if (names.empty()) return "none: " + device_files_folder + " holds no device files";
    return listed(names);
}

bool select_compiler_for_device(const std::string& name) {
    compiler_exe_name = is_16_bit_device(name) ? "zent24" : "zent";
    if (!is_16_bit_device(name)) {
        add_loader_message("Device " + to_upper_ascii(name) +
                           " is not one of this compiler's 16-bit parts, which are " +
                           known_devices_text());
        return false;
    }
    if (!find_file_nocase(device_files_folder, device_file_name(name)).empty()) {
        device_name = name;
        return true;
    }
    add_loader_message("Unknown device " + to_upper_ascii(name) +
                       ": the devices of this compiler are " + known_devices_text());
    return false;
}

std::vector<std::string> compiler_arguments() {
    std::vector<std::string> arguments = {bin_path, "-I" + includes_folder, "-A" + output_folder,
                                          "-P" + device_name};
    if (option_z_given) arguments.push_back("-Z");
    if (option_h_given) arguments.push_back("-H");
    if (source_is_tvk) arguments.push_back("-F");
    return arguments;
}

namespace {

// The compiler runs in its own process group, out of reach of the terminal's Ctrl-C and of a
// SIGTERM sent to the loader alone: a cancel is passed on to it, once, and the loader waits.
int compiler_group = 0;
bool cancel_forwarded = false;

void pump_and_forward_cancel() {
    process_pending_messages();
    if (!cancel_requested || cancel_forwarded || compiler_group <= 0) return;
    cancel_forwarded = true;
    ::kill(-compiler_group, terminate_requested() ? SIGTERM : SIGINT);
}

} // namespace

Compiler_outcome run_compiler() {
    const std::string program = install_folder + "/" + compiler_exe_name;
    if (!path_exists(program)) {
        add_loader_message("Unable to find the compiler " + program +
                           ": it belongs beside lodrel in the installation");
        return Compiler_outcome::failed;
    }
    Process_options options;
    options.time_limit_ms = compiler_time_limit_ms;
    options.pump = pump_and_forward_cancel;
    options.started = [](int pid) { compiler_group = pid; };
    cancel_forwarded = false;
    // A cancel that came before the compiler started reaches it at the first pump.
    const Process_result r = run_process(program, compiler_arguments(), options);
    compiler_group = 0;
    if (!r.started) {
        add_loader_message(r.pipe_failed ? "Cannot Open Process to Run the compiler"
                                         : "Cannot Find File " + program);
        return Compiler_outcome::failed;
    }
    // What the compiler says goes on to the loader's standard error; when it refused its
    // input, that is also why the run failed, and the report must say so.
    if (!r.output.empty()) std::fwrite(r.output.data(), 1, r.output.size(), stderr);
    if (r.succeeded()) return Compiler_outcome::succeeded;
    if (cancel_forwarded && !r.timed_out && path_exists(report_path))
        return Compiler_outcome::cancelled;
    if (!r.timed_out && !r.signalled) {
        for (const std::string& line : child_output_lines(r.output))
            if (!line.empty()) add_loader_message(line);
    }
    if (r.timed_out) add_loader_message("The compiler did not finish in time and was stopped");
    if (r.signalled && !r.timed_out) add_loader_message("The compiler stopped on a signal");
    return Compiler_outcome::failed;
}

bool echo_compiler_report() {
    TextList report;
    const std::string path = placed_path(".qer");
    if (!path_exists(path) || !report.load_from_file(path)) return false;
    relay_files = Relay_files{};
    const bool failed = report.empty() || report_says_failure(report[0]);
    for (std::size_t i = 1; i < report.size(); ++i) {
        print_line(report[i]);
        note_editor_line(report[i], failed);
        process_pending_messages();
    }
    std::fflush(stdout);
    return !failed;
}

void tell_without_report(const std::string& message) {
    print_line(message);
    std::fflush(stdout);
    editor_lines.push_back("lodrel: error: " + message);
}

bool write_loader_error_report() {
    TextList report;
    report.push_back("ERROR");
    for (const std::string& message : loader_messages) {
        report.push_back(message);
        print_line(message);
        note_editor_line(message, true);
    }
    std::fflush(stdout);
    const std::string path = placed_path(".qer");
    if (is_file_read(path) || (path_exists(path) && !is_regular_file(path))) {
        editor_lines.push_back("lodrel: error: No report written: " + path +
                               " is not this run's to replace");
        return false;
    }
    // Written aside and renamed, so that the report is there whole or not at all.
    if (save_whole(report, path)) return true;
    editor_lines.push_back("lodrel: error: No report written: cannot write " + path);
    return false;
}

} // namespace lodrel
