#include "tools/common/Text_file.h"

#include "platform/Paths.h"

#include <cstdio>
#include <cstring>

namespace coff {

bool read_file_bytes(const std::string& path, std::string& out) {
    out.clear();
    // A folder opens as an empty stream: it is no file to read.
    if (!is_regular_file_path(path)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = true;
    std::size_t have = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        std::rewind(file);
        if (size > 0) {
            out.resize(static_cast<std::size_t>(size));
            have = std::fread(out.data(), 1, out.size(), file);
            out.resize(have);
            ok = have == static_cast<std::size_t>(size) || std::ferror(file) == 0;
        }
    }
    // Then to the end, whatever the size said (a file that grew, a size not known).
    char buffer[1 << 14];
    while (ok && std::feof(file) == 0) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        out.append(buffer, got);
        if (got < sizeof buffer) ok = std::ferror(file) == 0;
        if (got == 0) break;
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

bool write_file_bytes(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

std::vector<std::string_view> split_line_views(std::string_view text) {
    std::vector<std::string_view> lines;
    // A guess from the size keeps the vector from growing many times on large files.
    lines.reserve(text.size() / 24 + 1);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* start = begin;
    const char* p = begin;
    // The next LF is looked for again only once the lines have passed it, and a CR only up
    // to it: every byte is scanned about once, whichever breaks the text uses.
    const char* lf = nullptr;
    bool lf_known = false;
    while (p < end) {
        if (!lf_known || (lf != nullptr && lf < p)) {
            lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            lf_known = true;
        }
        const char* limit = lf != nullptr ? lf : end;
        const char* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(limit - p)));
        const char* at = cr != nullptr ? cr : lf;
        if (at == nullptr) break;
        lines.emplace_back(start, static_cast<std::size_t>(at - start));
        p = at + 1;
        if (*at == '\r' && p < end && *p == '\n') ++p;
        start = p;
    }
    if (start < end) lines.emplace_back(start, static_cast<std::size_t>(end - start));
    return lines;
}

} // namespace coff
