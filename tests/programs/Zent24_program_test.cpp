// The built zent24 program, run as its callers run it.

#include "platform/Paths.h"
#include "platform/Text_list.h"

#include "support/Proc_state.h"
#include "support/Temp_folder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Spawns the built zent24 binary as a child process on inputs placed in temporary folders, then
// checks its exit status, the text of the .qer report and which files are left on disk. Refused
// arguments, or a folder where no report can be written, give status 1, while an error that
// reaches the report gives status 0, so callers have to read the report to learn the outcome. The
// first tests share run_zent24, which waits for the child to end. The cancel tests need the child
// still running, so their fixture builds a private installation with shell scripts as tools and
// starts zent24 without waiting.
extern char** environ;

namespace {

const std::string program = std::string(ZENT_DIST_DIR) + "/zent24";

// Runs zent24 with the arguments; its exit status, or -1 when it could not be run.
int run_zent24(const std::vector<std::string>& arguments) {
    // The array holds bare pointers into program and arguments, which outlive the call. The casts
    // only satisfy the signature of posix_spawn, which does not write to the strings.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawn takes no count, so the null pointer is what ends the argument list.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 of the child goes to /dev/null, so its error text does not mix with the test's
    // own output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn returns an error number rather than setting errno, so 0 means that the child was
    // started.
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // A child ended by a signal also gives -1. Exit statuses lie in 0 to 255, so -1 cannot be
    // mistaken for one.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The three refusals are no arguments at all, a source ending in .bas and a device name with an
// underscore. The .fil file is one that an accepted run removes, as the next test shows, so its
// survival here tells that a refusal comes before any clean-up.
TEST(Zent24Program, RefusedInputsExitWithStatusOneAndWriteNoReport) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/prog";
    write_file_bytes(base + ".bas", "x");
    write_file_bytes(base + ".fil", "x");
    write_file_bytes(base + ".prp", "x");
    EXPECT_EQ(run_zent24({}), 1);
    EXPECT_EQ(run_zent24({base + ".bas", "-P24FJ64GA002"}), 1);
    EXPECT_EQ(run_zent24({base + ".bin", "-P24FJ64GA002_"}), 1)
        << "a device name is letters and digits";
    EXPECT_FALSE(path_exists(base + ".qer"));
    EXPECT_TRUE(path_exists(base + ".bas")) << "the source is never touched";
    EXPECT_TRUE(path_exists(base + ".fil")) << "a refused run changes nothing on disk";
    EXPECT_TRUE(path_exists(base + ".prp"));
}

// The source name is in capitals, and the device is given in small letters after a blank. The
// report still starts with 24FJ64GA002, so the option's value is trimmed and upper-cased on the
// way.
TEST(Zent24Program, CompilesTheSampleAndAlwaysEndsWithAReport) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/SAMPLE";
    std::filesystem::copy_file(
        std::string(ZENT_SOURCE_ROOT) + "/tests/programs/fixtures/sample.bin", base + ".BIN");
    write_file_bytes(base + ".fil", "x");
    EXPECT_EQ(run_zent24({base + ".BIN", "-P 24fj64ga002",
                          "-A" + temp.path().string() + "/elsewhere", "-H"}),
              0);
    EXPECT_FALSE(path_exists(base + ".BIN")) << "the marked text is consumed";
    EXPECT_FALSE(path_exists(base + ".fil"));
    const std::string report = file_bytes(base + ".qer");
    // This has to stop the test: with an empty report, size() - 2 below would wrap around and
    // substr would throw.
    ASSERT_FALSE(report.empty())
        << "the report goes beside the source, in the source's letter case";
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    // The whole chain runs: the tools beside the compiler leave the HEX and debug files.
    EXPECT_EQ(report.rfind("24FJ64GA002,", 0), 0u) << report;
    EXPECT_NE(report.find("\r\n    Program Compiled OK. "), std::string::npos) << report;
    EXPECT_TRUE(path_exists(base + ".hex"));
    EXPECT_TRUE(path_exists(base + ".cof"));
    // The folder named by -A did not exist before the run, and the run must not create it.
    EXPECT_FALSE(path_exists(temp.path().string() + "/elsewhere"));
}

// The report is compared as a whole, so nothing may follow the error. The status is still 0
// because the error was delivered in the report.
TEST(Zent24Program, MissingDeviceFileIsReported) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/prog";
    std::filesystem::copy_file(
        std::string(ZENT_SOURCE_ROOT) + "/tests/programs/fixtures/sample.bin", base + ".bin");
    EXPECT_EQ(run_zent24({base + ".bin", "-P18F452"}), 0);
    EXPECT_EQ(file_bytes(base + ".qer"),
              "ERROR\r\n    'Error in INFO section of the QDV file.!\r\n");
}

TEST(Zent24Program, OnlyRegularFilesAreReadOrRemoved) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/prog";
    std::filesystem::create_directory(base + ".bin");
    // This folder stays in place through both runs below, so each clean-up of old outputs meets
    // it.
    std::filesystem::create_directory(base + ".hex");
    EXPECT_EQ(run_zent24({base + ".bin", "-P24FJ64GA002"}), 0);
    EXPECT_EQ(file_bytes(base + ".qer"),
              "ERROR\r\n    *** The source file " + base + ".bin is not a regular file ***\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(base + ".bin"));
    EXPECT_TRUE(std::filesystem::is_directory(base + ".hex"))
        << "an output's name that is a folder stays";

    // A device file that is a folder.
    const std::string includes = temp.path().string() + "/includes";
    // The includes are copied so that one device file can be replaced without touching the shared
    // runtime folder; -I then points the run at the copy.
    std::filesystem::copy(std::string(ZENT_SOURCE_ROOT) + "/runtime/includes", includes,
                          std::filesystem::copy_options::recursive);
    // The file has to go first, since a folder cannot be created under a name that a file holds.
    std::filesystem::remove(includes + "/qdv/P24FJ64GA002.qdv");
    std::filesystem::create_directory(includes + "/qdv/P24FJ64GA002.qdv");
    // The name still belongs to the empty folder of the first half, and copy_file cannot write
    // over a folder.
    std::filesystem::remove(base + ".bin");
    std::filesystem::copy_file(
        std::string(ZENT_SOURCE_ROOT) + "/tests/programs/fixtures/sample.bin", base + ".bin");
    EXPECT_EQ(run_zent24({base + ".bin", "-P24FJ64GA002", "-I" + includes}), 0);
    EXPECT_EQ(file_bytes(base + ".qer"), "ERROR\r\n    *** The device file " + includes +
                                             "/qdv/P24FJ64GA002.qdv is not a regular file ***\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(includes + "/qdv/P24FJ64GA002.qdv"));
}

// The .qer report is not in this list, because a failed run replaces it instead of leaving it
// absent.
const char* const earlier_outputs[] = {".hex", ".cof", ".lst", ".asm", ".map"};

// What an earlier successful compile left beside the source.
void leave_earlier_run(const std::string& base) {
    for (const char* extension : earlier_outputs) write_file_bytes(base + extension, "earlier");
    // A report of success, so that one left over from before cannot pass for the error or cancel
    // report the tests expect.
    write_file_bytes(base + ".qer", "24FJ64GA002,64,2,4\r\n    Program Compiled OK. 64 Bytes\r\n");
}

// The failure is that of the missing device file, now with the outputs of an earlier success
// beside the source. If they stayed, a caller finding the .hex file could take it for the result
// of this run.
TEST(Zent24Program, AFailedRunLeavesNoEarlierOutputs) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/prog";
    std::filesystem::copy_file(
        std::string(ZENT_SOURCE_ROOT) + "/tests/programs/fixtures/sample.bin", base + ".bin");
    leave_earlier_run(base);
    EXPECT_EQ(run_zent24({base + ".bin", "-P18F452"}), 0);
    EXPECT_EQ(file_bytes(base + ".qer"),
              "ERROR\r\n    'Error in INFO section of the QDV file.!\r\n");
    for (const char* extension : earlier_outputs)
        EXPECT_FALSE(path_exists(base + extension)) << extension;
}

TEST(Zent24Program, AnUnwritableAssemblerFileIsAnErrorNamingIt) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/prog";
    std::filesystem::copy_file(
        std::string(ZENT_SOURCE_ROOT) + "/tests/programs/fixtures/sample.bin", base + ".bin");
    // A folder under the output's name makes opening it for writing fail even for root, which a
    // permission bit would not. The system's text for that failure ends the expected message.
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
    std::filesystem::copy_file(std::string(ZENT_SOURCE_ROOT) +
                                   "/tests/programs/fixtures/sample.bin",
                               folder + "/prog.bin");
    // Read and execute let the child find and open prog.bin, while the lack of write permission
    // stops it from creating or removing entries in the folder.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    EXPECT_EQ(run_zent24({folder + "/prog.bin", "-P24FJ64GA002"}), 1)
        << "no report could be written";
    EXPECT_FALSE(path_exists(folder + "/prog.qer"));
    // Write permission is given back so that the folder's contents can be deleted. The checks
    // above are EXPECTs, so this line is reached even when one of them fails.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

namespace fs = std::filesystem;

// zent24 copied into an installation of its own, with fake tools: the assembler notes its
// process and its start, then sleeps far longer than any test waits.
class Zent24Cancel : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        fs::create_directories(root() / "bin/bin/bin");
        fs::create_directories(root() / "gld");
        fs::create_directories(root() / "tmp");
        fs::copy(std::string(ZENT_SOURCE_ROOT) + "/runtime/includes", root() / "includes",
                 fs::copy_options::recursive);
        fs::copy_file(program, root() / "zent24");
        write_file_bytes((root() / "gld/p24FJ64GA002.gld").string(), "/* script */\n");
        const std::string marks = root().string();
        // The script writes its process id before it creates the start mark, so once "started"
        // exists the pid file is ready to read. The quotes keep a path with blanks in one piece.
        tool("bin/bin/bin/coff-as", "echo $$ > '" + marks + "/pid'\n: > '" + marks +
                                        "/started'\nsleep 60\n: > a.lst\n: > a.o\n");
        // These scripts come after the assembler in the chain and just create empty outputs.
        tool("bin/bin/bin/coff-ld", ": > a.cof\n: > a.map\n");
        tool("bin/bin/bin/coff-bin2hex", ": > a.hex\n");
        tool("includes/quabrix", "");
    }

    fs::path root() const { return install_.path(); }

    // Writes a shell script and makes it executable. The folder in the path must exist already,
    // which is why SetUp creates the folders and copies the includes first.
    void tool(const std::string& path, const std::string& body) {
        write_file_bytes((root() / path).string(), "#!/bin/sh\n" + body);
        fs::permissions(root() / path, fs::perms::owner_all);
    }

    // Starts the copy on the source with TMPDIR in the installation; its process id.
    pid_t start(const std::string& source) {
        const std::string exe = (root() / "zent24").string();
        const std::string tmpdir = "TMPDIR=" + (root() / "tmp").string();
        std::vector<std::string> arguments = {exe, source, "-P24FJ64GA002"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> env;
        // An inherited TMPDIR is left out, so the one added below is the only entry of that name
        // and the lookup cannot find another.
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.push_back(*e);
        env.push_back(const_cast<char*>(tmpdir.c_str()));
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned =
            posix_spawn(&child, exe.c_str(), &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        // The caller owns the returned process and has to wait for it; -1 means that none was
        // started.
        return spawned == 0 ? child : -1;
    }

  private:
    // googletest builds a new fixture object for each test, so the SIGINT and SIGTERM runs have
    // separate installations and cannot see each other's marks.
    Temp_folder install_{"zent24_install"};
};

TEST_P(Zent24Cancel, ASignalWhileAToolRunsStopsItAndLeavesOnlyTheCancelReport) {
    Temp_folder temp("zent24");
    const std::string base = temp.path().string() + "/prog";
    std::filesystem::copy_file(
        std::string(ZENT_SOURCE_ROOT) + "/tests/programs/fixtures/sample.bin", base + ".bin");
    leave_earlier_run(base);
    const pid_t child = start(base + ".bin");
    ASSERT_GT(child, 0);
    // Waits up to 1200 times 50 ms, one minute, for the mark. A signal sent earlier could arrive
    // before any tool runs and would test something else.
    for (int i = 0; i < 1200 && !path_exists((root() / "started").string()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(path_exists((root() / "started").string())) << "the assembler never ran";
    ::kill(child, GetParam());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An ordinary exit shows that zent24 handled the signal; the default action of either signal
    // would have ended it without an exit status.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(file_bytes(base + ".qer"), "ERROR\r\n    Compilation Cancelled!\r\n");
    // The assembler was stopped with the compiler, not left sleeping: its process ends once
    // the kill is delivered (a zombie only until init takes it).
    const pid_t assembler = std::stoi(file_bytes((root() / "pid").string()));
    // The assembler is a child of zent24, not of this process, so waitpid cannot be used on it.
    // Its state is polled instead, for up to 600 times 50 ms, 30 seconds.
    const auto assembler_ended = [&] { return proc_state::has_ended(assembler); };
    for (int i = 0; i < 600 && !assembler_ended(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(assembler_ended()) << "the assembler was left running";
    // Keeps a script that survived from sleeping on after the test has failed.
    if (!assembler_ended()) ::kill(assembler, SIGKILL);
    for (const char* extension : earlier_outputs)
        EXPECT_FALSE(path_exists(base + extension)) << extension;
    // The comparison covers the whole folder, so it also shows that the source prog.bin is gone.
    EXPECT_EQ(entry_names(temp.path()), std::vector<std::string>{"prog.qer"})
        << "no temporary is left";
    EXPECT_TRUE(fs::is_empty(root() / "tmp")) << "the private folder is gone";
}

INSTANTIATE_TEST_SUITE_P(SigintAndSigterm, Zent24Cancel, ::testing::Values(SIGINT, SIGTERM));

} // namespace
