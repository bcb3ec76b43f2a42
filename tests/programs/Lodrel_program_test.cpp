// The built lodrel program, run as the IDE runs it: the whole chain from a BASIC source, its
// own failures, and the marked text and file table it hands to the compiler.

#include "platform/Paths.h"
#include "platform/Process_runner.h"
#include "support/Temp_folder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
const std::string dist = std::string(ZENT_DIST_DIR) + "/";

void script(const fs::path& path, const std::string& body) {
    write_file_bytes(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
}

Process_result run_lodrel(const std::vector<std::string>& arguments, const std::string& program = dist + "lodrel") {
    Process_options options;
    options.time_limit_ms = 120000;
    return run_process(program, arguments, options);
}

TEST(LodrelProgram, CompilesASourceWithItsIncludesThroughToTheHexFile) {
    Temp_folder folder("lodrel_ok");
    write_file_bytes(folder.path() / "Defs.inc", "    Dim Total As Word\r\n");
    write_file_bytes(folder.path() / "prog.bas",
          "' a program with an include\r\n    Device = 24FJ64GA002\r\n    Include \"defs.inc\"\r\n"
          "    Dim Loops As Byte\r\nMain:\r\n    Stop\r\n    Declare Xtal = 4\r\n");
    const Process_result r = run_lodrel({(folder.path() / "prog.bas").string()});
    ASSERT_TRUE(r.succeeded()) << r.output;
    const std::string report = file_bytes(folder.path() / "prog.qer");
    EXPECT_EQ(report.rfind("24FJ64GA002,", 0), 0u) << report;
    // Standard output carries the report from its second line on.
    EXPECT_EQ(r.output.find("    Program Compiled OK. "), 0u) << r.output;
    for (const char* extension : {".hex", ".cof", ".lst", ".asm"})
        EXPECT_TRUE(fs::exists(folder.path() / (std::string("prog") + extension))) << extension;
    for (const char* extension : {".bin", ".fil"})
        EXPECT_FALSE(fs::exists(folder.path() / (std::string("prog") + extension))) << extension;
    // The listing names both files, in their letter case.
    const std::string listing = file_bytes(folder.path() / "prog.lst");
    EXPECT_NE(listing.find("F002 = " + (folder.path() / "Defs.inc").string()), std::string::npos);
}

TEST(LodrelProgram, ItsOwnFailuresGiveAnErrorReport) {
    Temp_folder folder("lodrel_fail");
    const std::string base = (folder.path() / "p").string();
    struct Case {
        std::string file;  // the source written (empty: none)
        std::string bytes; // its text
        std::string report;
    };
    // The devices named are the written one and the three the installation has.
    const std::string parts = "24FJ64GA002, 24HJ128GP502 and 33FJ128GP802";
    const std::string qdv_message = "Unknown device 24FJ1GA000: the devices of this compiler are " + parts;
    const std::string no_device = "No Device line found: the program must name its device, one of " +
                                  parts + " (for example Device = 24FJ64GA002)";
    const Case cases[] = {
        // No source: nothing is written or removed, the earlier report stands.
        {"", "", ""},
        {".txt", "Stop\r\n", "ERROR\r\nIncorrect file type for compiler\r\n"},
        {".bas", "Device = 24FJ1GA000\r\nStop\r\n", "ERROR\r\n" + qdv_message + "\r\n"},
        {".bas", "Device = 18F452\r\nStop\r\n",
         "ERROR\r\nDevice 18F452 is not one of this compiler's 16-bit parts, which are " + parts +
             "\r\n"},
        // Without a Device line the default device is an 8-bit part.
        {".bas", "Stop\r\n", "ERROR\r\n" + no_device + "\r\n"},
        {".bas", "", "ERROR\r\n" + no_device + "\r\n"},
        {".bas", "Include \"a.inc\"\r\n",
         "ERROR\r\nError at Line [1] In file [" + folder.path().string() +
             "/b.inc] *** Include file " + folder.path().string() +
             "/a.inc includes itself! ***\r\n"},
        {".bas", "Include lib.inc\r\n", "ERROR\r\n\tQuotes missing in Include directive!\r\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        const std::string source = c.file.empty() ? base + ".bas" : base + c.file;
        if (!c.file.empty()) write_file_bytes(source, c.bytes);
        write_file_bytes(folder.path() / "a.inc", "Include \"b.inc\"\r\n");
        write_file_bytes(folder.path() / "b.inc", "Include \"a.inc\"\r\n");
        // An earlier run's outputs must not pass for this one's.
        for (const char* extension : {".hex", ".cof", ".lst", ".asm", ".map", ".fil"})
            write_file_bytes(base + extension, "old");
        write_file_bytes(base + ".qer", "old report");
        const Process_result r = run_lodrel({"-P24FJ64GA002", source});
        EXPECT_EQ(r.exit_status, 1) << c.bytes << r.output;
        const std::string report = file_bytes(replace_extension(source, ".qer"));
        if (c.report.empty()) {
            EXPECT_EQ(report, "old report");
            EXPECT_EQ(r.output, "File " + source + " cannot be found\nlodrel: error: File " +
                                    source + " cannot be found\n");
            for (const char* extension : {".hex", ".cof", ".lst", ".asm", ".map", ".fil"})
                EXPECT_EQ(file_bytes(base + extension), "old") << extension;
            continue;
        }
        EXPECT_EQ(report, c.report) << c.bytes;
        // Standard output carries the report's lines after ERROR, each ending in a line feed.
        std::string relayed = report.substr(std::min(report.size(), std::size_t{7}));
        for (std::size_t at; (at = relayed.find("\r\n")) != std::string::npos;)
            relayed.replace(at, 2, "\n");
        EXPECT_NE(r.output.find(relayed), std::string::npos) << c.bytes << r.output;
        EXPECT_EQ(report.find('\\'), std::string::npos) << "no Windows folder: " << report;
        for (const char* extension : {".hex", ".cof", ".lst", ".asm", ".map", ".bin", ".fil"})
            EXPECT_FALSE(fs::exists(base + extension)) << c.bytes << extension;
    }
    // No source at all: no report can be named, so the reason goes to standard error.
    const Process_result none = run_lodrel({});
    EXPECT_EQ(none.exit_status, 1);
    EXPECT_NE(none.output.find("No BASIC File Loaded"), std::string::npos);
}

TEST(LodrelProgram, NeverRemovesOrReplacesAFileItReads) {
    Temp_folder folder("lodrel_reads");
    const fs::path p = folder.path() / "p";
    // The report of a .qer source would be the source itself: refused on standard error.
    write_file_bytes(p.string() + ".qer", "Stop\r\n");
    Process_result r = run_lodrel({p.string() + ".qer"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.output.find("Incorrect file type for compiler"), std::string::npos) << r.output;
    EXPECT_EQ(file_bytes(p.string() + ".qer"), "Stop\r\n");
    fs::remove(p.string() + ".qer");

    // Include files named like the source's outputs or temporaries, in any letter case.
    for (const std::string& name :
         std::vector<std::string>{"p.bin", "P.FIL", "p.Hex", "p.asm", "p.prp", "p.o"}) {
        write_file_bytes(folder.path() / name, "Dim x As Byte\r\n");
        write_file_bytes(p.string() + ".bas", "Device = 24FJ64GA002\r\nInclude \"" + name + "\"\r\n");
        r = run_lodrel({p.string() + ".bas"});
        EXPECT_EQ(r.exit_status, 1) << name << r.output;
        EXPECT_EQ(file_bytes(folder.path() / name), "Dim x As Byte\r\n") << name;
        EXPECT_EQ(file_bytes(p.string() + ".qer"),
                  "ERROR\r\nError at Line [2] In file [" + p.string() + ".bas] *** Include file " +
                      (folder.path() / name).string() +
                      " has the name of an output of this program, which the run would replace! "
                      "***\r\n")
            << name;
        fs::remove(folder.path() / name);
    }
    // An include named like the report: no report can be written, so it goes to standard error.
    write_file_bytes(p.string() + ".qer", "mine");
    write_file_bytes(p.string() + ".bas", "Include \"p.qer\"\r\n");
    r = run_lodrel({p.string() + ".bas"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.output.find("No report written"), std::string::npos) << r.output;
    EXPECT_EQ(file_bytes(p.string() + ".qer"), "mine");

    // Folders as the source or as an include file are refused, and left alone; a source
    // folder gets no report in the folder above it.
    fs::remove(p.string() + ".qer");
    fs::remove(p.string() + ".bas");
    fs::create_directory(p.string() + ".bas");
    r = run_lodrel({p.string() + ".bas"});
    EXPECT_EQ(r.exit_status, 1) << r.output;
    EXPECT_NE(r.output.find("File " + p.string() + ".bas is not a regular file\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(p.string() + ".qer"));
    EXPECT_TRUE(fs::is_directory(p.string() + ".bas"));
    fs::remove(p.string() + ".bas");
    fs::create_directory(folder.path() / "lib.inc");
    fs::create_directory(p.string() + ".hex"); // not the run's file either
    write_file_bytes(p.string() + ".bas", "Include \"lib.inc\"\r\n");
    r = run_lodrel({p.string() + ".bas"});
    EXPECT_NE(file_bytes(p.string() + ".qer").find("lib.inc is not a regular file!"),
              std::string::npos);
    EXPECT_TRUE(fs::is_directory(folder.path() / "lib.inc"));
    EXPECT_TRUE(fs::is_directory(p.string() + ".hex"));
}

// make -j, or an editor's compile on save during a build: eight runs of one source at once
// take turns at the files beside it, and each tells the outcome of a whole compile.
TEST(LodrelProgram, EightRunsOfOneSourceAtOnceEachCompileIt) {
    Temp_folder folder("lodrel_eight");
    const fs::path source = folder.path() / "prog.bas";
    write_file_bytes(source, "Device = 24FJ64GA002\r\nDeclare Xtal = 8\r\nDim x As Word\r\n"
                             "Main:\r\n    x = x + 1\r\n    GoTo Main\r\n");
    const Process_result alone = run_lodrel({source.string()});
    ASSERT_TRUE(alone.succeeded()) << alone.output;
    const std::string hex = file_bytes(folder.path() / "prog.hex");
    ASSERT_FALSE(hex.empty());
    const std::string report = file_bytes(folder.path() / "prog.qer");
    // Each run's standard output and error go to its own file; all are started before any is
    // waited for.
    std::vector<pid_t> pids;
    for (int i = 0; i < 8; ++i) {
        const std::string out = (folder.path() / ("run" + std::to_string(i))).string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const std::string program = dist + "lodrel";
        std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                                   const_cast<char*>(source.c_str()), nullptr};
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        pids.push_back(pid);
    }
    for (int i = 0; i < 8; ++i) {
        const pid_t pid = pids[static_cast<std::size_t>(i)];
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string output = file_bytes(folder.path() / ("run" + std::to_string(i)));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << i << output;
        // The report relayed whole, and nothing else.
        EXPECT_EQ(output, alone.output) << i;
    }
    EXPECT_EQ(file_bytes(folder.path() / "prog.qer"), report);
    EXPECT_EQ(file_bytes(folder.path() / "prog.hex"), hex);
    for (const char* left : {"prog.bin", "prog.fil", "prog.lock"})
        EXPECT_FALSE(fs::exists(folder.path() / left)) << left;
}

// An installation with the real preprocessor and a stand-in compiler that keeps what it got.
class LodrelInstallation : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root() / "inst/includes/qdv");
        fs::create_directories(root() / "kept");
        fs::create_directories(root() / "src/lib");
        fs::copy_file(dist + "lodrel", root() / "inst/lodrel");
        fs::copy_file(dist + "includes/morrel", root() / "inst/includes/morrel");
        fs::copy_file(dist + "includes/qdv/P24FJ64GA002.qdv", root() / "inst/includes/qdv/P24FJ64GA002.qdv");
        script(root() / "inst/zent24",
               "echo \"$@\" > '" + (root() / "kept/arguments").string() + "'\n"
               "cp \"$1\" '" + (root() / "kept/bin").string() + "'\n"
               "cp \"${1%.bin}.fil\" '" + (root() / "kept/fil").string() + "'\n"
               "printf '24FJ64GA002,1,2,8\\r\\n    ok\\r\\n' > \"${1%.bin}.qer\"");
    }
    fs::path root() const { return temp_.path(); }
    std::string lodrel() const { return (root() / "inst/lodrel").string(); }

  private:
    Temp_folder temp_{"lodrel_inst"};
};

TEST_F(LodrelInstallation, TheMarkedTextAndFileTableByteForByte) {
    const std::string main = (root() / "src/main.bas").string();
    const std::string outer = (root() / "src/lib/Outer.inc").string();
    const std::string inner = (root() / "src/inner.inc").string();
    write_file_bytes(outer, "Print \"Hi There\"\r\nInclude \"inner.inc\"\r\n");
    write_file_bytes(inner, "x = 1");
    write_file_bytes(main, "Device = 24FJ64GA002\r\ninclude \"lib/outer.inc\" ' library\r\nStop   \r\n");
    const Process_result r = run_lodrel({"-H", main}, lodrel());
    ASSERT_TRUE(r.succeeded()) << r.output;
    EXPECT_EQ(r.output, "    ok\n");
    // The include of the included file is searched from the main source's folder.
    EXPECT_EQ(file_bytes(root() / "kept/bin"),
              "[1,0]_PP_FRF S 1," + main + "\r\n"
              "[1,0]Device = 24FJ64GA002\r\n"
              "[1,1]include \"lib/outer.inc\" ' library\r\n"
              "[2,0]_PP_FRF S 2," + outer + "\r\n"
              "[2,0]PRINT \"Hi There\"\r\n"
              "[2,1]INCLUDE \"inner.inc\"\r\n"
              "[3,0]_PP_FRF S 3," + inner + "\r\n"
              "[3,0]X = 1\r\n"
              "[3,1]\r\n"
              "[3,2]_PP_FRF E 3," + inner + "\r\n"
              "[2,2]\r\n"
              "[2,3]_PP_FRF E 2," + outer + "\r\n"
              "[1,2]Stop\r\n"
              "[1,3]\r\n"
              "[1,0]_PP_FRF E 1," + main + "\r\n");
    EXPECT_EQ(file_bytes(root() / "kept/fil"), "\tLIST\r\n;{\r\n;FILE F1 = " + main + "\r\n;FILE F2 = " +
                                                   outer + "\r\n;FILE F3 = " + inner + "\r\n;}\r\n");
    EXPECT_EQ(file_bytes(root() / "kept/arguments"),
              (root() / "src/main.bin").string() + " -I" + (root() / "inst/includes/").string() +
                  " -A" + (root() / "src").string() + " -P24fj64ga002 -H\n");
}

TEST_F(LodrelInstallation, APreprocessorFailureIsTranslatedAndTheTemporariesGo) {
    script(root() / "inst/includes/morrel", "echo 'error,1,1,Something Is Wrong'\nexit 1");
    const std::string main = (root() / "src/main.bas").string();
    write_file_bytes(main, "Device = 24FJ64GA002\r\nStop\r\n");
    const Process_result r = run_lodrel({main}, lodrel());
    EXPECT_EQ(r.exit_status, 1);
    const std::string message = "Error at Line [2] In file [" + main + "] *** something is wrong! ***";
    EXPECT_EQ(file_bytes(root() / "src/main.qer"), "ERROR\r\n" + message + "\r\n");
    // Standard output and error joined: the relay, then the line for editors.
    EXPECT_EQ(r.output, message + "\n" + main + ":2: error: something is wrong!\n");
    EXPECT_FALSE(fs::exists(root() / "src/main.bin"));
    EXPECT_FALSE(fs::exists(root() / "src/main.fil"));
    EXPECT_FALSE(fs::exists(root() / "kept/bin")) << "the compiler is not run";
}

TEST_F(LodrelInstallation, ACancelIsPassedOnToTheCompilerWhoseReportIsRelayed) {
    // The stand-in compiler writes its cancel report when a signal reaches it, else runs 10 s.
    script(root() / "inst/zent24",
           "trap 'printf \"ERROR\\r\\n    Compilation Cancelled\\r\\n\" > \"${1%.bin}.qer\"; exit "
           "3' INT TERM\n"
           "touch '" +
               (root() / "kept/started").string() +
               "'\n"
               "i=0; while [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n"
               "printf '24FJ64GA002,1,2,8\\r\\n    ok\\r\\n' > \"${1%.bin}.qer\"");
    const std::string main = (root() / "src/main.bas").string();
    write_file_bytes(main, "Device = 24FJ64GA002\r\nStop\r\n");
    for (const int signal : {SIGINT, SIGTERM}) {
        fs::remove(root() / "kept/started");
        int lodrel_pid = 0;
        bool sent = false;
        Process_options options;
        options.time_limit_ms = 60000;
        options.started = [&](int pid) { lodrel_pid = pid; };
        options.pump = [&] {
            if (sent || !fs::exists(root() / "kept/started")) return;
            ::kill(lodrel_pid, signal);
            sent = true;
        };
        const Process_result r = run_process(lodrel(), {main}, options);
        EXPECT_EQ(r.exit_status, 1) << signal << r.output << "the compile did not finish";
        // The report is relayed after what the compiler said (the shell may name the signal).
        const std::string relayed = "    Compilation Cancelled\n";
        ASSERT_GE(r.output.size(), relayed.size()) << r.output;
        EXPECT_EQ(r.output.substr(r.output.size() - relayed.size()), relayed) << signal;
        EXPECT_EQ(r.output.find("ok"), std::string::npos) << r.output;
        EXPECT_EQ(file_bytes(root() / "src/main.qer"), "ERROR\r\n    Compilation Cancelled\r\n");
        EXPECT_FALSE(fs::exists(root() / "src/main.bin"));
        EXPECT_FALSE(fs::exists(root() / "src/main.fil"));
    }
}

} // namespace
