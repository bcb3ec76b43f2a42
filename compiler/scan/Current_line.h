#pragma once
// The current source line: the one marked line being compiled, split into its file/line
// prefix and its statement text, and the scan position in it.

#include <array>
#include <cstdint>
#include <string>

// A marked line of this many characters or more (prefix included) is refused.
inline constexpr int max_marked_line_chars = 999;
// File numbers run from 0 to 99.
inline constexpr int max_include_files = 100;

extern int current_line_index;        // 0-based index in source_lines of the line being compiled
extern std::string current_line_text; // the entry as fetched, prefix included
extern std::string line_upper; // statement text, trimmed and upper-cased: what the readers scan
extern std::string line_as_written; // the same text with its letters as written (same positions)
extern std::string line_raw;        // statement text untrimmed, letters as written
extern int line_length;             // length of line_upper
extern int scan_pos;                // 0-based position in line_upper / line_as_written
extern std::uint8_t current_file_number;
extern std::string current_file_name; // path of the file the line came from
extern int current_line_number;       // 0-based; messages show it plus 1
extern std::array<std::string, max_include_files> include_file_names;

// The character of line_upper / line_as_written at pos; NUL outside the text.
inline char upper_char_at(int pos) {
    return (pos >= 0 && pos < static_cast<int>(line_upper.size())) ? line_upper[pos] : '\0';
}
inline char written_char_at(int pos) {
    return (pos >= 0 && pos < static_cast<int>(line_as_written.size())) ? line_as_written[pos]
                                                                        : '\0';
}

// Appends the characters at from (0 or more) up to to as written_char_at reads them one by
// one: those of line_as_written, and NUL past its end.
inline void append_written_chars(std::string& out, int from, int to) {
    if (from < 0 || to <= from) return;
    const std::size_t size = line_as_written.size();
    const auto first = static_cast<std::size_t>(from);
    const auto last = static_cast<std::size_t>(to);
    if (first < size) out.append(line_as_written, first, (last < size ? last : size) - first);
    if (last > size) out.append(last - (first > size ? first : size), '\0');
}

// Fetches the entry at current_line_index into the current-line state. False when there is
// no such line, or when it is refused (too long, bad file number); a refused line leaves the
// buffers empty with line_length 0. Neither current_line_index nor scan_pos is changed.
bool read_source_line();

// After a statement: ':' with scan_pos on the colon when another statement follows on the
// line; otherwise scan_pos goes to the line end and the result is 0.
char advance_to_next_statement();

// Reads a "_PP_FRF S|E <n>,<path>" marker after its word; records a start marker's path as
// file n in pass 1. The path is left in item_text.
void read_file_marker();

void reset_current_line_state();
