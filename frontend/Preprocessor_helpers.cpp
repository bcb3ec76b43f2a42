/*
 * Hands the marked program text to an external preprocessor through a file on disk, turns the
 * child's output into loader messages and takes the target device from the rewritten text.
 * preprocess_and_find_device drives the sequence: save, run, read back, scan for the device, then
 * settle what the file holds. Parsing goes through the loader scanner, whose position is shared
 * state: a first-word call starts on a new string and later reads and step() go on from there, so
 * one string has to be finished before another is begun.
 */
#include "frontend/Preprocessor_helpers.h"

#include "frontend/Compiler_run.h"
#include "frontend/Loader_scanner.h"
#include "frontend/Loader_state.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Process_runner.h"
#include "platform/Text_trim.h"

#include <charconv>

namespace lodrel {

namespace {


// A decimal word; 0 when it is missing or malformed.
long decimal(const std::string& word, bool& ok) {
    // The whole word has to be the number: "12a" stops from_chars before the end and a value too
    // large for long sets an error, so both give 0 with ok false.
    long value = 0;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
    ok = !word.empty() && r.ec == std::errc() && r.ptr == word.data() + word.size();
    return ok ? value : 0;
}

// Passes one character, such as a separator between words; at the end of the text it stays put, so
// a short line cannot push the shared position beyond it.
void step() {
    if (loader_scan_pos < loader_scan_length) ++loader_scan_pos;
}

} // namespace

void add_loader_message(const std::string& text) { loader_messages.push_back(text); }

std::vector<std::string> child_output_lines(const std::string& output) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : output) {
        // Without the cast, bytes from 128 up would be negative where char is signed and would
        // count as line ends. CR LF ends two lines: "a\r\nb" gives "a", "" and "b".
        if (static_cast<unsigned char>(c) <= 13) {
            lines.push_back(trim_controls(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(trim_controls(current));
    return lines;
}

std::string file_table_path(long file) {
    for (const std::string& entry : file_table_lines) {
        if (entry.size() < 2 || entry[1] != 'F') continue;
        bool decimal_number = false;
        // In ";FILE F12 = main.bas" the digits start at index 7.
        const long listed = decimal(loader_first_word(entry, 7), decimal_number);
        if (!decimal_number) break;
        if (listed != file) continue;
        // The path keeps its letter case: it names a file on a case-sensitive system.
        const std::size_t equals = entry.find('=', 7);
        // The first '=' after the number is the separator, so a path that itself contains '=' is
        // kept whole.
        return equals == std::string::npos ? std::string() : trim_controls(entry.substr(equals + 1));
    }
    return std::string();
}

void translate_preprocessor_messages(const std::vector<std::string>& output_lines) {
    for (const std::string& line : output_lines) {
        const std::string kind = loader_first_word(line, 0);
        step();
        bool ok = false;
        const long file = decimal(loader_read_word(), ok);
        step();
        const long number = decimal(loader_read_word(), ok);
        loader_skip_blanks();
        step();
        // Read before file_table_path is called, because that restarts the shared scanner on a
        // table entry and the rest of this line would be lost.
        const std::string text = trim_controls(loader_read_rest());
        if (kind != "error" && kind != "warning") continue;
        const std::string path = file_table_path(file);
        if (path.empty()) continue;
        // The line number goes up by one: a reported 11 is shown as Line [12].
        const std::string at = "at Line [" + std::to_string(number + 1) + "] In file [" + path + "] ";
        add_loader_message(kind == "error" ? "Error " + at + "*** " + text + "! ***"
                                           : "Warning " + at + text);
    }
}

bool run_preprocessor(const std::string& bin) {
    const std::string program = includes_folder + "morrel";
    if (!path_exists(program)) {
        add_loader_message("Unable to find the preprocessor " + program +
                           ": it belongs in the installation's includes folder");
        return false;
    }
    Process_options options;
    options.time_limit_ms = preprocessor_time_limit_ms;
    options.pump = process_pending_messages;
    const Process_result r = run_process(program, {bin}, options);
    if (!r.started) {
        add_loader_message(r.pipe_failed ? "Cannot Open Process to Run the Preprocessor"
                                         : "Cannot Find File " + program);
        return false;
    }
    // Done whatever the exit status, so that the errors printed by a failing or stopped child
    // still reach the user.
    translate_preprocessor_messages(child_output_lines(r.output));
    if (r.timed_out) add_loader_message("The preprocessor did not finish in time and was stopped");
    return r.succeeded();
}

std::string extract_device_name(const std::string& line, const std::string& word) {
    const std::size_t close = line.find(']');
    const std::string rest = trim_controls(close == std::string::npos ? line : line.substr(close + 1));
    // The comparison is case-sensitive, so the caller lowers the line first. The '=' after the
    // word is optional.
    if (trim_controls(loader_first_alnum_word(rest, 0)) != word) return "";
    if (loader_skip_blanks() == '=') step();
    return loader_read_alnum_word();
}

namespace {

// True when text is its lines (views into it) each ended by CR LF, the way they are written.
bool written_as_lines(std::string_view text, const std::vector<std::string_view>& lines) {
    // For "a\r\nb\r\n" the position goes 0, 1, 3, 4, 6 and ends at the size; a bare LF or a last
    // line without its end gives false.
    std::size_t at = 0;
    for (std::string_view line : lines) {
        if (line.data() != text.data() + at) return false;
        at += line.size();
        if (text.substr(at, 2) != "\r\n") return false;
        at += 2;
    }
    return at == text.size();
}

} // namespace

bool preprocess_and_find_device(const std::string& bin, TextList& marked_lines) {
    bool result = marked_lines.save_to_file(bin);
    if (!result) add_loader_message("Cannot write " + bin);
    if (result) result = run_preprocessor(bin);
    // The preprocessor's text, read back, is seen in place and written again as it is;
    // without it the list is written again.
    std::string text;
    // These views point into text, which must stay unchanged as long as they are used.
    std::vector<std::string_view> lines;
    bool read_back = false;
    if (result) {
        marked_lines.clear();
        read_back = read_file_bytes(bin, text);
        if (!read_back) {
            add_loader_message("Cannot read " + bin + " after the preprocessor");
            result = false;
        }
        for_each_text_line(text, [&lines](std::string_view line) { lines.push_back(line); });
    }
    if (result) {
        set_gauge_maximum(static_cast<int>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i % 20 == 0) set_gauge_progress(static_cast<int>(i));
            // A device set before this call or by an earlier line ends the search, so the first
            // accepted one counts.
            if (device_found) break;
            const std::string lowered = to_lower_ascii(lines[i]);
            // A quick filter only: a line with "device " further along passes it and is then
            // turned down by extract_device_name, which wants the word first.
            if (lowered.find("device ") == std::string::npos &&
                lowered.find("device=") == std::string::npos)
                continue;
            const std::string name = extract_device_name(lowered, "device");
            if (name.empty()) continue;
            if (!select_compiler_for_device(name)) {
                // The text stays with the caller, as read back.
                marked_lines.assign(lines.begin(), lines.end());
                return false;
            }
            device_found = true;
        }
    }
    bool saved = false;
    if (read_back && written_as_lines(text, lines)) {
        // The file holds already what writing its lines again would write.
        saved = true;
    } else if (read_back) {
        remove_own_file(bin);
        Buffered_file_writer out(bin);
        for (std::string_view line : lines) out.write_line(line);
        saved = out.finish();
    } else {
        remove_own_file(bin);
        saved = marked_lines.save_to_file(bin);
    }
    // A failed write is reported only when nothing failed earlier.
    if (!saved && result) {
        add_loader_message("Cannot write " + bin);
        result = false;
    }
    marked_lines.clear();
    return result;
}

} // namespace lodrel
