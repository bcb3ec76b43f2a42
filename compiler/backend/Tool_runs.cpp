/*
 * Runs the assembler, the linker and the hex converter as outside processes in one temporary
 * folder, and turns what they print into lines for tool_error_lines. The three steps must run in
 * that order, since they pass work on through fixed names in the folder: the assembler is told to
 * write a.o and a.lst, the linker reads a.o and writes a.cof, and the converter reads a.cof.
 * Results are placed beside the source under its own name with a new extension. A step returns
 * false after a cancel or a failure. The folder is made on first need and shared until
 * remove_tool_temp_folder or reset_tool_runs_state drops it.
 */
#include "compiler/backend/Tool_runs.h"

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Progress_window.h"
#include "compiler/procedures/Declare_settings.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Process_runner.h"
#include "platform/Stop_backstop.h"
#include "platform/Whole_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

// Limit for one tool run in milliseconds, so 180000 is three minutes; reset_tool_runs_state puts
// the same value back, and the two must be changed together.
int tool_time_limit_ms = 180000;

namespace {

// Either empty or a path that ends in a slash, so that file names can be appended directly. The
// run functions fill it through have_temp_folder before run_tool uses it as the working folder.
std::string temp_folder;

const char* const tool_folder_hint =
    "Make sure it's located in the KorvexIDE\\TVK\\bin\\bin\\bin\\ folder";

std::string tool_path(const char* name) {
    // The parts are joined with no separator, so exe_folder has to end in a slash already.
    return exe_folder + "bin/bin/bin/" + name;
}

std::string source_with(const char* extension) {
    return replace_extension(source_path, extension);
}

// The files handed to the tools and their results beside the source are replaced whole
// (Whole_file.h): a reader never finds one missing or half written. A file that a tool only
// reads, or a result that stays for the next tool, is given a second name without copying it
// where both names lie on one file system.

Process_result run_tool(const std::string& program, const std::vector<std::string>& arguments) {
    // The tools are given bare names such as a.s and a.o, which resolve only because the working
    // folder is the temporary one. After a cancel the callers see r.stopped and return without a
    // message.
    Process_options options;
    options.working_folder = temp_folder;
    options.time_limit_ms = tool_time_limit_ms;
    options.pump = pump_pending_messages;
    // A cancel stops the tool at once: nothing it would leave may appear after the report.
    options.should_stop = [] { return cancel_requested == 1; };
    return run_process(program, arguments, options);
}

// The temporary folder, or the message and false.
bool have_temp_folder(std::string& folder) {
    folder = get_temp_folder();
    if (!folder.empty()) return true;
    show_tool_message("Cannot find the Operating System's temp directory");
    return false;
}

// Only program is looked up on disk; exe_name serves the message alone.
bool tool_exists(const std::string& program, const char* exe_name) {
    if (path_exists(program)) return true;
    show_tool_message(std::string("Unable to Find ") + exe_name + "\r\n" + tool_folder_hint);
    return false;
}

// The run's start failures as the message boxes say them; true when the tool ran.
bool tool_started(const Process_result& r, const std::string& program, const char* pipe_message) {
    // Callers test r.stopped before calling this, so a cancelled run is not reported as a start
    // failure.
    if (r.started) return true;
    show_tool_message(r.pipe_failed ? std::string(pipe_message) : "Cannot Find File " + program);
    return false;
}

// Only the line is lowered, so word must be given in lower case or it can never match.
bool contains_lower(const std::string& line, const char* word) {
    return to_lower_ascii(line).find(word) != std::string::npos;
}

// Lines with neither "error:" nor "fatal:" in any letter case are dropped, and a line with both
// counts as an error.
void add_assembler_error_lines(const std::string& output) {
    for (const std::string& line : tool_output_lines(output)) {
        if (contains_lower(line, "error:")) {
            // Cuts the file name off at the first colon and closes the bracket after the line
            // number: "a.s:12: Error: bad" becomes "12: Error: bad", then "12]  bad", and is
            // reported as "Assembler Error at Line [12]  bad". The search goes on two characters
            // later, just past the "] " put in.
            const std::size_t colon = line.find(':');
            std::string text = line.substr(colon + 1);
            for (std::size_t at = text.find(": Error:"); at != std::string::npos;
                 at = text.find(": Error:", at + 2))
                text.replace(at, 8, "] ");
            tool_error_lines.push_back("Assembler Error at Line [" + text);
        } else if (contains_lower(line, "fatal:")) {
            tool_error_lines.push_back("Fatal Assembler Error \"" + line + "\"");
        }
    }
}

// The amount of "region `<region>' overflowed by <n> ..." in a linker line, else -1.
long long region_overflow(const std::string& line, const char* region) {
    const std::string head = std::string("region `") + region + "' overflowed by ";
    const std::size_t at = line.find(head);
    if (at == std::string::npos) return -1;
    const std::size_t start = at + head.size();
    std::size_t end = start;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    // No digits, or more than twelve, count as no match. Twelve digits always fit a long long, so
    // stoll cannot throw here. "region `data' overflowed by 24 bytes" gives 24 when region is
    // "data".
    if (end == start || end - start > 12) return -1;
    return std::stoll(line.substr(start, end - start));
}

void add_linker_error_lines(const std::string& output) {
    const std::vector<std::string> lines = tool_output_lines(output);
    // A program too large for the part is one line: how much it needs and how much there is.
    // The device's program memory runs to the end of the region `program' and the
    // configuration words after it, its RAM is the region `data', so what a program needs is
    // the device's amount and the overflow. The placement lines that follow from the overflow
    // (the sections that do not fit, the configuration words pushed out of their regions, the
    // sections they run into) say nothing more.
    long long code_over = -1;
    // A first pass over all lines finds the overflows, because the second must know whether the
    // program is too large before it meets the first placement line. When several lines name the
    // same region, the largest amount counts; -1 means none was seen.
    long long ram_over = -1;
    for (const std::string& line : lines) {
        code_over = std::max(code_over, region_overflow(line, "program"));
        ram_over = std::max(ram_over, region_overflow(line, "data"));
    }
    const bool too_large = code_over >= 0 || ram_over >= 0;
    bool size_reported = false;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        if (line.find("$AUTOLINE$") != std::string::npos ||
            line.find("CRT0_STARTUP") != std::string::npos ||
            line.find("CRT1_STARTUP") != std::string::npos)
            continue;
        const bool size_line = line.find("' overflowed by ") != std::string::npos ||
                               line.find("' will not fit in region `") != std::string::npos ||
                               line.find(" overlaps section `") != std::string::npos;
        // The first placement line is replaced by the summary, one line for each region that
        // overflowed, and the later ones are dropped. Without a readable overflow amount, these
        // lines fall through and are reported like other linker errors.
        if (too_large && size_line) {
            if (size_reported) continue;
            size_reported = true;
            if (code_over >= 0) {
                // Words, and the addresses the success report counts as its bytes.
                const long long available = code_amount;
                // With code_amount 32768 and an overflow of 101, used is 32869. Adding one before
                // halving rounds an odd byte count up to a whole word, here 16435 words against
                // 16384 available.
                const long long used = available + code_over;
                tool_error_lines.push_back(
                    "Program too large: " + std::to_string((used + 1) / 2) + " words (" +
                    std::to_string(used) + " bytes) of program memory used, " +
                    std::to_string(available / 2) + " words (" + std::to_string(available) +
                    " bytes) available");
            }
            if (ram_over >= 0) {
                const long long available = available_ram;
                tool_error_lines.push_back("Program too large: " +
                                           std::to_string(available + ram_over) +
                                           " bytes of RAM used, " + std::to_string(available) +
                                           " available");
            }
            continue;
        }
        const std::size_t at = line.find("A.S:");
        tool_error_lines.push_back("Linker Error \"" +
                                   (at == std::string::npos ? line : line.substr(at)) + "\"");
    }
}

// A tool that ran out of time says so; what it printed is reported as its own lines are.
void report_time_out(const Process_result& r, const char* tool) {
    // Adding 999 rounds the limit up to whole seconds, so 1500 ms is reported as 2 seconds.
    if (r.timed_out)
        show_tool_message(std::string("The ") + tool + " did not finish within " +
                          std::to_string((tool_time_limit_ms + 999) / 1000) +
                          " seconds and was stopped");
    else if (r.signalled)
        show_tool_message(std::string("The ") + tool + " stopped on a signal");
}

} // namespace

// Gives back the folder already in use as long as it still exists, which is how one step finds the
// files of the step before. Otherwise it makes a new one under TMPDIR, or under /tmp when that is
// unset or empty. The result is empty on failure.
std::string get_temp_folder() {
    if (!temp_folder.empty() && path_exists(temp_folder)) return temp_folder;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
    if (pattern.back() != '/') pattern += '/';
    pattern += "zent24_XXXXXX";
    // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        temp_folder.clear();
        return "";
    }
    temp_folder = pattern + "/";
    set_stop_folder(pattern);
    return temp_folder;
}

// Removal errors go into error and are not thrown. The name is forgotten either way, so the next
// get_temp_folder makes a fresh folder.
void remove_tool_temp_folder() {
    if (temp_folder.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(temp_folder, error);
    temp_folder.clear();
    set_stop_folder("");
}

// Splits tool output into lines with the blanks at both ends trimmed. Empty lines are kept as
// empty strings, which callers have to skip themselves.
std::vector<std::string> tool_output_lines(const std::string& output) {
    std::vector<std::string> lines;
    std::string current;
    auto finish = [&] {
        std::size_t first = current.find_first_not_of(' ');
        std::size_t last = current.find_last_not_of(' ');
        lines.push_back(first == std::string::npos ? std::string()
                                                   : current.substr(first, last - first + 1));
        current.clear();
    };
    for (std::size_t i = 0; i < output.size(); ++i) {
        // Read as signed, bytes from 0x80 up are negative, so they become blanks along with tabs
        // and the other codes below 10. Line feed, vertical tab, form feed and carriage return end
        // a line, with a carriage return and line feed pair counted once: "ab\r\n\tc" gives "ab"
        // and "c".
        const auto byte = static_cast<signed char>(output[i]);
        if (byte == 10 || byte == 11 || byte == 12 || byte == 13) {
            finish();
            if (byte == 13 && i + 1 < output.size() && output[i + 1] == '\n') ++i;
        } else {
            current += byte < 10 ? ' ' : output[i];
        }
    }
    if (!current.empty()) finish(); // a last line without its line end is kept
    return lines;
}

// Sends the text line by line to both stderr and tool_error_lines, so an entry there never holds a
// line break.
void show_tool_message(const std::string& text) {
    std::string line;
    // The loop runs one step past the last character so that the final line is written too. An
    // empty text therefore still gives one empty line.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            std::fprintf(stderr, "%s\n", line.c_str());
            tool_error_lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
}

std::vector<std::string> assembler_arguments(const std::string& device) {
    return {"-p" + device, "a.s",       "-acmlns", "--listing-lhs-width", "5", "-a=a.lst",
            "--relax",     "--no-warn", "-oa.o"};
}

// The script is named without a folder, so a copy must lie in the temporary folder before the
// linker starts.
std::vector<std::string> linker_arguments(const std::string& device, const std::string& script) {
    return {"-p" + device,
            "--force-link",
            "--no-isr",
            "--no-keep-memory",
            "--no-smart-io",
            "--no-check-sections",
            "--no-warn-mismatch",
            "--no-handles",
            "--strip-debug",
            "-oa.cof",
            "--cref",
            "-Map",
            "a.map",
            "a.o",
            "--script",
            script};
}

bool run_assembler() {
    tool_error_lines.clear();
    std::string folder;
    if (!have_temp_folder(folder)) return false;
    if (!path_exists(asm_path)) {
        show_tool_message("Cannot find the asm file produced by the compiler");
        return false;
    }
    // The assembler reads the program under the fixed name a.s, whatever the source is called.
    if (!link_or_copy_whole(asm_path, folder + "a.s")) {
        show_tool_message("Cannot copy the asm file into the temp directory " + folder);
        return false;
    }
    const std::string program = tool_path("coff-as");
    if (!tool_exists(program, "coff-as.exe")) return false;
    const Process_result r =
        run_tool(program, {"-p" + device_name, "a.s", "-acmlns", "--listing-lhs-width", "5",
                           "-a=a.lst", "--relax", "--no-warn", "-oa.o"});
    // The cancel test comes first and cuts off tool_started, so a cancelled run adds no message.
    if (r.stopped || !tool_started(r, program, "Cannot Open Process to Run the Assembler"))
        return false;
    // On success the tool's output is dropped, and a.o and a.lst stay in the folder for
    // run_linker.
    if (r.succeeded()) return true;
    add_assembler_error_lines(r.output);
    report_time_out(r, "assembler");
    return false;
}

bool run_linker() {
    tool_error_lines.clear();
    std::string folder;
    if (!have_temp_folder(folder)) return false;
    const std::string script = exe_folder + "gld/p" + device_name + ".gld";
    const std::string script_copy = "p" + device_name + ".gld";
    if (!path_exists(script)) {
        show_tool_message("Cannot find the linker script for device " + device_name +
                          " Make sure it is in the compiler's gld folder");
        return false;
    }
    if (!link_or_copy_whole(script, folder + script_copy)) {
        show_tool_message("Cannot copy the linker script into the temp directory " + folder);
        return false;
    }
    const std::string program = tool_path("coff-ld");
    if (!tool_exists(program, "coff-ld.exe")) return false;
    const Process_result r = run_tool(program, linker_arguments(device_name, script_copy));
    // A cancel leaves before the results are handled, so nothing is placed beside the source and
    // the working files stay in the folder.
    if (r.stopped) return false;
    bool ok = tool_started(r, program, "Cannot Open Process to Run the Linker");
    if (ok && !r.succeeded()) {
        add_linker_error_lines(r.output);
        report_time_out(r, "linker");
        ok = false;
    }
    // The results go beside the source whatever the outcome; a.cof stays for the converter.
    struct Result {
        const char* name;
        const char* extension;
        bool stays;
    };
    const Result results[] = {
        {"a.map", ".map", false}, {"a.lst", ".lst", false}, {"a.cof", ".cof", true}};
    // A failed link still delivers whatever files exist, such as the map and the listing, but a
    // missing or unplaceable file is reported only while ok holds. So the first failure is the one
    // shown, and no follow-on messages are added.
    for (const auto& [name, extension, stays] : results) {
        const std::string from = folder + name;
        const std::string to = source_with(extension);
        if (!path_exists(from)) {
            if (ok) {
                show_tool_message(std::string("The linker left no ") + name);
                ok = false;
            }
        } else if (stays ? link_or_copy_whole(from, to) : move_whole(from, to)) {
            note_output_written(extension);
        } else if (ok) {
            show_tool_message("Cannot copy " + std::string(name) + " to " + to);
            ok = false;
        }
    }
    // a.cof is left out because run_hex_converter needs it. The script name is passed as a C
    // string because the elements of a braced list must share one type.
    for (const std::string name : {"a.map", "a.o", "a.lst", "a.s", script_copy.c_str()})
        make_writable_and_delete(folder + name);
    return ok;
}

// Needs the a.cof that run_linker left in the same folder. Unlike the two steps before, it does
// not clear tool_error_lines, so its messages are added after those already there.
bool run_hex_converter() {
    std::string folder;
    if (!have_temp_folder(folder)) return false;
    if (!path_exists(folder + "a.cof")) {
        show_tool_message("Cannot find the linker's cof file");
        return false;
    }
    const std::string program = tool_path("coff-bin2hex");
    if (!tool_exists(program, "coff-bin2hex.exe")) return false;
    const Process_result r = run_tool(program, {"a.cof"});
    if (r.stopped) return false;
    bool ok = tool_started(r, program, "Cannot Open Process to Run the Hex Converter");
    if (ok && !r.succeeded()) {
        tool_error_lines.push_back(
            "Unknown Obj to Hex converter error. Re-compiling may correct the error!");
        for (const std::string& line : tool_output_lines(r.output))
            if (!line.empty()) tool_error_lines.push_back(line);
        report_time_out(r, "Hex converter");
        make_writable_and_delete(folder + "a.hex");
        return false;
    }
    const std::string hex = source_with(".hex");
    if (ok && !path_exists(folder + "a.hex")) {
        show_tool_message("The Hex converter left no a.hex");
        ok = false;
    } else if (ok && !move_whole(folder + "a.hex", hex)) {
        show_tool_message("Cannot copy a.hex to " + hex);
        ok = false;
    } else if (ok) {
        // Noted only once the move has succeeded, so a hex file that never reached the source's
        // folder is not counted as written.
        note_output_written(".hex");
    }
    make_writable_and_delete(folder + "a.hex");
    make_writable_and_delete(folder + "a.cof");
    return ok;
}

// Besides restoring the time limit, this deletes the temporary folder with everything in it, so it
// must not come between two steps of one build.
void reset_tool_runs_state() {
    remove_tool_temp_folder();
    tool_time_limit_ms = 180000;
}
