/*
 * Checks how paths are joined, where the home and program folders are found, and how a file is
 * looked up regardless of letter case. The lookup tests build small trees in a temporary folder,
 * ask for names in other spellings and compare the result with the spelling on disk. Together they
 * fix the order of preference: an exact name of the right type first, then a match in another
 * case.
 */
#include "platform/Paths.h"

#include "support/Temp_folder.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

class PathLookup : public ::testing::Test {
  protected:
    // Parent folders are made on the way, so a test can name a deep path directly. The content is
    // irrelevant, as the lookups are judged by path alone.
    void write(const std::string& relative) {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x\n";
    }
    std::string at(const std::string& relative) const { return (root / relative).string(); }

    // Must stay declared before root, which is bound to this object's path; members are
    // initialised in order of declaration.
    Temp_folder temp{"lookup"};
    const std::filesystem::path& root = temp.path();
};

} // namespace

TEST(Paths, JoinAndSeparators) {
    // One slash ends up at the joint whether neither, one or both sides bring it. An empty folder
    // adds none, which would turn a relative name into an absolute one.
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"", "x.inc", "x.inc"},         {"dir", "x.inc", "dir/x.inc"},
        {"dir/", "x.inc", "dir/x.inc"}, {"dir/", "/x.inc", "dir/x.inc"},
        {"/", "x.inc", "/x.inc"},       {"a/b/", "TVK/Includes/", "a/b/TVK/Includes/"},
    };
    for (const auto& c : cases) EXPECT_EQ(join_path(c.folder, c.name), c.joined) << c.folder;
    EXPECT_EQ(native_separators("..\\Lib\\Uart.inc"), "../Lib/Uart.inc");
}

TEST(Paths, UserProfileIsHome) {
    // The value is copied because setenv and unsetenv may invalidate the pointer from getenv. If
    // HOME was unset at the start, it stays unset at the end.
    std::optional<std::string> saved;
    if (const char* home = std::getenv("HOME")) saved = home;
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(user_profile_folder(), "/home/someone");
    unsetenv("HOME");
    EXPECT_EQ(user_profile_folder(), "");
    if (saved) setenv("HOME", saved->c_str(), 1);
}

TEST(Paths, ExecutableFolderHoldsTheRunningProgram) {
    const std::string folder = executable_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Ties the test to the name of its own binary: building it as anything but platform_tests
    // makes this fail.
    EXPECT_TRUE(path_exists(folder + "platform_tests"));
}

TEST_F(PathLookup, FindsEveryComponentInAnyLetterCase) {
    write("Includes/Uart.INC");
    write("Includes/Deep/Sub/Lcd.bas");
    std::filesystem::create_directories(root / "Includes/Folder.inc");
    const std::string folder = root.string();
    // Only the letter case is corrected. A doubled slash shrinks to one, but "." and ".." stay in
    // the result as written, and a file used as a folder finds nothing.
    const struct {
        const char* name;
        std::string found;
    } cases[] = {
        {"includes/uart.inc", at("Includes/Uart.INC")},
        {"INCLUDES/DEEP/SUB/LCD.BAS", at("Includes/Deep/Sub/Lcd.bas")},
        {"Includes//./Deep/../Uart.inc", at("Includes/./Deep/../Uart.INC")},
        {"includes/folder.inc", ""}, // a folder is no file
        {"includes/uart.inc/x", ""},
        {"includes/missing.inc", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string found = find_file_nocase(folder, c.name);
        EXPECT_EQ(found, c.found) << c.name;
    }
    // A folder given with its trailing '/' and an absolute name that ignores the folder.
    EXPECT_EQ(find_file_nocase(folder + "/", "INCLUDES/UART.INC"), at("Includes/Uart.INC"));
    EXPECT_EQ(find_file_nocase("/nonexistent", at("includes/UART.inc")), at("Includes/Uart.INC"));
}

TEST_F(PathLookup, FirstMatchInDirectoryOrderWins) {
    write("dup.inc");
    write("DUP.INC");
    write("Dup.Inc");
    std::string first;
    DIR* dir = opendir(root.c_str());
    ASSERT_NE(dir, nullptr);
    // The order of readdir is unspecified, so the test reads the first real entry itself. The name
    // looked up, "dUP.inc", matches none of the three exactly, which leaves directory order to
    // decide.
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            first = name;
            break;
        }
    }
    closedir(dir);
    EXPECT_EQ(find_file_nocase(root.string(), "dUP.inc"), at(first));
}

// Needs a file system that tells letter case apart; elsewhere these names would fall together.
TEST_F(PathLookup, ExactNameWinsOverOtherLetterCases) {
    write("Lib/dup.inc");
    write("Lib/DUP.INC");
    write("LIB/dup.inc");
    write("lib/Dup.inc");
    const struct {
        const char* name;
        const char* found;
    } cases[] = {
        {"Lib/dup.inc", "Lib/dup.inc"},
        {"Lib/DUP.INC", "Lib/DUP.INC"},
        {"LIB/dup.inc", "LIB/dup.inc"},
        {"lib/Dup.inc", "lib/Dup.inc"},
    };
    for (const auto& c : cases) EXPECT_EQ(find_file_nocase(root.string(), c.name), at(c.found)) << c.name;
    // A name in no exact case is still found in some folder of that name.
    const std::string any = find_file_nocase(root.string(), "lIB/dUP.iNC");
    // Several files fit and directory order picks one, so only the existence of the result is
    // checked.
    EXPECT_FALSE(any.empty());
    EXPECT_TRUE(path_exists(any)) << any;
    // An exact name of the wrong type is passed over for a match of the right one.
    std::filesystem::create_directories(root / "Only/x.inc");
    write("Only/X.inc");
    EXPECT_EQ(find_file_nocase(root.string(), "Only/x.inc"), at("Only/X.inc"));
}
