// The compiler's choice by device, its arguments and run, and the two reports.

#include "frontend/Compiler_run.h"
#include "frontend/Loader_main.h"
#include "frontend/Loader_state.h"
#include "platform/Command_request.h"
#include "support/Temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace lodrel;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// What a function writes on standard output.
template <typename F> std::string standard_output_of(F f) {
    // Empties what was buffered earlier onto the real output; otherwise it would land in the
    // temporary file and be returned as f's text.
    std::fflush(stdout);
    // mkstemp replaces the X's in place, so the name must be a writable array; the file is later
    // read and removed by that name.
    char name[] = "/tmp/zent_stdout_XXXXXX";
    const int fd = mkstemp(name);
    // Keeps a second descriptor on the real output, to go back to once dup2 has pointed
    // STDOUT_FILENO at the file.
    const int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    f();
    // f's text may still be in the stdio buffer; flushed after the restore it would go to the real
    // output and be missing from the result.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(fd);
    const std::string text = file_bytes(name);
    std::remove(name);
    return text;
}

// Choosing a compiler depends on a 16-bit name and on a device file in device_files_folder, and
// each of the two failures has its own message.
TEST(CompilerChoice, SixteenBitNamesAndDeviceFiles) {
    EXPECT_TRUE(is_16_bit_device("24fj64ga002"));
    EXPECT_TRUE(is_16_bit_device("33fj128gp802"));
    EXPECT_FALSE(is_16_bit_device("18f25k20"));
    EXPECT_FALSE(is_16_bit_device("30f4011"));
    EXPECT_FALSE(is_16_bit_device("2"));
    EXPECT_EQ(device_file_name("24fj64ga002"), "P24FJ64GA002.qdv");
    // An x in the name becomes F. The RF names below end in F in place of their last letter, and
    // the first also loses its 12c: rf12c509ag gives RF509AF.
    EXPECT_EQ(device_file_name("16x76"), "P16F76.qdv");
    EXPECT_EQ(device_file_name("rf12c509ag"), "RF509AF.qdv");
    EXPECT_EQ(device_file_name("rf675k"), "RF675F.qdv");

    Temp_folder folder("choice");
    reset_loader_state();
    device_files_folder = folder.path().string() + "/";
    std::ofstream(folder.path() / "p24fj64ga002.qdv") << "x"; // found in any letter case
    std::ofstream(folder.path() / "P16F76.qdv") << "x";
    // The parts messages list: those with a device file, in any letter case.
    std::ofstream(folder.path() / "P33FJ128GP802.QDV") << "x";
    std::ofstream(folder.path() / "notes.txt") << "x";
    // P16F76.qdv and notes.txt are left out: a listed part needs both a 16-bit name and the device
    // file ending. The names lose the leading P and come in upper case.
    EXPECT_EQ(known_devices(), (Lines{"24FJ64GA002", "33FJ128GP802"}));
    EXPECT_TRUE(select_compiler_for_device("24fj64ga002"));
    EXPECT_EQ(compiler_exe_name, "zent24");
    // The name is kept as it was given, not in the upper case of the file name or the messages.
    EXPECT_EQ(device_name, "24fj64ga002");
    // An 8-bit part is refused by name even with its device file present: this project has
    // no compiler for it.
    EXPECT_FALSE(select_compiler_for_device("16x76"));
    // The refused choice does not leave zent24 behind from the successful call above.
    EXPECT_EQ(compiler_exe_name, "zent");
    EXPECT_EQ(loader_messages, (Lines{"Device 16X76 is not one of this compiler's 16-bit parts, "
                                      "which are 24FJ64GA002 and 33FJ128GP802"}));
    loader_messages.clear();
    EXPECT_FALSE(select_compiler_for_device("24fj1ga000"));
    EXPECT_EQ(loader_messages, (Lines{"Unknown device 24FJ1GA000: the devices of this compiler "
                                      "are 24FJ64GA002 and 33FJ128GP802"}));
    reset_loader_state();
}

TEST(CompilerArguments, FromTheCommandLine) {
    struct Case {
        Lines arguments;
        Lines expected;
    };
    // In each expected list the bin path comes first and -I, -A and -P follow, even without a
    // value. With two sources the last wins: a.bas and b.bas give b.bin. An -A taken from the
    // source folder has no closing slash, a given one has: /w/prog.bas gives -A/w, but -A/out
    // gives -A/out/.
    const Case cases[] = {
        {{"/w/prog.bas"}, {"/w/prog.bin", "-I/inst/includes/", "-A/w", "-P"}},
        // Read here; the pipeline puts its default in its place before any use.
        {{"prog.bas", "-P24FJ64GA002"}, {"prog.bin", "-I/inst/includes/", "-A", "-P24FJ64GA002"}},
        {{"-I /inc ", "-A/out", "-Z", "-H", "prog.tvk"},
         {"/cur/prog.bin", "-I/inc/", "-A/out/", "-P", "-Z", "-H", "-F"}},
        // A value as the next word; a bare letter before an option or at the end stays empty.
        {{"-Q", "-I", "/inc", "a.bas", "b.bas", "", "-"}, {"b.bin", "-I/inc/", "-A", "-P"}},
        {{"-a", "out", "-p", "24fj64ga002", "prog.bas", "-H"},
         {"prog.bin", "-I/inst/includes/", "-Aout/", "-P24fj64ga002", "-H"}},
        {{"-A", "-I", "/inc", "x.bas"}, {"x.bin", "-I/inc/", "-A", "-P"}},
    };
    for (const Case& c : cases) {
        reset_loader_state();
        // Joining comes first, so that -I and /inc in two words reach the reader as one option.
        read_loader_command_line(with_option_values_joined(c.arguments, loader_value_letters),
                                 "/inst/", "/cur");
        // Must be set before compiler_arguments(); the .tvk case is the only one here that expects
        // -F.
        source_is_tvk = source_path.ends_with(".tvk");
        EXPECT_EQ(compiler_arguments(), c.expected) << ::testing::PrintToString(c.arguments);
    }
    reset_loader_state();
    read_loader_command_line({"prog.bas"}, "/inst", "/cur");
    EXPECT_EQ(device_files_folder, "/inst/includes/qdv/");
    EXPECT_EQ(report_path, "prog.qer");
    read_loader_command_line({"-I/inc", "prog.bas"}, "/inst", "/cur");
    EXPECT_EQ(device_files_folder, "/inc/qdv/") << "the folder the compiler reads";
    reset_loader_state();
}

TEST(Reports, TheLoadersOwnAndTheCompilersRelayed) {
    Temp_folder folder("reports");
    reset_loader_state();
    // Only the name is set; no prog.bas is written, so the folder holds just the report when its
    // entries are counted below.
    source_path = (folder.path() / "prog.bas").string();
    report_path = (folder.path() / "prog.qer").string();
    // Percent signs must come out unchanged, which would fail if a message were used as a printf
    // format.
    loader_messages = {"100% sure: %s %d", "two\r\nlines"};
    const std::string out = standard_output_of([] { EXPECT_TRUE(write_loader_error_report()); });
    EXPECT_EQ(out, "100% sure: %s %d\ntwo\r\nlines\n");
    EXPECT_EQ(file_bytes(report_path), "ERROR\r\n100% sure: %s %d\r\ntwo\r\nlines\r\n");
    // Nothing is left beside it from writing it aside.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    // A report that would replace a file the run reads, or a folder, is not written.
    note_file_read(report_path);
    standard_output_of([] { EXPECT_FALSE(write_loader_error_report()); });
    EXPECT_EQ(file_bytes(report_path), "ERROR\r\n100% sure: %s %d\r\ntwo\r\nlines\r\n");
    // Without this the next refusal could still come from the noted path instead of from the
    // folder standing in the report's place.
    files_read.clear();
    fs::remove(report_path);
    fs::create_directory(report_path);
    standard_output_of([] { EXPECT_FALSE(write_loader_error_report()); });
    EXPECT_TRUE(fs::is_directory(report_path));
    fs::remove(report_path);

    // The echo drops the first line, keeps leading blanks and turns each CR LF into LF. A report
    // of ERROR alone, or a missing one, prints nothing.
    std::ofstream(report_path, std::ios::binary) << "24FJ64GA002,2,4,8\r\n    one\r\n    two %s\r\n  three\r\n";
    EXPECT_EQ(standard_output_of(echo_compiler_report), "    one\n    two %s\n  three\n");
    std::ofstream(report_path, std::ios::binary) << "ERROR\r\n";
    EXPECT_EQ(standard_output_of(echo_compiler_report), "");
    fs::remove(report_path);
    EXPECT_EQ(standard_output_of(echo_compiler_report), "");
    reset_loader_state();
}

TEST(Reports, LinesWithAFileAndALineInTheFormEditorsRead) {
    const struct {
        std::string report_line;
        std::string editor_line; // empty: the line names no file and line
    } cases[] = {
        // The compiler's forms, separated by tabs.
        {"Error at Line [12]\tIn file [lib/a b.inc]\t*** Value Expected! ***",
         "lib/a b.inc:12: error: Value Expected!"},
        {"Warning! Line [4]\tIn file [w.bas]\t*** Value will overflow! ***",
         "w.bas:4: warning: Value will overflow!"},
        {"Reminder! Line [7]\tIn file [/p/x.bas]\t*** Check it! ***", "/p/x.bas:7: warning: Check it!"},
        // The loader's and the preprocessor's, separated by blanks; a path holding "]".
        {"Error at Line [1] In file [/w/d]x/b.inc] *** Include file /w/a.inc includes itself! ***",
         "/w/d]x/b.inc:1: error: Include file /w/a.inc includes itself!"},
        {"Warning at Line [3] In file [m.bas] unused symbol", "m.bas:3: warning: unused symbol"},
        // No file, no line, or no number: nothing for an editor.
        {"Assembler Error at Line [620]  junk at the end of an expression: junk", ""},
        {"    Warning!\t*** No position ***", ""},
        {"Error at Line [x]\tIn file [a.bas]\t*** text ***", ""},
        {"Error at Line [2]\tIn file []\t*** text ***", ""},
        {"    Program Compiled with Warnings. 38 Bytes used from a possible 44032", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(editor_line(c.report_line), c.editor_line) << c.report_line;

    // The lines without a position, as the compiler and the loader write them.
    const struct {
        std::string report_line;
        // Tells whether the report is of a failed run. Plain text without stars counts as an error
        // only then: "Program too large" is one, while "something else" in a good report gives
        // nothing.
        bool failed_report;
        std::string line; // empty: not an error or a warning
    } positionless[] = {
        {"    Warning!\t*** No Declare Xtal: timing assumes 4 MHz ***", false,
         "lodrel: warning: No Declare Xtal: timing assumes 4 MHz"},
        {"    Reminder!\t*** Check the stack ***", false, "lodrel: warning: Check the stack"},
        {"    *** Not enough RAM for all variables and the stack. 12120 Variables ***", true,
         "lodrel: error: Not enough RAM for all variables and the stack. 12120 Variables"},
        {"Program too large: 22100 words of program memory used, 22016 available", true,
         "lodrel: error: Program too large: 22100 words of program memory used, 22016 available"},
        {"No Device line found: the program must name its device", true,
         "lodrel: error: No Device line found: the program must name its device"},
        {"\tQuotes missing in Include directive!", true,
         "lodrel: error: Quotes missing in Include directive!"},
        // The sums of the outcome.
        {"    Program Compiled OK. 38 Bytes used from a possible 44032", false, ""},
        {"    Program Compiled with Warnings. 38 Bytes used from a possible 44032", false, ""},
        {"    122 Variables used in the 24FJ64GA002 from a possible 8192", false, ""},
        {"    There are Warnings!", false, ""},
        {"Hex file not Created", true, ""},
        {"HEX file NOT created", true, ""},
        {"    Compilation Cancelled!", true, ""},
        {"", true, ""},
        {"    something else", false, ""},
    };
    for (const auto& c : positionless)
        EXPECT_EQ(positionless_editor_line(c.report_line, c.failed_report), c.line) << c.report_line;
    // The first line of a report tells a failed run in each of its forms.
    for (const char* failed : {"ERROR", "Assembler Error", "Assembler Errors"})
        EXPECT_TRUE(report_says_failure(failed)) << failed;
    EXPECT_FALSE(report_says_failure("24FJ64GA002,38,122,4"));
}

TEST(CompilerRun, ItsExitStatusAndWhatItSaysWhenItRefuses) {
    Temp_folder folder("compiler_run");
    reset_loader_state();
    install_folder = folder.path().string();
    bin_path = "prog.bin";
    compiler_exe_name = "zent24";
    // No file stands at the path yet, so the run fails and the message names the full path.
    EXPECT_EQ(run_compiler(), Compiler_outcome::failed);
    EXPECT_EQ(loader_messages, (Lines{"Unable to find the compiler " + install_folder +
                                      "/zent24: it belongs beside lodrel in the installation"}));
    const fs::path program = folder.path() / "zent24";
    // $1 is the first argument, the bin path, so the text shows both that arguments arrive and
    // that standard error becomes a message. The temporary stream closes at the end of the
    // statement, so the script is complete before it is run.
    std::ofstream(program) << "#!/bin/sh\necho \"zent24: refused $1\" >&2\nexit 1\n";
    // A file made by ofstream has no execute permission, and the script could not be started
    // without it.
    fs::permissions(program, fs::perms::owner_all);
    loader_messages.clear();
    EXPECT_EQ(run_compiler(), Compiler_outcome::failed);
    EXPECT_EQ(loader_messages, (Lines{"zent24: refused prog.bin"}));
    // Rewriting the existing file keeps its permissions, so the script stays executable.
    std::ofstream(program) << "#!/bin/sh\necho working\nexit 0\n";
    loader_messages.clear();
    EXPECT_EQ(run_compiler(), Compiler_outcome::succeeded);
    // What a program writes on standard output, here "working", is no message.
    EXPECT_TRUE(loader_messages.empty());
    reset_loader_state();
}

} // namespace
