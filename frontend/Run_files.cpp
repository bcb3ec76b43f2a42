#include "frontend/Run_files.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lodrel {

namespace {

// A new file beside path, made with O_EXCL so that it is this run's alone, and with mode 0666
// so that the umask decides its permissions as for any file the user makes. -1 on failure,
// errno telling why.
int create_unique_beside(const std::string& path, std::string& made) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = path + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".new";
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int copy_then_rename(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    std::string made;
    const int out = create_unique_beside(to, made);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) error = errno;
            break;
        }
        for (ssize_t done = 0; done < n && error == 0;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0)
                error = errno;
            else
                done += w;
        }
        if (error != 0) break;
    }
    ::close(in);
    if (::close(out) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(made.c_str(), to.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(made.c_str());
        return error;
    }
    ::unlink(from.c_str());
    return 0;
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
    std::string made;
    const int fd = create_unique_beside(shown + ".lodrel", made);
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(made.c_str());
    return 0;
}

bool save_replacing(const TextList& lines, const std::string& path) {
    std::string made;
    const int fd = create_unique_beside(path, made);
    if (fd < 0) return false;
    ::close(fd);
    if (lines.save_to_file(made) && std::rename(made.c_str(), path.c_str()) == 0) return true;
    ::unlink(made.c_str());
    return false;
}

int move_replacing(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
    if (errno != EXDEV) return errno;
    return copy_then_rename(from, to);
}

} // namespace lodrel
