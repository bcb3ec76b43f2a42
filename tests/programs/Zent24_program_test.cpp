// The built zent24 program, run as its callers run it.

#include "platform/Paths.h"
#include "platform/Text_list.h"

#include "support/Temp_folder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const std::string program = std::string(ZENT_DIST_DIR) + "/zent24";

// Runs zent24 with the arguments; its exit status, or -1 when it could not be run.
int run_zent24(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(Zent24Program, RefusedInputsExitWithStatusOneAndWriteNoReport) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/prog";
    write_file(base + ".bas", "x");
    write_file(base + ".fil", "x");
    write_file(base + ".prp", "x");
    EXPECT_EQ(run_zent24({}), 1);
    EXPECT_EQ(run_zent24({base + ".bas", "-P24FJ64GA002"}), 1);
    EXPECT_EQ(run_zent24({base + ".bin", "-P24FJ64GA002_"}), 1) << "a device name is letters and digits";
    EXPECT_FALSE(path_exists(base + ".qer"));
    EXPECT_TRUE(path_exists(base + ".bas")) << "the source is never touched";
    EXPECT_FALSE(path_exists(base + ".fil")) << "the front end's temporaries are removed";
    EXPECT_FALSE(path_exists(base + ".prp"));
}

TEST(Zent24Program, CompilesTheSampleAndAlwaysEndsWithAReport) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/SAMPLE";
    std::filesystem::copy_file(std::string(ZENT_SOURCE_ROOT) + "/examples/sample.bin", base + ".BIN");
    write_file(base + ".fil", "x");
    EXPECT_EQ(run_zent24({base + ".BIN", "-P 24fj64ga002", "-A" + temp.path().string() + "/elsewhere", "-H"}), 0);
    EXPECT_FALSE(path_exists(base + ".BIN")) << "the marked text is consumed";
    EXPECT_FALSE(path_exists(base + ".fil"));
    const std::string report = file_bytes(base + ".qer");
    ASSERT_FALSE(report.empty()) << "the report goes beside the source, in the source's letter case";
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    // The whole chain runs: the tools beside the compiler leave the HEX and debug files.
    EXPECT_EQ(report.rfind("24FJ64GA002,", 0), 0u) << report;
    EXPECT_NE(report.find("\r\n    Program Compiled OK. "), std::string::npos) << report;
    EXPECT_TRUE(path_exists(base + ".hex"));
    EXPECT_TRUE(path_exists(base + ".cof"));
    EXPECT_FALSE(path_exists(temp.path().string() + "/elsewhere"));
}

TEST(Zent24Program, MissingDeviceFileIsReported) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/prog";
    std::filesystem::copy_file(std::string(ZENT_SOURCE_ROOT) + "/examples/sample.bin", base + ".bin");
    EXPECT_EQ(run_zent24({base + ".bin", "-P18F452"}), 0);
    EXPECT_EQ(file_bytes(base + ".qer"), "ERROR\r\n    'Error in INFO section of the QDV file.!\r\n");
}

TEST(Zent24Program, OnlyRegularFilesAreReadOrRemoved) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/prog";
    std::filesystem::create_directory(base + ".bin");
    std::filesystem::create_directory(base + ".hex");
    EXPECT_EQ(run_zent24({base + ".bin", "-P24FJ64GA002"}), 0);
    EXPECT_EQ(file_bytes(base + ".qer"),
              "ERROR\r\n    *** The source file " + base + ".bin is not a regular file ***\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(base + ".bin"));
    EXPECT_TRUE(std::filesystem::is_directory(base + ".hex"))
        << "an output's name that is a folder stays";

    // A device file that is a folder.
    const std::string includes = temp.path().string() + "/includes";
    std::filesystem::copy(std::string(ZENT_SOURCE_ROOT) + "/runtime/includes", includes,
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(includes + "/qdv/P24FJ64GA002.qdv");
    std::filesystem::create_directory(includes + "/qdv/P24FJ64GA002.qdv");
    std::filesystem::remove(base + ".bin");
    std::filesystem::copy_file(std::string(ZENT_SOURCE_ROOT) + "/examples/sample.bin",
                               base + ".bin");
    EXPECT_EQ(run_zent24({base + ".bin", "-P24FJ64GA002", "-I" + includes}), 0);
    EXPECT_EQ(file_bytes(base + ".qer"), "ERROR\r\n    *** The device file " + includes +
                                             "/qdv/P24FJ64GA002.qdv is not a regular file ***\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(includes + "/qdv/P24FJ64GA002.qdv"));
}

TEST(Zent24Program, AnUnwritableAssemblerFileIsAnErrorNamingIt) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/prog";
    std::filesystem::copy_file(std::string(ZENT_SOURCE_ROOT) + "/examples/sample.bin",
                               base + ".bin");
    std::filesystem::create_directory(base + ".asm");
    EXPECT_EQ(run_zent24({base + ".bin", "-P24FJ64GA002"}), 0);
    EXPECT_EQ(file_bytes(base + ".qer"),
              "ERROR\r\n    *** Cannot write the file " + base + ".asm: Is a directory ***\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(base + ".asm"));
    EXPECT_FALSE(path_exists(base + ".hex"));
}

TEST(Zent24Program, AReadOnlyFolderIsRefusedWithoutAnInternalError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    Temp_folder temp("zent24");
    const std::string folder = temp.path().string() + "/ro";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(std::string(ZENT_SOURCE_ROOT) + "/examples/sample.bin",
                               folder + "/prog.bin");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    EXPECT_EQ(run_zent24({folder + "/prog.bin", "-P24FJ64GA002"}), 1)
        << "no report could be written";
    EXPECT_FALSE(path_exists(folder + "/prog.qer"));
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

} // namespace
