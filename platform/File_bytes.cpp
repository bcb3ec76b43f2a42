/*
 * Holds a file's bytes as a memory mapping or as a heap buffer, with mapped_ telling release which
 * one to give back. read_file_bytes tries the mapping first and falls back to reading. An empty
 * object points at a literal "", so text() has a valid pointer even then.
 */
#include "platform/File_bytes.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

File_bytes& File_bytes::operator=(File_bytes&& other) noexcept {
    if (this == &other) return *this;
    release();
    data_ = other.data_;
    size_ = other.size_;
    mapped_ = other.mapped_;
    buffer_ = std::move(other.buffer_);
    // Without this both objects would unmap the same region.
    other.data_ = "";
    other.size_ = 0;
    other.mapped_ = false;
    return *this;
}

void File_bytes::release() {
    if (mapped_) munmap(const_cast<char*>(data_), size_);
    buffer_.reset();
    data_ = "";
    size_ = 0;
    mapped_ = false;
}

bool read_file_bytes(const std::string& path, File_bytes& out) {
    out = File_bytes{};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    // A folder opens too: it is no file to read.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size > 0) {
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map != MAP_FAILED) {
            // A mapping stays valid after its descriptor is closed.
            close(fd);
            out.data_ = static_cast<const char*>(map);
            out.size_ = size;
            out.mapped_ = true;
            return true;
        }
    }
    // Not mappable (or empty as far as the size says): read to the end.
    std::size_t capacity = size + 1;
    // The spare byte lets the last read meet the end without growing: size 10 gives capacity 11.
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t have = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer.get() + have, capacity - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return false;
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
        // A full buffer has to grow now, since a read of zero bytes returns 0 and would pass for
        // the end.
        if (have == capacity) {
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(larger.get(), buffer.get(), have);
            buffer = std::move(larger);
            capacity *= 2;
        }
    }
    close(fd);
    out.buffer_ = std::move(buffer);
    out.data_ = out.buffer_.get();
    out.size_ = have;
    return true;
}
