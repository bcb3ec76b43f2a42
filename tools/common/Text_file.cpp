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

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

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

// How often the byte stands in the text.
std::size_t count_of(std::string_view text, char byte) {
    std::size_t count = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
#if defined(__SSE2__) && defined(__GNUC__)
    // Sixteen bytes at a time, each byte's matches summed in its own lane: at most 255 blocks
    // a round, so that no lane wraps.
    const __m128i wanted = _mm_set1_epi8(byte);
    while (end - p >= 16) {
        const std::size_t blocks = std::min<std::size_t>(255, static_cast<std::size_t>(end - p) / 16);
        const char* const round_end = p + 16 * blocks;
        __m128i sums = _mm_setzero_si128();
        for (; p < round_end; p += 16)
            sums = _mm_sub_epi8(
                sums, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted));
        const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(total)) +
                 static_cast<std::size_t>(_mm_extract_epi16(total, 4));
    }
#endif
    for (; p < end; ++p) count += *p == byte ? 1 : 0;
    return count;
}

} // namespace

const char* next_line_break(const char* p, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
    // Sixteen bytes at a time: one scan finds either break, where a search for each would
    // read every line twice.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (found != 0) return p + __builtin_ctz(static_cast<unsigned>(found));
        p += 16;
    }
#endif
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
}

std::vector<std::string_view> split_line_views(std::string_view text) {
    std::vector<std::string_view> lines;
    // Counted first, so that the vector is laid out once: on large texts its growth cost more
    // than the count. A text that mixes CR-only breaks among its LFs only grows it a little.
    std::size_t breaks = count_of(text, '\n');
    if (breaks == 0) breaks = count_of(text, '\r');
    lines.reserve(breaks + 1);
    Line_cursor cursor(text);
    for (std::string_view line; cursor.next(line);) lines.push_back(line);
    return lines;
}

} // namespace coff
