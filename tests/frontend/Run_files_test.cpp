// The run's lock, the check that a folder takes files, and the writes and moves that replace
// a file whole with the mode the umask gives.

#include "frontend/Run_files.h"
#include "platform/Process_runner.h"
#include "platform/Whole_file.h"
#include "support/Temp_folder.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace lodrel;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::perms permissions_of(const fs::path& path) {
    return fs::status(path).permissions();
}

long entries_in(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST(RunLock, ASecondRunWaitsAndTheLockFileGoesWithTheLastHolder) {
    Temp_folder folder("run_lock");
    const std::string source = (folder.path() / "prog.bas").string();
    const std::string path = lock_path_of(source);
    EXPECT_EQ(path, (folder.path() / "prog.lock").string());
    Run_lock first;
    ASSERT_EQ(first.acquire(path), 0);
    // The programs the run starts do not hold the lock.
    Process_options options;
    options.time_limit_ms = 60000;
    const Process_result listing = run_process("/bin/ls", {"-l", "/proc/self/fd/"}, options);
    EXPECT_EQ(listing.output.find("prog.lock"), std::string::npos) << listing.output;

    std::atomic<bool> second_holds{false};
    Run_lock second;
    std::thread waiting([&] {
        EXPECT_EQ(second.acquire(path), 0);
        second_holds = true;
    });
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(second_holds) << "the second run went on while the first held the lock";
    // The first removes the file as it lets go: the second finds its file gone and locks the
    // one now there.
    first.release();
    waiting.join();
    EXPECT_TRUE(second_holds);
    EXPECT_TRUE(fs::exists(path));
    second.release();
    EXPECT_FALSE(fs::exists(path));
    // A folder under the lock file's name is no lock.
    fs::create_directory(path);
    EXPECT_NE(Run_lock().acquire(path), 0);
}

TEST(RunFiles, FoldersThatTakeNoFilesAndReplacingWrites) {
    Temp_folder folder("run_files");
    const fs::path& f = folder.path();
    write_file_bytes(f / "file", "x");
    EXPECT_EQ(folder_write_error(f.string()), 0);
    EXPECT_EQ(folder_write_error((f / "none").string()), ENOENT);
    EXPECT_EQ(folder_write_error((f / "file").string()), ENOTDIR);
    EXPECT_EQ(shown_folder(""), "./");
    EXPECT_EQ(shown_folder("out"), "out/");
    EXPECT_EQ(entries_in(f), 1) << "the probe leaves nothing";

    const mode_t saved = ::umask(027);
    const fs::path report = f / "prog.qer";
    write_file_bytes(report, "old");
    EXPECT_TRUE(save_whole(TextList{"ERROR", "why"}, report.string()));
    EXPECT_EQ(file_bytes(report), "ERROR\r\nwhy\r\n");
    EXPECT_EQ(permissions_of(report), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(save_whole(TextList{"x"}, (f / "none/prog.qer").string()));

    // A move replaces the earlier file; across file systems through a copy, whose mode the
    // umask gives.
    fs::create_directory(f / "out");
    write_file_bytes(f / "prog.hex", "new");
    write_file_bytes(f / "out/prog.hex", "earlier");
    EXPECT_EQ(move_replacing((f / "prog.hex").string(), (f / "out/prog.hex").string()), 0);
    EXPECT_EQ(file_bytes(f / "out/prog.hex"), "new");
    EXPECT_FALSE(fs::exists(f / "prog.hex"));
    EXPECT_EQ(move_replacing((f / "prog.hex").string(), (f / "out/prog.hex").string()), ENOENT);
    struct stat here {}, shm {};
    if (::stat(f.c_str(), &here) == 0 && ::stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev) {
        Temp_folder other_place("run_files_other");
        const fs::path elsewhere = fs::path("/dev/shm") / other_place.path().filename();
        fs::create_directory(elsewhere);
        write_file_bytes(elsewhere / "prog.lst", "earlier");
        const std::string big(200000, 'L');
        write_file_bytes(f / "prog.lst", big);
        EXPECT_EQ(move_replacing((f / "prog.lst").string(), (elsewhere / "prog.lst").string()), 0);
        EXPECT_EQ(file_bytes(elsewhere / "prog.lst"), big);
        EXPECT_EQ(permissions_of(elsewhere / "prog.lst"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_FALSE(fs::exists(f / "prog.lst"));
        EXPECT_EQ(entries_in(elsewhere), 1);
        fs::remove_all(elsewhere);
    }
    ::umask(saved);
}

} // namespace
