#pragma once
// The work folder of a fuzz target: made in the temporary folder as
// zent_fuzz_<target>_<pid>_XXXXXX at the first input, emptied of each input's files when the
// input is done, however it ends, and removed at the end of the run. A run that is killed,
// crashes or times out (the fuzzer ends those at once) leaves its folder; the first input of
// the next run removes every such folder of this user whose process is gone.

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fuzz_support {

namespace fs = std::filesystem;

// The process id in a folder name made below, 0 when the name is not one of them.
inline long owner_pid(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0) return 0;
    const std::size_t start = prefix.size();
    const std::size_t end = name.find('_', start);
    if (end == std::string::npos || end == start) return 0;
    long pid = 0;
    for (std::size_t i = start; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Removes the work folders of this user left by runs whose process has ended (of any target,
// and the folders of the older form without a process id).
inline void sweep_stale_work_folders() {
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (error) return;
    for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("zent_fuzz_", 0) != 0) continue;
        struct stat info {};
        if (lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != getuid())
            continue;
        long pid = 0;
        for (const char* target : {"compile", "include"}) {
            const long found = owner_pid(name, std::string("zent_fuzz_") + target + "_");
            if (found != 0) pid = found;
        }
        if (pid != 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

class Work_folder {
  public:
    explicit Work_folder(const std::string& target) {
        static bool swept = false;
        if (!swept) {
            swept = true;
            sweep_stale_work_folders();
        }
        std::string pattern = (fs::temp_directory_path() /
                               ("zent_fuzz_" + target + "_" + std::to_string(getpid()) + "_XXXXXX"))
                                  .string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make the work folder");
        path_ = pattern;
    }
    ~Work_folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Work_folder(const Work_folder&) = delete;
    Work_folder& operator=(const Work_folder&) = delete;

    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The folder of this run, made at the first call and removed at the run's end.
inline const fs::path& run_work_folder(const std::string& target) {
    static const Work_folder folder(target);
    return folder.path();
}

// Removes everything in the folder when the input is done, so that the next input finds
// nothing of this one.
class Input_files {
  public:
    explicit Input_files(fs::path folder) : folder_(std::move(folder)) {}
    ~Input_files() {
        std::error_code error;
        for (fs::directory_iterator it(folder_, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
    Input_files(const Input_files&) = delete;
    Input_files& operator=(const Input_files&) = delete;

  private:
    fs::path folder_;
};

} // namespace fuzz_support
