#include "frontend/Run_files.h"

#include "platform/Paths.h"
#include "platform/Whole_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lodrel {

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::string lock_path_of(const std::string& source) {
    return replace_extension(source, ".lock");
}

// Why a lock file and not the source itself: an editor that saves by writing a new file and
// renaming it over the source gives the source a new inode, and a lock on the old one would
// no longer keep out a run started on the new one. The lock file is removed by its holder,
// which still holds it then; a run that waited for the lock on a file since removed (or
// replaced) finds that out after it got it, and takes the lock on the file now there.
int Run_lock::acquire(const std::string& path) {
    release();
    for (;;) {
        // O_CLOEXEC: the preprocessor and the compiler must not hold the lock, or a run that
        // is killed would keep it until they end.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) return errno;
        int locked;
        do locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat held {
        }, now{};
        if (locked != 0 || ::fstat(fd, &held) != 0) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        if (::stat(path.c_str(), &now) == 0 && same_file(held, now) && S_ISREG(held.st_mode)) {
            fd_ = fd;
            path_ = path;
            return 0;
        }
        ::close(fd);
        if (!S_ISREG(held.st_mode)) return EISDIR;
    }
}

void Run_lock::release() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

std::string shown_folder(const std::string& folder) {
    if (folder.empty()) return "./";
    return folder.back() == '/' ? folder : folder + "/";
}

int folder_write_error(const std::string& folder) {
    struct stat info {};
    const std::string shown = shown_folder(folder);
    if (::stat(shown.c_str(), &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    // A temporary of the kind every output is written through, removed again at once.
    const Whole_file_writer probe(shown + ".lodrel");
    return probe.is_open() ? 0 : (errno != 0 ? errno : EIO);
}

int move_replacing(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
    if (errno != EXDEV) return errno;
    // Across file systems: a whole copy, and the original goes as a moved one would.
    errno = 0;
    if (!copy_whole(from, to)) return errno != 0 ? errno : EIO;
    ::unlink(from.c_str());
    return 0;
}

} // namespace lodrel
