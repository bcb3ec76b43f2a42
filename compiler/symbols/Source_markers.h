#pragma once
// The source-marker comment lines that name the source line of the code that follows, and
// the compiler's own generated labels.

#include <cstdint>
#include <string>

extern std::uint8_t marker_pending; // the current source line has had no marker yet
extern int marker_count;            // marker requests in this pass
extern int last_marked_line_number; // the line number of the previous request

// The marker of the current source line, written by the first statement of the line in pass 4.
void emit_source_marker();
// The same with a text in place of the line's own (an empty text means the line's own).
void emit_source_marker_text(const std::string& text);
void emit_internal_label(const std::string& name);

// The last path component of a path (after its last "\", "/" or ":").
std::string marker_file_name(const std::string& path);
// The marker line for a request counted as `count`.
std::string source_marker_line(int count, const std::string& text);

void reset_source_markers_pass_state();
