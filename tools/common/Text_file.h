#pragma once
// Whole-file reads and writes for the tools, and the lines of a text as views into it: the
// tools read and write files of many megabytes, so no line is copied on the way.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace coff {

// A file's bytes: the file mapped into memory where it can be (no copy, and its pages come
// from the page cache as they are read), else read into a buffer of its own.
class File_bytes {
  public:
    File_bytes() = default;
    File_bytes(const File_bytes&) = delete;
    File_bytes& operator=(const File_bytes&) = delete;
    File_bytes(File_bytes&& other) noexcept { *this = std::move(other); }
    File_bytes& operator=(File_bytes&& other) noexcept;
    ~File_bytes() { release(); }

    std::string_view text() const { return {data_, size_}; }
    std::size_t size() const { return size_; }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(data_); }

  private:
    friend bool read_file_bytes(const std::string& path, File_bytes& out);
    void release();
    const char* data_ = "";
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::unique_ptr<char[]> buffer_;
};

// The bytes of a regular file; false (out emptied) when it is none or cannot be read.
bool read_file_bytes(const std::string& path, File_bytes& out);

// Writes the bytes as the whole file; false when it cannot be written completely.
bool write_file_bytes(const std::string& path, std::string_view bytes);
// Writes the pieces one after the other as the whole file.
bool write_file_pieces(const std::string& path, const std::vector<std::string>& pieces);

// The lines of a text split at CR, LF or CR LF, as TextList splits a file: a last line
// without a line break counts, an empty text has no lines. The views point into the text.
std::vector<std::string_view> split_line_views(std::string_view text);

} // namespace coff
