#pragma once
// Whole-file reads and writes for the tools, and the lines of a text as views into it: the
// tools read and write files of many megabytes, so no line is copied on the way.

#include <string>
#include <string_view>
#include <vector>

namespace coff {

// The bytes of a regular file; false (out emptied) when it is none or cannot be read.
bool read_file_bytes(const std::string& path, std::string& out);

// Writes the bytes as the whole file; false when it cannot be written completely.
bool write_file_bytes(const std::string& path, std::string_view bytes);

// The lines of a text split at CR, LF or CR LF, as TextList splits a file: a last line
// without a line break counts, an empty text has no lines. The views point into the text.
std::vector<std::string_view> split_line_views(std::string_view text);

} // namespace coff
