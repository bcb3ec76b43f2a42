#pragma once
// Whole-file reads and writes for the tools, and the lines of a text as views into it: the
// tools read and write files of many megabytes, so no line is copied on the way.

#include "platform/File_bytes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace coff {

// The platform's whole-file reader, under the names the tools use.
using ::File_bytes;
using ::read_file_bytes;

// Writes the bytes as the whole file; false when it cannot be written completely.
bool write_file_bytes(const std::string& path, std::string_view bytes);
// Writes the pieces one after the other as the whole file.
bool write_file_pieces(const std::string& path, const std::vector<std::string>& pieces);

// The lines of a text split at CR, LF or CR LF, as TextList splits a file: a last line
// without a line break counts, an empty text has no lines. The views point into the text.
std::vector<std::string_view> split_line_views(std::string_view text);

} // namespace coff
