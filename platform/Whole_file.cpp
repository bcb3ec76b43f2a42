#include "platform/Whole_file.h"

#include "platform/File_bytes.h"
#include "platform/Stop_backstop.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A name beside path that this process has not used yet: two runs never pick the same.
std::string temporary_name(const std::string& path) {
    static unsigned long counter = 0;
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
}

// Makes the temporary through make(name), which creates the file under that name and is
// false (errno set) when it could not, trying further names while one is taken. The backstop
// holds the name from the moment the file exists.
template <typename Make>
bool make_temporary(const std::string& path, Make make, std::string& temporary, int& slot) {
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = temporary_name(path);
        const Stop_hold hold;
        if (make(name)) {
            slot = add_stop_temporary(name);
            temporary = std::move(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Removes the temporary and lets the backstop forget it, errno kept.
void remove_temporary(const std::string& temporary, int slot) {
    const int error = errno;
    ::unlink(temporary.c_str());
    drop_stop_temporary(slot);
    errno = error;
}

// The temporary renamed over path. Where both already name one file the rename does nothing,
// so the temporary's name is removed after it in any case.
bool rename_temporary(const std::string& temporary, int slot, const std::string& path) {
    const bool renamed = std::rename(temporary.c_str(), path.c_str()) == 0;
    remove_temporary(temporary, slot);
    return renamed;
}

} // namespace

Whole_file_writer::Whole_file_writer(const std::string& path) : path_(path) {
    int fd = -1;
    const auto create = [&fd](const std::string& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0;
    };
    make_temporary(path, create, temporary_, slot_);
    out_.emplace(fd);
}

Whole_file_writer::~Whole_file_writer() {
    if (temporary_.empty()) return;
    out_.reset(); // closed first
    remove_temporary(temporary_, slot_);
}

bool Whole_file_writer::commit() {
    if (temporary_.empty()) return false;
    const std::string temporary = std::move(temporary_);
    temporary_.clear();
    if (!out_->finish()) {
        remove_temporary(temporary, slot_);
        return false;
    }
    return rename_temporary(temporary, slot_, path_);
}

bool save_whole(const TextList& lines, const std::string& path) {
    Whole_file_writer file(path);
    if (!file.is_open()) return false;
    lines.write_to(file.out());
    return file.commit();
}

bool write_whole(const std::string& path, std::string_view bytes) {
    Whole_file_writer file(path);
    if (!file.is_open()) return false;
    file.out().write(bytes);
    return file.commit();
}

bool copy_whole(const std::string& from, const std::string& to) {
    File_bytes bytes;
    return read_file_bytes(from, bytes) && write_whole(to, bytes.text());
}

bool link_whole(const std::string& from, const std::string& to) {
    const auto link = [&from](const std::string& name) {
        return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    std::string temporary;
    int slot = -1;
    return make_temporary(to, link, temporary, slot) && rename_temporary(temporary, slot, to);
}

bool link_or_copy_whole(const std::string& from, const std::string& to) {
    return link_whole(from, to) || copy_whole(from, to);
}

bool move_whole(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    return errno == EXDEV && copy_whole(from, to);
}
