#include "tools/common/Text_file.h"

#include "platform/Text_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace coff {

bool write_file_bytes(const std::string& path, std::string_view bytes) {
    Buffered_file_writer out(path);
    out.write(bytes);
    return out.finish();
}

bool write_file_pieces(const std::string& path, const std::vector<std::string>& pieces) {
    Buffered_file_writer out(path);
    for (const std::string& piece : pieces) out.write(piece);
    return out.finish();
}

namespace {

// How often the byte stands in the text (memchr runs many times faster than a byte loop).
std::size_t count_of(std::string_view text, char byte) {
    std::size_t count = 0;
    const char* const end = text.data() + text.size();
    for (const char* p = text.data();
         (p = static_cast<const char*>(std::memchr(p, byte, static_cast<std::size_t>(end - p)))) !=
         nullptr;
         ++p)
        ++count;
    return count;
}

} // namespace

std::vector<std::string_view> split_line_views(std::string_view text) {
    std::vector<std::string_view> lines;
    // Counted first, so that the vector is laid out once: on large texts its growth cost more
    // than the count. A text that mixes CR-only breaks among its LFs only grows it a little.
    std::size_t breaks = count_of(text, '\n');
    if (breaks == 0) breaks = count_of(text, '\r');
    lines.reserve(breaks + 1);
    for_each_text_line(text, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

} // namespace coff
