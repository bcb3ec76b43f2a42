#pragma once
// Text lists: the ordered line lists every subsystem works on, and the sorted name list.

#include <bit>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Calls line(std::string_view) for every line of the text, split on CR, LF or CR LF the way
// TextList loads a file: a last line without its line break counts, an empty one does not.
template <typename Line> void for_each_text_line(std::string_view text, Line&& line) {
    const char* const end = text.data() + text.size();
    const char* start = text.data();
    const char* p = start;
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
        line(std::string_view(start, static_cast<std::size_t>(at - start)));
        p = at + 1;
        if (*at == '\r' && p < end && *p == '\n') ++p;
        start = p;
    }
    if (start < end) line(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// The bytes of a file, read whole; false (bytes emptied) when it is no regular file or cannot
// be read.
bool read_file_bytes(const std::string& path, std::string& bytes);

// Writes text into a file in pieces, so that no copy of the whole text is made. Every write
// is checked at finish(); errno then tells why one failed.
class Buffered_file_writer {
  public:
    explicit Buffered_file_writer(const std::string& path);
    // Writes into a file already open for writing, and closes it at finish().
    explicit Buffered_file_writer(int fd);
    ~Buffered_file_writer();
    Buffered_file_writer(const Buffered_file_writer&) = delete;
    Buffered_file_writer& operator=(const Buffered_file_writer&) = delete;

    // False when the file could not be opened.
    bool is_open() const { return fd_ >= 0; }
    void write(std::string_view bytes);
    // The text and CR LF.
    void write_line(std::string_view line) {
        write(line);
        write("\r\n");
    }
    // Writes what is left and closes the file; false when anything failed.
    bool finish();

  private:
    void put(std::string_view bytes);
    void flush();
    int fd_ = -1;
    bool failed_ = false;
    std::string buffer_;
};

// An ordered list of text lines. Loading splits on CR, LF or CR LF and keeps the bytes of
// each line as they are; saving ends every line with CR LF.
class TextList : public std::vector<std::string> {
  public:
    using std::vector<std::string>::vector;

    // Replaces the contents with the lines of the file; false (list emptied) when it cannot be
    // read.
    bool load_from_file(const std::string& path);
    // Splits a text the way load_from_file splits a file's bytes.
    void set_text(std::string_view text);
    // Writes every line followed by CR LF; false when the file cannot be written.
    bool save_to_file(const std::string& path) const;
    // The lines as save_to_file writes them, into an open writer.
    void write_to(Buffered_file_writer& out) const;
    // The lines joined with CR LF after each, as save_to_file writes them.
    std::string text() const;
    // Splits every entry that holds line breaks into the lines they separate, as loading the
    // saved list would (an entry "a\r\nb\r\n" becomes "a" and "b").
    void split_line_breaks();
};

struct AsciiNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Hash and equality that ignore ASCII letter case, for hash tables keyed by names.
struct AsciiNoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
};
struct AsciiNoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// The hash of a text, for hash tables keyed by std::string and looked up by a string view:
// with std::equal_to<> as the equality the lookup makes no copy of the key. In line, mixing
// eight letters at a time: the keys are names of a few to twenty letters, for which a call to
// the library's hash costs more than the hashing. Deliberately not noexcept: the standard
// library's hash tables then keep each key's hash in its node, so a lookup compares hashes
// along its bucket instead of hashing every key it passes again and comparing its letters.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
        const auto mix = [&hash](std::uint64_t eight) {
            hash = (hash ^ eight) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        };
        const char* at = text.data();
        std::size_t left = text.size();
        for (; left >= 8; at += 8, left -= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, at, 8);
            mix(eight);
        }
        if (left > 0) {
            // The last letters as one little-endian word, read in at most three loads: the
            // word ending with the text shifted down over letters already mixed, or for a
            // short text its ends, overlapping, each in its place.
            std::uint64_t tail = 0;
            if constexpr (std::endian::native != std::endian::little) {
                for (std::size_t i = 0; i < left; ++i)
                    tail |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
            } else if (text.size() >= 8) {
                std::memcpy(&tail, at + left - 8, 8);
                tail >>= 8 * (8 - left);
            } else if (left >= 4) {
                std::uint32_t low = 0;
                std::uint32_t high = 0;
                std::memcpy(&low, at, 4);
                std::memcpy(&high, at + left - 4, 4);
                tail = std::uint64_t{low} | (std::uint64_t{high} << (8 * (left - 4)));
            } else {
                tail = std::uint64_t{static_cast<unsigned char>(at[0])} |
                       std::uint64_t{static_cast<unsigned char>(at[left / 2])} << (8 * (left / 2)) |
                       std::uint64_t{static_cast<unsigned char>(at[left - 1])} << (8 * (left - 1));
            }
            mix(tail);
        }
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    }
};

// A list of names kept in ASCII case-insensitive order. A name that is already present in
// any letter case is ignored, so the first spelling added is the one kept.
class SortedNameList {
  public:
    using const_iterator = std::set<std::string, AsciiNoCaseLess>::const_iterator;

    SortedNameList() = default;
    // A copy indexes its own strings.
    SortedNameList(const SortedNameList& other);
    SortedNameList& operator=(const SortedNameList& other);
    SortedNameList(SortedNameList&&) noexcept = default;
    SortedNameList& operator=(SortedNameList&&) noexcept = default;

    // True when the name was added, false when it was already present.
    bool add(const std::string& name);
    bool contains(std::string_view name) const;
    // The spelling kept for the name, or nullptr when it is not present.
    const std::string* find(std::string_view name) const;
    std::size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    void clear() {
        names_.clear();
        index_.clear();
    }
    const_iterator begin() const { return names_.begin(); }
    const_iterator end() const { return names_.end(); }

  private:
    void rebuild_index();
    std::set<std::string, AsciiNoCaseLess> names_;
    // The kept spelling of each name, keyed by a view of it that compares case-blind, so that
    // a lookup need neither walk the tree nor make an upper-case copy.
    std::unordered_map<std::string_view, const std::string*, AsciiNoCaseHash, AsciiNoCaseEqual>
        index_;
};

// Names with the first spelling added of each, found whatever their ASCII letter case, like
// SortedNameList's lookups; for lists that are never walked in order.
class NameSpellings {
  public:
    // True when the name was added, false when it was already present.
    bool add(const std::string& name) { return names_.insert(name).second; }
    bool contains(const std::string& name) const { return names_.find(name) != names_.end(); }
    // The spelling kept for the name, or nullptr when it is not present.
    const std::string* find(std::string_view name) const {
        const auto it = names_.find(name);
        return it == names_.end() ? nullptr : &*it;
    }
    std::size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    void clear() { names_.clear(); }

  private:
    std::unordered_set<std::string, AsciiNoCaseHash, AsciiNoCaseEqual> names_;
};
