// Files replaced whole: a second name of the old file keeps the old bytes (the new file came by
// rename, not by a write in place), the new file has the umask's mode, and no temporary is left
// after a success or a failure.

#include "platform/Text_list.h"
#include "platform/Whole_file.h"
#include "support/Temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

fs::perms mode_of(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::all;
}

TEST(WholeFile, EachWayOfReplacingLeavesTheOldFileToItsOtherNames) {
    const Temp_folder folder("whole_file");
    const Umask_set mask(027);
    const fs::path target = folder.path() / "prog.hex";
    const fs::path other = folder.path() / "other.hex";
    const fs::path source = folder.path() / "made.bin";
    const struct {
        const char* way;
        bool (*replace)(const fs::path& source, const fs::path& target);
    } ways[] = {
        {"write", [](const fs::path&, const fs::path& t) { return write_whole(t, "new"); }},
        {"save", [](const fs::path&, const fs::path& t) { return save_whole(TextList{"new"}, t); }},
        {"copy", [](const fs::path& s, const fs::path& t) { return copy_whole(s, t); }},
        {"link", [](const fs::path& s, const fs::path& t) { return link_whole(s, t); }},
        {"move", [](const fs::path& s, const fs::path& t) { return move_whole(s, t); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        write_file_bytes(target, "old");
        fs::permissions(target, fs::perms::owner_read); // a read-only file is replaced too
        fs::create_hard_link(target, other);
        write_file_bytes(source, std::string(w.way) == "save" ? "new\r\n" : "new");
        fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::group_write);
        ASSERT_TRUE(w.replace(source, target));
        EXPECT_EQ(file_bytes(other), "old");
        const std::string way = w.way;
        EXPECT_EQ(file_bytes(target), way == "save" ? "new\r\n" : "new");
        // A file made anew takes the umask's mode; a second name or a renamed file is the
        // file that was made.
        if (way == "link" || way == "move")
            EXPECT_EQ(mode_of(target), fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::group_write);
        else
            EXPECT_EQ(mode_of(target),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::remove(other);
        fs::remove(source);
        EXPECT_EQ(entry_names(folder.path()), Names{"prog.hex"});
        fs::remove(target);
    }

    // A second name for a file that already has it: nothing changes, nothing is left.
    write_file_bytes(source, "same");
    fs::create_hard_link(source, target);
    EXPECT_TRUE(link_whole(source, target));
    EXPECT_EQ(entry_names(folder.path()), (Names{"made.bin", "prog.hex"}));
}

// The tools' private folder may lie on another file system than the source: the result is
// then copied whole beside the file and renamed over it.
TEST(WholeFile, AMoveAcrossFileSystemsIsAWholeCopy) {
    std::error_code error;
    if (!fs::is_directory("/dev/shm", error)) GTEST_SKIP() << "no /dev/shm";
    struct stat shm {};
    struct stat tmp {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat("/tmp", &tmp) != 0 || shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "/dev/shm and /tmp lie on one file system";
    const Temp_folder folder("whole_file");
    const fs::path from = "/dev/shm/zent_whole_file_" + std::to_string(::getpid());
    const fs::path target = folder.path() / "prog.hex";
    write_file_bytes(from, "new");
    write_file_bytes(target, "old");
    fs::create_hard_link(target, folder.path() / "other.hex");
    EXPECT_TRUE(move_whole(from.string(), target.string()));
    EXPECT_EQ(file_bytes(target), "new");
    EXPECT_EQ(file_bytes(folder.path() / "other.hex"), "old");
    EXPECT_EQ(entry_names(folder.path()), (Names{"other.hex", "prog.hex"}));
    fs::remove(from, error);
}

TEST(WholeFile, AFailedReplacementLeavesTheOldFileAndNoTemporary) {
    const Temp_folder folder("whole_file");
    const fs::path target = folder.path() / "prog.lst";
    write_file_bytes(target, "old");

    {
        // The write stops half way, as on a full disk.
        const File_size_limit limit(4);
        errno = 0;
        EXPECT_FALSE(write_whole(target, "longer than four bytes"));
        EXPECT_EQ(errno, EFBIG);
        Whole_file_writer writer(target.string());
        ASSERT_TRUE(writer.is_open());
        writer.out().write("also longer than four");
        EXPECT_FALSE(writer.commit());
    }
    {
        // Written, then given up without a commit.
        Whole_file_writer writer(target.string());
        writer.out().write("dropped");
    }
    EXPECT_EQ(file_bytes(target), "old");
    EXPECT_EQ(entry_names(folder.path()), Names{"prog.lst"});

    // A folder under the name stays, and the reason is the rename's.
    fs::create_directory(folder.path() / "prog.cof");
    errno = 0;
    EXPECT_FALSE(write_whole((folder.path() / "prog.cof").string(), "x"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(copy_whole(target.string(), (folder.path() / "prog.cof").string()));
    EXPECT_TRUE(fs::is_directory(folder.path() / "prog.cof"));
    // A folder that is not there: no temporary can be made.
    Whole_file_writer nowhere((folder.path() / "gone/prog.hex").string());
    EXPECT_FALSE(nowhere.is_open());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(nowhere.commit());
    EXPECT_FALSE(copy_whole((folder.path() / "missing").string(), target.string()));
    EXPECT_EQ(entry_names(folder.path()), (Names{"prog.cof", "prog.lst"}));
}

} // namespace
