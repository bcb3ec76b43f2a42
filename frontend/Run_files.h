#pragma once
// The files of a run beside the source and in the output folder: the lock that keeps two runs
// of one source from sharing them, the check that a folder takes new files, and the moves
// into the output folder that replace a file in one step.

#include <string>

namespace lodrel {

// An exclusive lock on "<source>.lock" beside the source, held from before the run writes
// anything there until it ends. A second run of the same source waits for the first.
class Run_lock {
  public:
    Run_lock() = default;
    Run_lock(const Run_lock&) = delete;
    Run_lock& operator=(const Run_lock&) = delete;
    ~Run_lock() { release(); }

    // Waits for the lock; 0 when held, else the errno of the failure (the folder does not
    // take the lock file, for one).
    int acquire(const std::string& path);
    // Removes the lock file and lets the lock go; nothing when none is held.
    void release();
    const std::string& path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
};

// The lock file of a source: "<source>.lock".
std::string lock_path_of(const std::string& source);

// The folder as messages name it: with its final '/', "./" for the current folder.
std::string shown_folder(const std::string& folder);

// 0 when a new file can be made in the folder, else the errno that says why not (ENOENT,
// ENOTDIR, EACCES, EROFS...). It makes and removes a file of its own to find out.
int folder_write_error(const std::string& folder);

// Moves a file over to, replacing the earlier one whole (platform/Whole_file); across file
// systems the copy's original is removed. 0 on success, else the errno.
int move_replacing(const std::string& from, const std::string& to);

} // namespace lodrel
