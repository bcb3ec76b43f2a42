// The built programs run as a user runs them from a shell, make or an editor: in the
// program's folder with the names as typed, their exit statuses, the lines on standard error
// that point at the program, and their command lines' --help, --version and refusals.

#include "platform/Process_runner.h"
#include "support/Temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
const std::string dist = std::string(ZENT_DIST_DIR) + "/";

struct Program_run {
    int exit_status = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// Runs one of the built programs in the folder; standard error is kept apart from standard
// output through a file beside the run.
Program_run run_in(const fs::path& folder, const std::string& program,
           const std::vector<std::string>& arguments) {
    std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" 2>.stderr", dist + program};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    Process_options options;
    options.working_folder = folder.string();
    options.time_limit_ms = 120000;
    const Process_result r = run_process("/bin/sh", shell, options);
    Program_run run;
    run.exit_status = r.started && !r.signalled && !r.timed_out ? r.exit_status : -1;
    run.out = r.output;
    run.err = file_bytes(folder / ".stderr");
    fs::remove(folder / ".stderr");
    return run;
}

TEST(ExitStatus, LodrelTellsTheOutcomeAndPointsEditorsAtTheLines) {
    Temp_folder folder("exit_status");
    const fs::path& f = folder.path();
    fs::create_directory(f / "sub");
    // Errors in the main source and in an include file, named relative to the current folder.
    write_file_bytes(f / "sub/prog.bas", "Device = 24FJ64GA002\r\nInclude \"lib.inc\"\r\nDim x As Byte\r\n"
                              "x = 1 +\r\nGoto Nowhere\r\nStop\r\n");
    write_file_bytes(f / "sub/lib.inc", "Dim y As Word\r\ny = zz\r\n");
    Program_run r = run_in(f, "lodrel", {"sub/prog.bas"});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "sub/lib.inc:2: error: Item ' ZZ ' not found!\n"
                     "sub/prog.bas:4: error: Value Expected!\n"
                     "sub/prog.bas:5: error: Label 'NOWHERE' not found!\n");
    // The report and its relay keep their own form.
    const std::string report = file_bytes(f / "sub/prog.qer");
    EXPECT_EQ(report.rfind("ERROR\r\nError at Line [2]\tIn file [sub/lib.inc]\t*** Item ' ZZ ' "
                           "not found! ***\r\n",
                           0),
              0u)
        << report;
    EXPECT_EQ(r.out.rfind("Error at Line [2]\tIn file [sub/lib.inc]\t*** Item ' ZZ ' not found! ***\n", 0),
              0u)
        << r.out;

    // Warnings alone: the program compiled, so the status is 0; the warning is pointed at.
    write_file_bytes(f / "w.bas",
                     "Device = 24FJ64GA002\r\nDim x As Byte\r\n\r\nx = 300\r\nDelayMS 5\r\nStop\r\n");
    r = run_in(f, "lodrel", {"w.bas"});
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    // The warning without a line (a delay without Declare Xtal) is on standard error too.
    EXPECT_EQ(r.err, "w.bas:4: warning: Value will overflow a Byte size variable!\n"
                     "lodrel: warning: No Declare Xtal: timing assumes 4 MHz, the default "
                     "configuration runs the internal oscillator at 8 MHz\n");
    EXPECT_EQ(file_bytes(f / "w.qer").rfind("24FJ64GA002,", 0), 0u);
    EXPECT_TRUE(fs::exists(f / "w.hex"));

    // A clean compile says nothing on standard error.
    write_file_bytes(f / "ok.bas",
          "Device = 24HJ128GP502\r\nDeclare Xtal = 4\r\nDim x As Byte\r\nx = 3\r\nStop\r\n");
    r = run_in(f, "lodrel", {"ok.bas"});
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Program Compiled OK."), std::string::npos) << r.out;

    // Failures without a line in the program: status 1, the report's first line says so, and
    // standard error says why; a source that is missing or no file leaves no report at all.
    write_file_bytes(f / "unknown.bas", "Device = 24FJ1GA000\r\nStop\r\n");
    write_file_bytes(f / "nodevice.bas", "Dim x As Byte\r\nStop\r\n");
    write_file_bytes(f / "ram.bas", "Device = 24FJ64GA002\r\nDeclare Xtal = 4\r\nDim a[4000] As Byte\r\n"
                                    "Dim b[4000] As Byte\r\nDim c[4000] As Byte\r\na[1] = 1\r\n"
                                    "b[1] = 2\r\nc[1] = 3\r\nStop\r\n");
    write_file_bytes(f / "locked.bas", "Device = 24FJ64GA002\r\nStop\r\n");
    fs::permissions(f / "locked.bas", fs::perms::none);
    fs::create_directory(f / "folder.bas");
    const std::string parts = "24FJ64GA002, 24HJ128GP502 and 33FJ128GP802";
    const struct {
        std::vector<std::string> arguments;
        const char* report;            // the report written, empty for none
        const char* first_report_line; // empty: no report
        std::string err;
    } failures[] = {
        {{"missing.bas"}, "missing.qer", "", "lodrel: error: File missing.bas cannot be found\n"},
        {{"folder.bas"}, "folder.qer", "", "lodrel: error: File folder.bas is not a regular file\n"},
        {{"unknown.bas"}, "unknown.qer", "ERROR",
         "lodrel: error: Unknown device 24FJ1GA000: the devices of this compiler are " + parts + "\n"},
        {{"nodevice.bas"}, "nodevice.qer", "ERROR",
         "lodrel: error: No Device line found: the program must name its device, one of " + parts +
             " (for example Device = 24FJ64GA002)\n"},
        {{"ram.bas"}, "ram.qer", "ERROR",
         "lodrel: error: Not enough RAM for all variables and the stack. 12120 Variables, 120 "
         "Stack\n"},
        {{"-I", "sub", "nodevice.bas"}, "nodevice.qer", "ERROR",
         "lodrel: error: The folder given with -I, sub/, is not the installation's includes "
         "folder: it lacks the preprocessor morrel, the device files folder qdv/ and the folder "
         "sources/. A program's own include files go beside it or are named by their path in "
         "the Include line\n"},
        {{"locked.bas"}, "locked.qer", "ERROR", ""},
    };
    for (const auto& c : failures) {
        const std::string name = ::testing::PrintToString(c.arguments);
        if (c.arguments[0] == "locked.bas" && ::geteuid() == 0) continue; // root reads it
        fs::remove(f / c.report);
        r = run_in(f, "lodrel", c.arguments);
        EXPECT_EQ(r.exit_status, 1) << name << r.out << r.err;
        if (!c.err.empty()) EXPECT_EQ(r.err, c.err) << name;
        const std::string qer = file_bytes(f / c.report);
        EXPECT_EQ(qer.substr(0, qer.find("\r\n")), c.first_report_line) << name << qer;
        EXPECT_EQ(fs::exists(f / c.report), *c.first_report_line != 0) << name;
    }
    fs::permissions(f / "locked.bas", fs::perms::owner_all);
    EXPECT_TRUE(fs::is_directory(f / "folder.bas"));
}

TEST(ExitStatus, TheProgramsOwnAssemblerIsPointedAtInItsSources) {
    Temp_folder folder("exit_status_asm");
    const fs::path& f = folder.path();
    fs::create_directory(f / "sub");
    // The assembler stops at its first error: a block in the main source, blank lines and a
    // comment in it, after another block that follows the same statement.
    write_file_bytes(f / "sub/asm.bas", "Device = 33FJ128GP802\r\nDeclare Xtal = 8\r\nDim x As Word\r\n"
                             "x = 1\r\nAsm\r\n  mov #1, w0\r\nEndAsm\r\n' between\r\nAsm\r\n"
                             "\r\n  nop ; first\r\n\r\n  mov #1, junk junk\r\nEndAsm\r\nStop\r\n");
    Program_run r = run_in(f, "lodrel", {"sub/asm.bas"});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(r.err.rfind("sub/asm.bas:13: error: ", 0), 0u) << r.err;
    const std::string report = file_bytes(f / "sub/asm.qer");
    EXPECT_EQ(report.rfind("Assembler Errors\r\nAssembler Error at Line [", 0), 0u) << report;

    // The linker's undefined names: in an include file's block and on an "@" line, after a
    // statement, and in the main source.
    write_file_bytes(f / "sub/lib.inc", "Dim y As Word\r\ny = 2\r\nAsm\r\n  Mov Nowhere, w1\r\nEndAsm\r\n");
    write_file_bytes(f / "sub/link.bas", "Device = 24FJ64GA002\r\nDeclare Xtal = 8\r\nInclude \"lib.inc\"\r\n"
                              "Dim x As Word\r\nx = 1\r\n@ mov elsewhere, w2\r\nStop\r\n");
    r = run_in(f, "lodrel", {"sub/link.bas"});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(r.err, "sub/lib.inc:4: error: undefined reference to `nowhere'\n"
                     "sub/link.bas:6: error: undefined reference to `elsewhere'\n")
        << r.out;
    // The report keeps the linker's own lines, at the generated text's lines.
    EXPECT_NE(file_bytes(f / "sub/link.qer").find("Linker Error \""), std::string::npos);
}

TEST(ExitStatus, HelpVersionAndRefusedCommandLines) {
    Temp_folder folder("exit_options");
    const fs::path& f = folder.path();
    write_file_bytes(f / "prog.bas", "Device = 24FJ64GA002\r\nStop\r\n");
    write_file_bytes(f / "prog.bin", "[1,0]Stop\r\n");
    const std::string lodrel_usage =
        "usage: lodrel [-I<includes folder>] [-A<output folder>] [-P<device>] [-H] [-Z] "
        "<source>.bas\n";
    const std::string zent24_usage =
        "usage: zent24 <source>.bin [-I<includes folder>] [-P<device>] [-A<folder>] [-H] [-Z] "
        "[-F]\n";
    const struct {
        const char* program;
        std::vector<std::string> arguments;
        int exit_status;
        std::string out_start; // what standard output starts with
        std::string err;
    } cases[] = {
        {"lodrel", {"--help"}, 0, lodrel_usage, ""},
        {"lodrel", {"-h", "prog.bas"}, 0, lodrel_usage, ""},
        {"lodrel", {"-hx", "prog.bas"}, 2, "", "lodrel: unknown option -hx\n" + lodrel_usage},
        // A value as the next word is the option's, not a second file name.
        {"lodrel", {"-P", "24FJ64GA002", "prog.bas", "x.hex"}, 2, "",
         "lodrel: more than one file name: x.hex\n" + lodrel_usage},
        {"zent24", {"--help"}, 0, zent24_usage, ""},
        // Asked for with other arguments, nothing is compiled either.
        {"lodrel", {"prog.bas", "--help"}, 0, lodrel_usage, ""},
        {"lodrel", {"--version"}, 0, "lodrel 1.0.3.7\n", ""},
        {"zent24", {"--version", "prog.bin"}, 0, "zent24 Korvex24 1.0.3.7\n", ""},
        // The option that would have written the HEX file elsewhere, and a second file name.
        {"lodrel", {"prog.bas", "-o", "x.hex"}, 2, "", "lodrel: unknown option -o\n" + lodrel_usage},
        {"lodrel", {"prog.bas", "x.hex"}, 2, "", "lodrel: more than one file name: x.hex\n" + lodrel_usage},
        {"lodrel", {"--verbose", "prog.bas"}, 2, "", "lodrel: unknown option --verbose\n" + lodrel_usage},
        {"zent24", {"prog.bin", "-Q"}, 2, "", "zent24: unknown option -Q\n" + zent24_usage},
        {"zent24", {"prog.bin", "-p24fj64ga002"}, 2, "", "zent24: unknown option -p24fj64ga002\n" + zent24_usage},
        {"zent24", {"a.bin", "prog.bin"}, 2, "", "zent24: more than one file name: prog.bin\n" + zent24_usage},
    };
    for (const auto& c : cases) {
        const Program_run r = run_in(f, c.program, c.arguments);
        const std::string name = std::string(c.program) + " " + ::testing::PrintToString(c.arguments);
        EXPECT_EQ(r.exit_status, c.exit_status) << name << r.err;
        EXPECT_EQ(r.out.rfind(c.out_start, 0), 0u) << name << r.out;
        EXPECT_EQ(r.err, c.err) << name;
        // A run that stops at its command line reads and writes nothing.
        EXPECT_FALSE(fs::exists(f / "prog.qer")) << name;
        EXPECT_FALSE(fs::exists(f / "x.hex")) << name;
        EXPECT_TRUE(fs::exists(f / "prog.bin")) << name;
    }
    // Each option is listed with what it does.
    for (const char* program : {"lodrel", "zent24"}) {
        const Program_run r = run_in(f, program, {"--help"});
        for (const char* option : {"-I<folder>", "-P<device>", "-A<folder>", "--help", "--version"})
            EXPECT_NE(r.out.find("\n  " + std::string(option)), std::string::npos) << program << option;
        EXPECT_NE(r.out.find("exit status"), std::string::npos) << program;
    }
}

// The command lines that run: a value as the next word, -H, the output folder and the folders
// that are refused before anything runs.
TEST(ExitStatus, OptionValuesAndTheOutputFolder) {
    Temp_folder folder("exit_runs");
    const fs::path& f = folder.path();
    const std::string includes = dist + "includes";
    const std::string program = "Device = 24FJ64GA002\r\nDeclare Xtal = 4\r\nStop\r\n";
    fs::create_directories(f / "out");
    fs::create_directories(f / "ro");
    write_file_bytes(f / "ro/x.bas", program);
    const std::vector<std::string> outputs = {".qer", ".hex", ".lst", ".cof", ".asm"};
    const struct {
        const char* program;
        std::vector<std::string> arguments;
        int exit_status;
        std::string out_part; // what standard output holds
        std::string err;
        const char* outputs_in; // the folder that holds the outputs, empty: none anywhere
        bool needs_permissions = false;
    } cases[] = {
        {"lodrel", {"-I", includes, "prog.bas"}, 0, "Program Compiled OK.", "", "."},
        {"lodrel", {"-i", includes + "/", "-H", "prog.bas"}, 0, "Program Compiled OK.", "", "."},
        {"lodrel", {"-A", "out", "prog.bas"}, 0, "Program Compiled OK.", "", "out"},
        {"lodrel", {"-Aout/", "prog.bas", "-a"}, 0, "Program Compiled OK.", "", "."},
        {"lodrel", {"prog.bas", "-a", "out"}, 0, "Program Compiled OK.", "", "out"},
        // The folder beside the source given as the output folder.
        {"lodrel", {"-A", ".", "prog.bas"}, 0, "Program Compiled OK.", "", "."},
        {"lodrel", {"-A", "nosuch", "prog.bas"}, 1, "Cannot write in nosuch/: No such file or directory\n",
         "lodrel: error: Cannot write in nosuch/: No such file or directory\n", ""},
        {"lodrel", {"-A", "prog.bas", "prog.bas"}, 1, "Cannot write in prog.bas/: Not a directory\n",
         "lodrel: error: Cannot write in prog.bas/: Not a directory\n", ""},
        {"lodrel", {"ro/x.bas"}, 1, "Cannot write in ro/: Permission denied\n",
         "lodrel: error: Cannot write in ro/: Permission denied\n", "", true},
        // The compiler takes a value as the next word too, and the front end's bare -A before
        // -P as an empty folder.
        {"zent24", {"prog.bin", "-I", includes, "-A", "-P24FJ64GA002"}, 0, "", "", "."},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.program) + " " + ::testing::PrintToString(c.arguments);
        if (c.needs_permissions && ::geteuid() == 0) continue; // root writes into read-only folders
        fs::permissions(f / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        write_file_bytes(f / "prog.bas", program);
        write_file_bytes(f / "prog.bin",
                         "[1,0]Device = 24FJ64GA002\r\n[1,1]Declare Xtal = 4\r\n[1,2]Stop\r\n");
        // Earlier outputs in the output folder are replaced, or removed when the run makes none.
        for (const std::string& extension : outputs)
            write_file_bytes(f / "out" / ("prog" + extension), "old");
        const Program_run r = run_in(f, c.program, c.arguments);
        fs::permissions(f / "ro", fs::perms::owner_all);
        EXPECT_EQ(r.exit_status, c.exit_status) << name << r.out << r.err;
        EXPECT_NE(r.out.find(c.out_part), std::string::npos) << name << r.out;
        EXPECT_EQ(r.err, c.err) << name;
        const std::string in = c.outputs_in;
        for (const std::string& extension : outputs) {
            const std::string file = "prog" + extension;
            EXPECT_EQ(fs::exists(f / file), in == ".") << name << file;
            if (in == "out") EXPECT_NE(file_bytes(f / "out" / file), "old") << name << file;
            EXPECT_FALSE(fs::exists(f / "ro" / ("x" + extension))) << name;
            fs::remove(f / file);
        }
        EXPECT_EQ(file_bytes(f / "prog.bas"), program) << name;
        // No lock file or temporary is left in either folder.
        const std::vector<std::string> kept = {"out", "ro", "prog.bas", "prog.bin"};
        for (const fs::directory_entry& entry : fs::directory_iterator(f))
            EXPECT_NE(std::find(kept.begin(), kept.end(), entry.path().filename()), kept.end())
                << name << " left " << entry.path();
        EXPECT_EQ(std::distance(fs::directory_iterator(f / "out"), fs::directory_iterator()),
                  static_cast<long>(outputs.size()))
            << name;
    }
    // The loader's own report, in the output folder, has the mode the umask gives.
    write_file_bytes(f / "nodevice.bas", "Stop\r\n");
    const mode_t saved = ::umask(027);
    const Program_run r = run_in(f, "lodrel", {"-A", "out", "nodevice.bas"});
    ::umask(saved);
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_EQ(fs::status(f / "out/nodevice.qer").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_FALSE(fs::exists(f / "nodevice.qer"));
}

} // namespace
