#include "frontend/Marked_program.h"

#include "frontend/Loader_scanner.h"
#include "frontend/Loader_state.h"
#include "platform/Char_class.h"
#include "platform/File_bytes.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Text_trim.h"

#include <charconv>
#include <filesystem>
#include <vector>

namespace lodrel {

namespace {

// The files that enclose the line being walked, outermost first (their canonical paths), so
// that a file including itself, directly or through others, is stopped.
std::vector<std::string> enclosing_files;
int lines_walked = 0;

// The INCLUDE line being expanded: its file and its line (from 0), for the error line.
std::string including_file;
std::size_t including_line = 0;

// The file table's limit, which also bounds how deep the expansion recurses.
constexpr int max_files = 100;

std::string canonical(const std::string& path) {
    return canonical_path(path);
}

// A stop at the INCLUDE line, in the form of the other error lines; text ends in "!".
void stop_at_include_line(const std::string& text) {
    builder_error_text = "Error at Line [" + std::to_string(including_line + 1) + "] In file [" +
                         including_file + "] *** " + text + " ***";
}

// The source's outputs and temporaries, which the run deletes or writes.
bool is_output_of_the_run(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path key = fs::path(canonical(path)).parent_path();
    const bool beside_source = key == fs::path(canonical(source_path)).parent_path();
    const bool in_output_folder =
        !output_folder.empty() && key == fs::path(canonical(output_folder + "/x")).parent_path();
    if (!beside_source && !in_output_folder) return false;
    const std::string stem =
        to_lower_ascii(file_name_of(replace_extension(file_name_of(source_path), "")));
    const std::string name = to_lower_ascii(file_name_of(path));
    for (const char* extension :
         {".hex", ".asm", ".lst", ".cof", ".o", ".map", ".bin", ".fil", ".prp", ".qer", ".lock"})
        if (name == stem + extension) return true;
    return false;
}

std::string name_without_folder_and_extension(const std::string& path) {
    return to_lower_ascii(file_name_of(replace_extension(file_name_of(path), "")));
}

std::string file_table_line(int number, const std::string& path) {
    return ";FILE F" + std::to_string(number) + " = " + path;
}

// Whether a file's line (without its prefix) can hold an INCLUDE directive: the word INCLUDE
// in any letter case after the blanks. Most lines cannot; they skip the scanner.
bool may_be_include_line(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    constexpr std::string_view word = "include";
    return line.size() - at >= word.size() &&
           equal_ascii_nocase(line.substr(at, word.size()), word);
}

// "[<number>,<k>]<line>", the marked form of a file's line.
std::string marked_line(const std::string& number, std::size_t k, std::string_view line) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, k).ptr;
    std::string out;
    out.reserve(number.size() + static_cast<std::size_t>(end - digits) + line.size() + 3);
    out += '[';
    out += number;
    out += ',';
    out.append(digits, end);
    out += ']';
    out += line;
    return out;
}

// The name of an INCLUDE directive in the line (upper-cased), or nothing; sets
// builder_error_text when the quotes are missing.
enum class Directive { none, include, bad };
Directive read_include_directive(const std::string& line, std::string& name) {
    loader_set_line(to_upper_cp1252(line));
    // Past the "[<N>,<k>]" prefix.
    const std::size_t comma = loader_scan_buffer.find(',');
    const std::size_t close =
        comma == std::string::npos ? std::string::npos : loader_scan_buffer.find(']', comma + 1);
    if (close == std::string::npos) return Directive::none;
    loader_scan_pos = close + 1;
    if (loader_read_word() != "INCLUDE") return Directive::none;
    if (loader_skip_blanks() != '"') {
        builder_error_text = "\tQuotes missing in Include directive!";
        return Directive::bad;
    }
    name.clear();
    for (std::size_t i = loader_scan_pos + 1; i < loader_scan_length; ++i) {
        const char c = loader_scan_buffer[i];
        if (c == '"') break;
        name += c;
        if (c == '\'') break; // an apostrophe ends the name, as its last character
    }
    return Directive::include;
}

// The include file of a directive: the first candidate that exists, found ignoring letter
// case (the name arrives upper-cased); empty when there is none. The last candidate is the
// name as written, from the current folder or absolute.
struct Candidate {
    std::string path;
    bool names_in_status;
};
Candidate find_include_file(const std::string& written) {
    const std::string name = native_separators(written);
    const std::string source_folder = folder_of(source_path);
    const std::pair<std::string, bool> candidates[] = {
        {source_folder, true},
        {install_folder + "/", true},
        {user_includes_folder, false},
        {includes_folder, false},
        {includes_folder + "sources/", false},
        {includes_folder + "defs/", false},
        {"", true},
    };
    for (const auto& [folder, names] : candidates) {
        const std::string found = find_file_nocase(folder, name);
        if (!found.empty()) return {found, names};
    }
    // A folder (or other non-file) of that name is no include file, and is refused as such.
    for (const auto& [folder, names] : candidates) {
        const std::string path = folder.empty() ? name : join_path(folder, name);
        const std::string parent = folder_of(path);
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(parent.empty() ? "." : parent, error)) {
            const std::string entry_name = entry.path().filename().string();
            if (to_lower_ascii(entry_name) == to_lower_ascii(file_name_of(path)))
                return {join_path(parent, entry_name), names};
        }
    }
    return {"", false};
}

void count_walked_line() {
    ++lines_walked;
    if (lines_walked % 20 == 0) set_gauge_progress(lines_walked);
    process_pending_messages();
}

// Appends one file's lines (in their final form) as lines of file number, expanding each
// INCLUDE line's file right after it; false after a stop.
bool append_file_lines(const std::vector<std::string_view>& lines, const std::string& number,
                       const std::string& path) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (cancel_requested) {
            builder_error_text = "\tCompilation Cancelled";
            return false;
        }
        marked_program_lines.push_back(marked_line(number, k, lines[k]));
        if (!may_be_include_line(lines[k])) {
            count_walked_line();
            continue;
        }
        std::string name;
        const Directive d = read_include_directive(marked_program_lines.back(), name);
        if (d == Directive::bad) return false;
        if (d == Directive::include) {
            const Candidate c = find_include_file(name);
            if (!c.path.empty()) {
                if (c.names_in_status)
                    set_status("Scanning " + name_without_folder_and_extension(c.path));
                including_file = path;
                including_line = k;
                if (!insert_include_file(c.path, "_PP_FRF")) {
                    if (builder_error_text.empty())
                        builder_error_text = "\tInclude file " + c.path + " Cannot be opened!";
                    return false;
                }
                set_gauge_maximum(static_cast<int>(marked_program_lines.size()));
            }
            set_status("Scanning " + name_without_folder_and_extension(source_path));
        }
        count_walked_line();
    }
    return true;
}

} // namespace

std::string include_line_text(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        out += quoted || c == '"' ? c : upper_cp1252(c);
    }
    return trim_trailing_blanks_and_tabs(out);
}

bool insert_include_file(const std::string& path, const std::string& marker) {
    const std::string key = canonical(path);
    for (const std::string& open : enclosing_files) {
        if (open == key) {
            stop_at_include_line("Include file " + path + " includes itself!");
            return false;
        }
    }
    if (!is_regular_file(path)) {
        stop_at_include_line("Include file " + path + " is not a regular file!");
        return false;
    }
    if (is_output_of_the_run(path)) {
        note_file_read(path); // so that not even the report replaces it
        stop_at_include_line("Include file " + path +
                             " has the name of an output of this program, which the run would "
                             "replace!");
        return false;
    }
    if (file_count >= max_files) {
        stop_at_include_line("Too many include files: the file table holds at most " +
                             std::to_string(max_files) + " files!");
        return false;
    }
    note_file_read(path);
    TextList lines;
    if (!lines.load_from_file(path)) return false;
    lines.push_back("");
    if (lines.size() == 1) return true; // an empty file adds nothing and takes no number
    for (std::string& line : lines) line = include_line_text(line);
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    file_count += 1;
    const std::string number = std::to_string(file_count);
    marked_program_lines.push_back("[" + number + ",0]" + marker + " S " + number + "," + path);
    file_table_lines.push_back(file_table_line(file_count, path));
    set_gauge_maximum(static_cast<int>(lines.size()));
    enclosing_files.push_back(key);
    const bool appended = append_file_lines(views, number, path);
    enclosing_files.pop_back();
    if (!appended) return false;
    marked_program_lines.push_back("[" + number + "," + std::to_string(lines.size()) + "]" +
                                   marker + " E " + number + "," + path);
    return true;
}

bool build_marked_program_text() {
    marked_program_lines.clear();
    loaded_file_lines.clear();
    file_count = 0;
    lines_walked = 0;
    note_file_read(source_path);
    // The main source is the large file: its lines are seen in place, without their
    // trailing blanks and tabs, and copied once, into their marked lines.
    File_bytes source;
    if (!read_file_bytes(source_path, source)) return false;
    std::vector<std::string_view> lines;
    for_each_text_line(source.text(), [&lines](std::string_view line) {
        while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
        lines.push_back(line);
    });
    lines.emplace_back();
    set_gauge_maximum(static_cast<int>(lines.size()));
    set_status("Scanning Program...");
    marked_program_lines.reserve(lines.size() + 2);
    marked_program_lines.push_back("[1,0]_PP_FRF S 1," + source_path);
    file_count = 1;
    file_table_lines.push_back(file_table_line(1, source_path));

    cancel_requested = false;
    enclosing_files.assign(1, canonical(source_path));
    const bool appended = append_file_lines(lines, "1", source_path);
    enclosing_files.clear();
    marked_program_lines.push_back("[1,0]_PP_FRF E 1," + source_path);
    return appended;
}

} // namespace lodrel
