#include "compiler/symbols/Source_markers.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Statement_start.h"
#include "platform/Char_class.h"

#include <charconv>
#include <cstring>
#include <string_view>

std::uint8_t marker_pending = 0;
int marker_count = 0;
int last_marked_line_number = 0;

namespace {

// True once a request of this pass has set last_marked_line_number: before that, its 0 is no
// line number, and the program's first line must not lose its marker to it.
bool line_number_recorded = false;

// Writes the value with the markers' own padding at out and returns the end: max_zeros zeros
// when compare_value is below 10, one fewer for each further power of ten, none from
// 10^max_zeros on. Room for the zeros and eleven characters is needed.
char* put_padded(char* out, int value, int max_zeros, int compare_value) {
    int zeros = 0;
    long limit = 10;
    for (int z = max_zeros; z > 0; --z, limit *= 10) {
        if (compare_value < limit) {
            zeros = z;
            break;
        }
    }
    for (int z = 0; z < zeros; ++z) *out++ = '0';
    return std::to_chars(out, out + 11, value).ptr;
}

char* put_text(char* out, std::string_view text) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The path after its last '\\', '/' or ':'.
std::string_view marker_file_view(const std::string& path) {
    std::size_t start = path.size();
    while (start > 0) {
        const char c = path[start - 1];
        if (c == '\\' || c == '/' || c == ':') break;
        --start;
    }
    return std::string_view(path).substr(start);
}

std::string_view without_leading_controls(std::string_view text) {
    while (!text.empty() && is_blank_or_control(text.front())) text.remove_prefix(1);
    return text;
}

// The statement text the marker shows, as a view of the line: after the label when there is
// one.
std::string_view line_source_text() {
    const std::string_view line = line_as_written;
    if (!statement_has_label) return without_leading_controls(line);
    const std::size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string_view()
                                           : without_leading_controls(line.substr(colon + 1));
}

// The marker is written in one piece into room sized for its longest form.
std::string marker_line(int count, std::string_view text) {
    const int line = current_line_number + 1;
    const std::string_view file_name = marker_file_view(current_file_name);
    std::string marker(80 + file_name.size() + text.size(), '\0');
    char* const start = marker.data();
    char* out = put_text(start, "; RD_I");
    out = put_padded(out, count, 5, count + 1);
    out = put_text(out, "_F");
    out = put_padded(out, current_file_number, 2, current_file_number + 1);
    *out++ = '_';
    out = put_padded(out, line, 5, line);
    out = put_text(out, "_P000016,0 mkr$ in [");
    out = put_text(out, file_name);
    out = put_text(out, "] ");
    out = put_text(out, text);
    marker.resize(static_cast<std::size_t>(out - start));
    return marker;
}

} // namespace

std::string marker_file_name(const std::string& path) {
    return std::string(marker_file_view(path));
}

// Each source line has one: it is built in one string rather than joined from a dozen.
std::string source_marker_line(int count, const std::string& text) {
    return marker_line(count, text);
}

void emit_source_marker() {
    emit_source_marker_text("");
}

void emit_source_marker_text(const std::string& text) {
    if (current_pass != 4) return;
    ++marker_count;
    if (outside_macro_definition == 0) return;
    if (marker_pending == 1) {
        if (!line_number_recorded || current_line_number != last_marked_line_number)
            emit_directive_line(marker_line(marker_count, text.empty() ? line_source_text()
                                                                       : std::string_view(text)));
        marker_pending = 0;
    }
    last_marked_line_number = current_line_number;
    line_number_recorded = true;
}

void emit_internal_label(const std::string& name) {
    emit_label(name);
}

void reset_source_markers_pass_state() {
    marker_count = 0;
    last_marked_line_number = 0;
    line_number_recorded = false;
    marker_pending = 0;
}
