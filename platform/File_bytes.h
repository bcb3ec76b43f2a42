#pragma once
// A file's bytes read whole, for the readers of files of many megabytes (listings, sources,
// object files): the file is mapped into memory where it can be (no copy, and no buffer to
// clear first), else read into a buffer of its own.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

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

// The bytes of a regular file; false (out emptied) when it is none or cannot be read. A file
// whose size says 0 is read to its end, so that one that holds more than it tells is whole.
bool read_file_bytes(const std::string& path, File_bytes& out);
