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

// The first CR or LF from p on, or end.
const char* next_line_break(const char* p, const char* end);

// The lines of a text one at a time, split as split_line_views splits them, read in place:
// for a reader that walks the lines once and needs no list of them. A copy goes on from
// where the original stood.
class Line_cursor {
  public:
    explicit Line_cursor(std::string_view text) : text_(text) {}
    // The next line into line; false past the last one.
    bool next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        const char* const start = text_.data() + at_;
        const char* const end = text_.data() + text_.size();
        const char* const at = next_line_break(start, end);
        line = std::string_view(start, static_cast<std::size_t>(at - start));
        if (at == end) {
            at_ = text_.size();
            return true;
        }
        at_ = static_cast<std::size_t>(at - text_.data()) + 1;
        if (*at == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
        return true;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The lines of a text split at CR, LF or CR LF, as TextList splits a file: a last line
// without a line break counts, an empty text has no lines. The views point into the text.
std::vector<std::string_view> split_line_views(std::string_view text);

} // namespace coff
