#include "platform/Text_list.h"

#include "platform/File_bytes.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t buffer_size = 1 << 16;

} // namespace

bool read_file_bytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    File_bytes file;
    if (!read_file_bytes(path, file)) return false;
    bytes.assign(file.text());
    return true;
}

Buffered_file_writer::Buffered_file_writer(const std::string& path)
    : Buffered_file_writer(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {}

Buffered_file_writer::Buffered_file_writer(int fd) : fd_(fd) {
    if (fd_ < 0) {
        failed_ = true; // errno tells why
        return;
    }
    buffer_.reserve(buffer_size);
}

Buffered_file_writer::~Buffered_file_writer() {
    if (fd_ >= 0) ::close(fd_);
}

void Buffered_file_writer::put(std::string_view bytes) {
    std::size_t done = 0;
    while (!failed_ && done < bytes.size()) {
        const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            failed_ = true;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
}

void Buffered_file_writer::flush() {
    put(buffer_);
    buffer_.clear();
}

void Buffered_file_writer::write(std::string_view bytes) {
    if (failed_) return;
    if (buffer_.size() + bytes.size() > buffer_size) {
        flush();
        // A piece larger than the buffer goes out as it is, not copied first.
        if (bytes.size() > buffer_size) {
            put(bytes);
            return;
        }
    }
    buffer_.append(bytes);
}

bool Buffered_file_writer::finish() {
    if (fd_ < 0) return false;
    flush();
    const int error = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (failed_) errno = error; // the failed write's reason, not the close's
    return !failed_ && closed;
}

void TextList::set_text(std::string_view text) {
    clear();
    std::size_t count = 0;
    for_each_text_line(text, [&count](std::string_view) { ++count; });
    reserve(count);
    for_each_text_line(text, [this](std::string_view line) { emplace_back(line); });
}

bool TextList::load_from_file(const std::string& path) {
    clear();
    File_bytes bytes;
    if (!read_file_bytes(path, bytes)) return false;
    set_text(bytes.text());
    return true;
}

namespace {

// Two library searches for one character each, which go through the line many characters at a
// time: find_first_of would search the two breaks for each character, and a test of each
// character in turn is slower than both searches.
// Whether any of eight bytes is below 14, CR and LF among them: a byte's top bit is set by the
// subtraction only from a byte below 14 up, and a byte that has its own top bit set is none.
bool holds_byte_below_14(std::uint64_t eight) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t tops = 0x8080808080808080ull;
    return ((eight - 0x0E * ones) & ~eight & tops) != 0;
}

bool holds_line_break(const std::string& line) {
    const char* const text = line.data();
    const std::size_t size = line.size();
    // Most lines hold no control character but a tab: eight bytes at a time tell them apart,
    // and only a line with one below 14 is searched for the breaks themselves.
    if (size >= 8) {
        std::uint64_t eight;
        bool control = false;
        for (std::size_t at = 0; at + 8 <= size && !control; at += 8) {
            std::memcpy(&eight, text + at, 8);
            control = holds_byte_below_14(eight);
        }
        if (!control) {
            // The last eight bytes, which overlap the ones before when the size is no multiple
            // of 8.
            std::memcpy(&eight, text + size - 8, 8);
            if (!holds_byte_below_14(eight)) return false;
        }
    }
    return std::memchr(text, '\n', size) != nullptr || std::memchr(text, '\r', size) != nullptr;
}

} // namespace

void TextList::split_line_breaks() {
    // Most lists hold no entry with a line break, and the others a few: those are split
    // where they stand, and the entries after them move down once to make room.
    std::vector<std::pair<std::size_t, TextList>> splits;
    std::size_t added = 0;
    for (std::size_t k = 0; k < size(); ++k) {
        const std::string& line = (*this)[k];
        if (!holds_line_break(line)) continue;
        TextList pieces;
        pieces.set_text(line);
        // An entry that is only a line break still stands for one (empty) line.
        if (pieces.empty()) pieces.emplace_back();
        added += pieces.size() - 1;
        splits.emplace_back(k, std::move(pieces));
    }
    if (splits.empty()) return;
    // From the last split entry back: the entries after it go to their new places, then its
    // pieces; the entries before the first split entry stay where they are.
    std::size_t from = size();
    resize(size() + added);
    std::size_t to = size();
    for (auto split = splits.rbegin(); split != splits.rend(); ++split) {
        while (from > split->first + 1) {
            --from;
            --to;
            if (to != from) (*this)[to] = std::move((*this)[from]);
        }
        --from;
        for (auto piece = split->second.rbegin(); piece != split->second.rend(); ++piece)
            (*this)[--to] = std::move(*piece);
    }
}

std::string TextList::text() const {
    std::size_t length = 0;
    for (const std::string& line : *this) length += line.size() + 2;
    std::string out;
    out.reserve(length);
    for (const std::string& line : *this) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool TextList::save_to_file(const std::string& path) const {
    Buffered_file_writer out(path);
    if (!out.is_open()) return false;
    write_to(out);
    return out.finish();
}

void TextList::write_to(Buffered_file_writer& out) const {
    // The lines and their CR LFs are laid out here in pieces, most of them larger than the
    // writer's buffer, which the writer then sends as they are: one copy of each line and one
    // call for many lines, not two calls a line.
    constexpr std::size_t piece_size = buffer_size + buffer_size / 2;
    const std::unique_ptr<char[]> piece(new char[piece_size]);
    std::size_t used = 0;
    for (const std::string& line : *this) {
        const std::size_t n = line.size();
        if (used + n + 2 > piece_size) {
            out.write(std::string_view(piece.get(), used));
            used = 0;
            if (n + 2 > piece_size) {
                out.write_line(line);
                continue;
            }
        }
        std::memcpy(piece.get() + used, line.data(), n);
        piece[used + n] = '\r';
        piece[used + n + 1] = '\n';
        used += n + 2;
    }
    out.write(std::string_view(piece.get(), used));
}

bool AsciiNoCaseLess::operator()(const std::string& a, const std::string& b) const {
    return compare_ascii_nocase(a, b) < 0;
}

std::size_t AsciiNoCaseHash::operator()(std::string_view name) const {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        hash ^= (u >= 'a' && u <= 'z') ? u - 32u : u; // upper_ascii, without a call per letter
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

bool AsciiNoCaseEqual::operator()(std::string_view a, std::string_view b) const {
    return equal_ascii_nocase(a, b);
}

SortedNameList::SortedNameList(const SortedNameList& other) : names_(other.names_) {
    rebuild_index();
}

SortedNameList& SortedNameList::operator=(const SortedNameList& other) {
    if (this != &other) {
        names_ = other.names_;
        rebuild_index();
    }
    return *this;
}

void SortedNameList::rebuild_index() {
    index_.clear();
    index_.reserve(names_.size());
    for (const std::string& name : names_) index_.emplace(name, &name);
}

bool SortedNameList::add(const std::string& name) {
    if (index_.find(name) != index_.end()) return false;
    const auto added = names_.insert(name);
    if (added.second) index_.emplace(*added.first, &*added.first);
    return added.second;
}

bool SortedNameList::contains(std::string_view name) const {
    return index_.find(name) != index_.end();
}

const std::string* SortedNameList::find(std::string_view name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}
