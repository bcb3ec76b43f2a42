// The tool runs, the listing's information blocks, the code size and the COFF maker run,
// against small fake tools laid out as an installation, and once with the real tools.

#include "compiler/backend/Coff_maker_run.h"
#include "compiler/backend/Listing_processing.h"
#include "compiler/backend/Tool_runs.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/shell/Report_file.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_arranger.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"
#include "support/Compile_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Reads through the program's own TextList, so the tests see the file split into lines as the
// program itself would.
Lines file_lines(const fs::path& path) {
    TextList lines;
    lines.load_from_file(path.string());
    return Lines(lines.begin(), lines.end());
}

// The fake tools' default behaviour: each writes the files the real one leaves, and every
// call is logged as "<tool> <arguments> | <working folder>".
const char* const default_assembler =
    "printf '   1                         .text\\r\\nDEFINED SYMBOLS\\r\\n"
    "                a.s:655  .text:00000040 __eof\\r\\n' > a.lst\n: > a.o\n";
// The shell's ":" with a redirection creates an empty file, which is enough here: the next tool is
// a fake as well, and only the presence of a.cof and a.map counts.
const char* const default_linker = ": > a.cof\n: > a.map\n";
// The single line is the end record of an Intel HEX file, so the result is a valid image without
// data.
const char* const default_converter = "printf ':00000001FF\\r\\n' > a.hex\n";

// Gives each test its own installation tree in a temporary folder, with shell scripts in place of
// the tools. TMPDIR is pointed into that tree, so a test can see where the tools ran and whether
// anything was left there. A test calls tool() to replace a script, then compile_with_fakes(),
// then reads the report, the log and the files beside the source.
class ToolRuns : public Compile_fixture, public ::testing::Test {
  protected:
    void SetUp() override {
        // The value is copied at once because the setenv in lay_out() may invalidate the pointer.
        // The separate flag tells a variable that was unset from one that was empty, so that
        // TearDown can restore either.
        const char* old = std::getenv("TMPDIR");
        if (old != nullptr) old_tmpdir_ = old;
        had_tmpdir_ = old != nullptr;
        lay_out();
    }
    void TearDown() override {
        if (had_tmpdir_)
            setenv("TMPDIR", old_tmpdir_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    // The installation tree with the default fakes, made anew.
    void lay_out() {
        // Clearing the whole tree also removes calls.txt and replaced scripts, which lets a test
        // with a table of cases call this again before each case.
        fs::remove_all(root());
        fs::create_directories(root() / "bin/bin/bin");
        fs::create_directories(root() / "gld");
        fs::create_directories(root() / "tmp");
        // The compile needs the real include files, and the COFF maker is looked for among them,
        // so the tree gets a copy in which a script can be placed or removed without touching the
        // source tree.
        fs::copy(runtime_includes(), root() / "includes", fs::copy_options::recursive);
        std::ofstream(root() / "gld/p24FJ64GA002.gld") << "/* script */\n";
        tool("bin/bin/bin/coff-as", default_assembler);
        tool("bin/bin/bin/coff-ld", default_linker);
        tool("bin/bin/bin/coff-bin2hex", default_converter);
        tool("includes/quabrix", "");
        setenv("TMPDIR", (root() / "tmp").c_str(), 1);
    }

    fs::path root() const { return install_.path(); }

    // A fake tool: a shell script that logs its call, then runs body.
    void tool(const std::string& path, const std::string& body) {
        const fs::path file = root() / path;
        // The call is logged before body runs, so a tool that fails or never ends is logged too.
        // The stream is a temporary and closes at the end of the statement, so the script is
        // complete before it is made executable. Opening it truncates the file, which is how a
        // test replaces a default script.
        std::ofstream(file) << "#!/bin/sh\necho \"$(basename \"$0\") $* | $(pwd)\" >> '"
                            << (root() / "calls.txt").string() << "'\n"
                            << body;
        fs::permissions(file, fs::perms::owner_all);
    }

    // Compiles a declarations program for the 24FJ64GA002 with the fake installation.
    bool compile_with_fakes(int time_limit_ms = 0) {
        prepare("24FJ64GA002", (root() / "includes").string() + "/");
        // Comes after prepare() so that the tools and the gld folder are searched for in the fake
        // tree.
        exe_folder = root().string() + "/";
        // Zero leaves the limit that is already set; only the test of a tool that never ends
        // passes a limit of its own.
        if (time_limit_ms > 0) tool_time_limit_ms = time_limit_ms;
        return compile({"    Dim Total As Word", "Main:", "    GoTo Main", "    Declare Xtal = 4"});
    }

    // The tool-failure report as the program writes it after a failed tool.
    Lines tool_report() {
        // Writes the report first and then reads it back, replacing what the compile left there,
        // so a test that wants the compile's own report must read it before this call.
        write_tool_error_report();
        return report_lines();
    }

    Lines calls() const { return file_lines(root() / "calls.txt"); }

  private:
    Temp_folder install_{"fake_install"};
    std::string old_tmpdir_;
    bool had_tmpdir_ = false;
};

TEST_F(ToolRuns, TheToolsRunInOnePrivateFolderWithTheirArgumentsAndLeaveTheResultsBeside) {
    // The shell cuts ".lst" off the first argument and adds ".cof", so prog.lst leads to prog.cof.
    // The text written there shows later that the COFF maker's result, not the linker's empty
    // file, ends up beside the source.
    tool("includes/quabrix", "printf 'with its lines' > \"${1%.lst}.cof\"\n");
    ASSERT_TRUE(compile_with_fakes()) << report_bytes();
    const Lines log = calls();
    ASSERT_EQ(log.size(), 4u) << ::testing::PrintToString(log);
    // The folder follows the three characters " | ". It is taken from the first call and expected
    // in the other three, which proves that all four tools ran in the same place.
    const std::string folder = log[0].substr(log[0].find(" | ") + 3);
    EXPECT_EQ(folder.rfind((root() / "tmp/zent24_").string(), 0), 0u) << folder;
    EXPECT_EQ(log[0], "coff-as -p24FJ64GA002 a.s -acmlns --listing-lhs-width 5 -a=a.lst --relax "
                      "--no-warn -oa.o | " + folder);
    EXPECT_EQ(log[1], "coff-ld -p24FJ64GA002 --force-link --no-isr --no-keep-memory --no-smart-io "
                      "--no-check-sections --no-warn-mismatch --no-handles --strip-debug -oa.cof "
                      "--cref -Map a.map a.o --script p24FJ64GA002.gld | " + folder);
    EXPECT_EQ(log[2], "coff-bin2hex a.cof | " + folder);
    // The COFF maker works on second names of the listing and the image in the same folder.
    EXPECT_EQ(log[3], "quabrix prog.lst | " + folder);
    // The code size is the __EOF offset of the listing.
    EXPECT_EQ(report_lines().at(1), "    Program Compiled OK. 64 Bytes used from a possible 44032");
    // The tools write a.hex, a.lst and a.cof; the results stand beside the source under the
    // program's own name.
    EXPECT_EQ(file_bytes(folder_of(bas_path()) + "prog.hex"), ":00000001FF\r\n");
    EXPECT_TRUE(path_exists(folder_of(bas_path()) + "prog.lst"));
    EXPECT_EQ(file_bytes(folder_of(bas_path()) + "prog.cof"), "with its lines");
    EXPECT_FALSE(path_exists(folder_of(bas_path()) + "prog.map")) << "a COFF maker leftover";
    EXPECT_TRUE(fs::is_empty(root() / "tmp")) << "the private folder is removed";
}

// The assembler's input, the linker's script and the debug file the converter still reads are
// handed over under a second name, not copied: what each tool reads is the file as it stands,
// and the files behind those names, a read-only script among them, keep their text and mode.
TEST_F(ToolRuns, TheFilesHandedToTheToolsKeepTheirTextAndMode) {
    // The copy goes outside the private folder, because that folder is gone once the compile ends.
    const std::string seen = (root() / "seen.s").string();
    tool("bin/bin/bin/coff-as", std::string("cp a.s '") + seen + "'\n" + default_assembler);
    // The default COFF maker script does nothing, so prog.cof must still hold these bytes at the
    // end. That would fail if handing the file to the converter had emptied or moved it.
    tool("bin/bin/bin/coff-ld", "printf 'cof bytes' > a.cof\n: > a.map\n");
    const fs::path script = root() / "gld/p24FJ64GA002.gld";
    // With a script that nobody may write, the run succeeds only if handing it over needs no write
    // access, and the later check shows that its mode was not changed to get round this.
    fs::permissions(script, fs::perms::owner_read | fs::perms::group_read |
                                fs::perms::others_read);
    ASSERT_TRUE(compile_with_fakes()) << report_bytes();
    const std::string folder = folder_of(bas_path());
    EXPECT_EQ(file_bytes(seen), file_bytes(folder + "prog.asm"));
    EXPECT_EQ(file_bytes(script.string()), "/* script */\n");
    EXPECT_EQ(fs::status(script).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(file_bytes(folder + "prog.cof"), "cof bytes");
    EXPECT_TRUE(fs::is_empty(root() / "tmp")) << "the private folder is removed";
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ToolRuns, EachFailureGivesItsReportLines) {
    struct Case {
        const char* tool; // replaced by body; an empty body removes it
        const char* body;
        Lines report;
    };
    const std::string hint = "Make sure it's located in the KorvexIDE\\TVK\\bin\\bin\\bin\\ folder";
    // The sizes follow from the limits of the part. Program memory is 44032 bytes or 22016 words;
    // an overflow of 100 PC units makes 44132 bytes, or 22066 words. RAM is 8192 bytes, so 10 too
    // many make 8202. An overflow of the CONFIG1 region gets no such line and its messages stay as
    // the linker wrote them. The linker's lines with $AUTOLINE$ or CRT0_STARTUP do not appear in
    // the report.
    const Case cases[] = {
        {"bin/bin/bin/coff-as", "printf 'a.s:45: Error: bad operand\\r\\n'; exit 1",
         {"Assembler Errors", "Assembler Error at Line [45]  bad operand", "Hex file not Created"}},
        // Bytes from 0x80 up are blanks; a last line without its line end still counts.
        {"bin/bin/bin/coff-as", "printf 'a.s:3: Error: caf\\351 x\\na.s:9: Error: last'; exit 1",
         {"Assembler Errors", "Assembler Error at Line [3]  caf  x",
          "Assembler Error at Line [9]  last", "Hex file not Created"}},
        {"bin/bin/bin/coff-as", "echo 'coff-as: fatal: out of memory'; echo other; exit 1",
         {"Assembler Errors", "Fatal Assembler Error \"coff-as: fatal: out of memory\"",
          "Hex file not Created"}},
        {"bin/bin/bin/coff-as", "", {"Assembler Errors", "Unable to Find coff-as.exe", hint, "Hex file not Created"}},
        {"bin/bin/bin/coff-ld",
         "echo \"a.s:12: undefined reference to \\`foo'\"; echo 'in $AUTOLINE$'; "
         "echo 'CRT0_STARTUP x'; echo 'coff-ld: A.S:7: bad'; exit 1",
         {"Assembler Errors", "Linker Error \"a.s:12: undefined reference to `foo'\"",
          "Linker Error \"A.S:7: bad\"", "Hex file not Created"}},
        // Too large for the part: one line with the size, the sections' lines it explains
        // left out, the linker's other lines kept.
        {"bin/bin/bin/coff-ld",
         "echo \"a.s:3: section \\`.text' will not fit in region \\`program'\"; "
         "echo \"a.s:3: section \\`.text' at 0x000200 overlaps section \\`__CONFIG2.sec' at 0x00ABFC\"; "
         "echo \"coff-ld: region \\`program' overflowed by 100 PC units\"; exit 1",
         {"Assembler Errors", "Program too large: 22066 words (44132 bytes) of program memory used, "
                                   "22016 words (44032 bytes) available",
          "Hex file not Created"}},
        {"bin/bin/bin/coff-ld",
         "echo \"a.s:5: section \\`.bss' will not fit in region \\`data'\"; "
         "echo \"coff-ld: region \\`data' overflowed by 10 bytes\"; "
         "echo \"a.s:9: undefined reference to \\`foo'\"; exit 1",
         {"Assembler Errors", "Program too large: 8202 bytes of RAM used, 8192 available",
          "Linker Error \"a.s:9: undefined reference to `foo'\"", "Hex file not Created"}},
        {"bin/bin/bin/coff-ld",
         "echo \"a.s:7: section \\`__config1.sec' will not fit in region \\`CONFIG1'\"; "
         "echo \"coff-ld: region \\`CONFIG1' overflowed by 2 PC units\"; exit 1",
         {"Assembler Errors", "Linker Error \"a.s:7: section `__config1.sec' will not fit in region `CONFIG1'\"",
          "Linker Error \"coff-ld: region `CONFIG1' overflowed by 2 PC units\"", "Hex file not Created"}},
        {"gld/p24FJ64GA002.gld", "",
         {"Assembler Errors",
          "Cannot find the linker script for device 24FJ64GA002 Make sure it is in the "
          "compiler's gld folder",
          "Hex file not Created"}},
        {"bin/bin/bin/coff-ld", ": > a.map", {"Assembler Errors", "The linker left no a.cof", "Hex file not Created"}},
        {"bin/bin/bin/coff-bin2hex", "echo 'coff-bin2hex: Error: a.cof: damaged' >&2; exit 1",
         {"Assembler Errors",
          "Unknown Obj to Hex converter error. Re-compiling may correct the error!",
          "coff-bin2hex: Error: a.cof: damaged", "Hex file not Created"}},
        {"bin/bin/bin/coff-bin2hex", "exit 0",
         {"Assembler Errors", "The Hex converter left no a.hex", "Hex file not Created"}},
        {"bin/bin/bin/coff-bin2hex", "", {"Assembler Errors", "Unable to Find coff-bin2hex.exe", hint, "Hex file not Created"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + ": " + c.body);
        // Puts the default tools back, so that each case has exactly one broken part.
        lay_out();
        // An empty body stands for a missing file. One case uses this for the linker script, which
        // is not a tool.
        if (*c.body == '\0')
            fs::remove(root() / c.tool);
        else
            tool(c.tool, c.body);
        EXPECT_FALSE(compile_with_fakes());
        // The compile's short report has to be read here, before tool_report() writes the detailed
        // one over it.
        EXPECT_EQ(report_lines(), (Lines{"Assembler Error", "HEX file NOT created"}));
        EXPECT_EQ(tool_report(), c.report);
        EXPECT_FALSE(path_exists(folder_of(bas_path()) + "prog.hex"));
        // The private folder has to go after a failure as well, whichever tool failed.
        EXPECT_TRUE(fs::is_empty(root() / "tmp"));
        // Drops the state of this compile so that the next case prepares a new one.
        release_compile_state();
    }
}

TEST_F(ToolRuns, WithoutATemporaryFolderNoToolStarts) {
    setenv("TMPDIR", (root() / "absent").c_str(), 1);
    EXPECT_FALSE(compile_with_fakes());
    EXPECT_EQ(tool_report(), (Lines{"Assembler Errors", "Cannot find the Operating System's temp directory",
                                    "Hex file not Created"}));
    // Each fake logs its call before anything else, so a missing log proves that no tool was
    // started.
    EXPECT_FALSE(path_exists((root() / "calls.txt").string()));
}

TEST_F(ToolRuns, AToolThatNeverEndsIsStopped) {
    // The line printed before the sleep must reach the report although the tool is stopped, so
    // output is kept up to the moment the limit runs out. The limit of 2000 ms appears in the
    // report as 2 seconds.
    tool("bin/bin/bin/coff-ld", "echo 'a.s:1: working'; sleep 30");
    // Time enough for the tool to print on a loaded machine, far short of its sleep.
    EXPECT_FALSE(compile_with_fakes(2000));
    EXPECT_EQ(tool_report(),
              (Lines{"Assembler Errors", "Linker Error \"a.s:1: working\"",
                     "The linker did not finish within 2 seconds and was stopped",
                     "Hex file not Created"}));
}

TEST_F(ToolRuns, TheCoffMakerMustRunAndLeaveTheDebugFile) {
    struct Case {
        const char* body; // empty: no COFF maker
        Lines extra;
    };
    // The three ways to end without a usable debug file: no COFF maker at all, one that fails with
    // a message, and one that ends well but removes prog.cof. The last shows that the exit status
    // alone does not count as success.
    const Case cases[] = {
        {"", {}},
        {"echo 'quabrix: Error: prog.cof: damaged' >&2; exit 1", {"quabrix: Error: prog.cof: damaged"}},
        {"rm -f \"${1%.lst}.cof\"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        lay_out();
        if (*c.body == '\0')
            fs::remove(root() / "includes/quabrix");
        else
            tool("includes/quabrix", c.body);
        EXPECT_FALSE(compile_with_fakes());
        Lines expected = {"ERROR", "COFF Failure. No COF File produced"};
        // The path is named only when the COFF maker is missing. The tool's own message, if it
        // printed one, comes after the two fixed lines.
        if (*c.body == '\0') expected.push_back("Unable to Find " + (root() / "includes/quabrix").string());
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(report_lines(), expected);
        // The intermediate files must not stay beside the source, even though this step failed.
        for (const char* leftover : {".map", ".o", ".idf"})
            EXPECT_FALSE(path_exists(folder_of(bas_path()) + "prog" + leftover)) << leftover;
        release_compile_state();
    }
}

TEST(ToolOutputLines, LinesAsTheReportTakesThem) {
    // CR LF, LF, CR, vertical tab and form feed each end a line, with CR LF counted once. The
    // literal is written in pieces because a hex escape takes as many hex digits as follow:
    // "\x0be" would be read as one number.
    EXPECT_EQ(tool_output_lines("a\r\nb\nc\rd\x0b" "e\x0c" "f"),
              (Lines{"a", "b", "c", "d", "e", "f"}));
    // A tab inside a line becomes a blank and the ends are trimmed. The second CR LF ends an empty
    // line, which is kept.
    EXPECT_EQ(tool_output_lines("  x\ty  \r\n\r\n"), (Lines{"x y", ""}));
    // Bytes from 0x80 up turn into blanks before the trimming, so here they vanish from the front.
    EXPECT_EQ(tool_output_lines("\x80\xff z"), (Lines{"z"}));
    // No text gives no lines, not one empty line.
    EXPECT_EQ(tool_output_lines(""), Lines{});
}

// ---- the listing's information blocks and the code size ----

class ListingInfo : public Compile_fixture, public ::testing::Test {};

// Checks the blocks as one vector in three slices: eight lines for the files, thirteen at the end
// for the device, and the variables between them. The variable lines are searched for rather than
// compared in order, so the test does not depend on the order of the symbol table.
TEST_F(ListingInfo, FileVariableAndDeviceBlocks) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    ASSERT_TRUE(compile({"    Declare Xtal = 7.3728", "    Dim Flags As Byte", "    Dim Flag As Flags.3",
                         "    Dim Cnt As Word", "    Dim Dw As Dword", "    Dim Fl As Float",
                         "    Dim Arr[4] As Word", "    Dim Unused As Byte", "    Dim Q As Dword",
                         "    Dim Sbv As SByte", "    Dim Sw As SWord", "    Dim Sba[3] As SByte",
                         "    Dim Txt As String * 12", "    Dim Db As Double", "    Stop"}))
        << report_bytes();
    // Sets the use flags by hand, because only used variables are listed and the short program
    // above uses none of them. The table holds the names in capitals, while the listing shows them
    // as the source spelled them.
    for (Symbol_record& s : symbol_table) s.used = s.name == "UNUSED" ? 0 : 1;
    // 64-bit variables, made from the dword's record: listed whether or not they are used.
    Symbol_record big = symbol_table[static_cast<std::size_t>(symbol_index("DW"))];
    big.type = type_qword;
    big.used = 0;
    big.name = "HUGE";
    symbol_table.push_back(big);
    // The same record is pushed a second time with the signed flag set, which turns the type word
    // from QWORD into SQWORD. Both copies keep the dword's operand text and are therefore expected
    // at the address of DW.
    big.name = "BIG";
    big.signed_flag = 1;
    symbol_table.push_back(big);
    // Forms the four upper-case hex digits the listing uses from the address the program resolves,
    // so the expected lines hold wherever the variables were placed. The name has to be spelled as
    // in the symbol table.
    auto address_of = [](const std::string& name) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X",
                      static_cast<unsigned>(get_operand_address(
                          symbol_table[static_cast<std::size_t>(symbol_index(name))].text)));
        return std::string(buffer);
    };
    // The LIST line and the brace lines give no output. The file numbers get leading zeros that
    // depend on their value: F1 gains two, F9 and F10 one, F99 and F100 none.
    const Lines blocks = listing_info_blocks(
        {"\tLIST", ";{", ";FILE F1 = /Work/Main.bas", ";FILE F9 = /Work/Nine.inc",
         ";FILE F10 = /Work/Ten.inc", ";FILE F99 = /W/x.inc", ";FILE F100 = /W/y.inc", ";}"});
    const Lines expected_files = {"[FBLOCKSTART]", "F001 = /Work/Main.bas", "F09 = /Work/Nine.inc",
                                  "F010 = /Work/Ten.inc", "F99 = /W/x.inc", "F100 = /W/y.inc",
                                  "[FBLOCKEND]", ""};
    // Must hold before the slices are taken, since iterators beyond the end of the vector would be
    // undefined.
    ASSERT_GT(blocks.size(), expected_files.size());
    EXPECT_EQ(Lines(blocks.begin(), blocks.begin() + 8), expected_files);
    const Lines variables(blocks.begin() + 8, blocks.end() - 13);
    EXPECT_EQ(variables.front(), "[VBLOCKSTART]");
    // Compares whole lines, so the padding after the type word and each comma count as well.
    auto listed = [&](const std::string& line) {
        return std::find(variables.begin(), variables.end(), line) != variables.end();
    };
    EXPECT_TRUE(listed("BYTE,       1,Flags,0x" + address_of("FLAGS"))) << ::testing::PrintToString(variables);
    // A bit has size 0 and names its variable and bit number; its address is that of the whole
    // variable.
    EXPECT_TRUE(listed("BIT,        0,Flag,Flags,3,0x" + address_of("FLAGS")));
    EXPECT_TRUE(listed("WORD,       2,Cnt,0x" + address_of("CNT")));
    // A Dword is listed as SDWORD, the signed type word.
    EXPECT_TRUE(listed("SDWORD,     4,Dw,0x" + address_of("DW")));
    EXPECT_TRUE(listed("FLOAT,      4,Fl,0x" + address_of("FL")));
    // For arrays the number counts elements, not bytes: four words give 4 here, not 8.
    EXPECT_TRUE(listed("WORDARRAY,  4,Arr,0x" + address_of("ARR")));
    EXPECT_TRUE(listed("SDWORD,     4,Q,0x" + address_of("_Q"))) << "a one-letter name loses its '_'";
    EXPECT_TRUE(listed("SBYTE,      1,Sbv,0x" + address_of("SBV")));
    EXPECT_TRUE(listed("SWORD,      2,Sw,0x" + address_of("SW")));
    EXPECT_TRUE(listed("SBYTEARRAY, 3,Sba,0x" + address_of("SBA")));
    EXPECT_TRUE(listed("STRING,     13,Txt,0x" + address_of("TXT"))) << "the length holds the end mark";
    EXPECT_TRUE(listed("DOUBLE,     8,Db,0x" + address_of("DB")));
    EXPECT_TRUE(listed("SQWORD,      8,BIG,0x" + address_of("DW")));
    EXPECT_TRUE(listed("QWORD,       8,HUGE,0x" + address_of("DW")));
    EXPECT_FALSE(listed("BYTE,       1,Unused,0x" + address_of("UNUSED")));
    // MAXROM 0xAC00 is 44032, the number of bytes the compile report calls possible, and MAXRAM
    // 0x2000 is the 8192 bytes of RAM. CLOCK repeats the declared Xtal value.
    const Lines device(blocks.end() - 13, blocks.end());
    EXPECT_EQ(device, (Lines{"[VBLOCKEND]", "TOTAL_VARS = " + std::to_string(ram_bytes_used), "",
                             "[HBLOCKSTART]", "DEVICE = 24FJ64GA002", "CLOCK = 7.3728",
                             "MAXROM = 0x00AC00", "MAXRAM = 0x2000", "XRAMSTART = 0x0800",
                             "XRAM = 0x2000", "YRAMSTART = 0x0000", "YRAM = 0x00", "[HBLOCKEND]"}))
        << ::testing::PrintToString(blocks);
}

TEST_F(ListingInfo, TheListingIsRewrittenOnlyWithItsFileTable) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    ASSERT_TRUE(compile({"    Stop"}));
    const std::string lst = replace_extension(asm_path, ".lst");
    // The three calls build on each other: first neither file exists, then only the listing, then
    // both. The file table must not be written before the second check, which also proves that a
    // refused rewrite leaves the listing byte for byte as it was.
    EXPECT_FALSE(write_listing_info()) << "no listing";
    std::ofstream(lst, std::ios::binary) << "   1  x   \t\r\n   2  y\r\n";
    EXPECT_FALSE(write_listing_info()) << "no file table";
    EXPECT_EQ(file_bytes(lst), "   1  x   \t\r\n   2  y\r\n");
    std::ofstream(replace_extension(source_path, ".fil"), std::ios::binary)
        << "\tLIST\r\n;{\r\n;FILE F1 = /Work/Main.bas\r\n;}\r\n";
    ASSERT_TRUE(write_listing_info());
    const Lines text = file_lines(lst);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[0], "[FBLOCKSTART]");
    EXPECT_EQ(text[1], "F001 = /Work/Main.bas");
    // The old listing follows the blocks directly, and its first line has lost the blanks and the
    // tab at its end.
    EXPECT_EQ(Lines(text.end() - 3, text.end()), (Lines{"[HBLOCKEND]", "   1  x", "   2  y"}));
    // No file with the added ending .new may stay beside the listing.
    EXPECT_FALSE(path_exists(lst + ".new"));
}

// After the blocks every line of the listing, whatever break ended it, is written trimmed of
// its trailing blanks and controls and ended by CR LF, the lines that stand so already among
// them; an empty line stays, an empty end does not.
TEST_F(ListingInfo, TheRewrittenListingEndsEveryTrimmedLineWithCrLf) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    ASSERT_TRUE(compile({"    Stop"}));
    const std::string lst = replace_extension(asm_path, ".lst");
    struct Case {
        const char* listing;
        const char* written;
    };
    // The third listing mixes LF, CR and CR LF and ends without a break, yet each line gets CR LF.
    // In the last, "\r\r\n" is a CR followed by a CR LF, so it ends the line and then one empty
    // line, which is kept.
    const Case cases[] = {
        {"   1  a\r\n   2  b\r\n", "   1  a\r\n   2  b\r\n"},
        {"   1  a\r\n\r\n   2  b  \r\n   3  c\r\n", "   1  a\r\n\r\n   2  b\r\n   3  c\r\n"},
        {"   1  a\n   2  b\r   3  c\r\n   4  d", "   1  a\r\n   2  b\r\n   3  c\r\n   4  d\r\n"},
        {"   1  a \t\r\n   2  b\r\n   3  c\x01\r\n\r\n", "   1  a\r\n   2  b\r\n   3  c\r\n\r\n"},
        {"\r\n\r\n   1  a\r\r\n", "\r\n\r\n   1  a\r\n\r\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(replace_extension(source_path, ".fil"), std::ios::binary)
            << ";{\r\n;FILE F1 = /Work/Main.bas\r\n;}\r\n";
        std::ofstream(lst, std::ios::binary) << c.listing;
        ASSERT_TRUE(write_listing_info()) << c.listing;
        const std::string bytes = file_bytes(lst);
        // Starting the comparison at the closing mark of the blocks shows that nothing was added
        // or lost between them and the first line of the listing.
        const std::string tail = std::string("[HBLOCKEND]\r\n") + c.written;
        ASSERT_GE(bytes.size(), tail.size()) << c.listing;
        EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail) << c.listing;
    }
}

TEST_F(ListingInfo, TheCodeSizeIsTheEndSymbolsOffset) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    ASSERT_TRUE(compile({"    Stop"}));
    const std::string lst = replace_extension(asm_path, ".lst");
    struct Case {
        Lines listing;
        bool found;
        int size;
    };
    // Holds the heading's first word, the end symbol and a .text address inside a quoted source
    // line. If the search took it, the size would be 0x99 instead of 0xA0B2.
    const std::string marker = "  12                         ; rd_i000001_f001_000002_p000016,0 mkr$ in "
                               "[p.bas] print \"defined  __eof .text:00000099\"";
    // A size is found only below the heading, on a line that names .text and __eof far enough to
    // the right. The offset is hexadecimal, so 00000040 means 64 bytes.
    const Case cases[] = {
        {{"   1 000000  00 00 00  nop", "DEFINED SYMBOLS", "                a.s:655  .text:00000040 __eof"}, true, 0x40},
        // A source-marker line that holds the words is not the symbol table.
        {{marker, "DEFINED SYMBOLS", "                a.s:655  .text:0000a0b2 __eof"}, true, 0xA0B2},
        {{"DEFINED SYMBOLS", " a.s:1 .text:00000040 __eof"}, false, 0}, // at column 30 or before
        {{"DEFINED SYMBOLS", "                a.s:655  .data:00000040 __eofx"}, false, 0},
        {{"   1  nop"}, false, 0},
    };
    for (const Case& c : cases) {
        TextList text(c.listing.begin(), c.listing.end());
        ASSERT_TRUE(text.save_to_file(lst));
        // A value that no case expects shows that the call sets the size itself: to the offset
        // when it is found, and to 0 when it is not.
        code_bytes_used = 7;
        EXPECT_EQ(read_code_size(), c.found) << c.listing.back();
        EXPECT_EQ(code_bytes_used, c.size) << c.listing.back();
    }
    fs::remove(lst);
    EXPECT_FALSE(read_code_size());
}

// After a rewrite, the code size comes from the text written; it is what reading the
// rewritten listing gives, and a failed rewrite leaves the reading to the listing on disk.
TEST_F(ListingInfo, TheCodeSizeAfterARewriteIsThatOfTheWrittenListing) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    ASSERT_TRUE(compile({"    Stop"}));
    const std::string lst = replace_extension(asm_path, ".lst");
    const std::string fil = replace_extension(source_path, ".fil");
    struct Case {
        const char* listing;
        bool found;
        int size;
    };
    // The first listing shows that heading, symbol and hex digits are read in either case, with
    // 1a2C giving 0x1A2C. In the second, the __eof line of .data comes first and must be passed
    // over. The third has the symbol line but no heading, so nothing is found.
    const Case cases[] = {
        {"   1  nop\r\ndefined symbols  \t\r\n                a.s:655  .text:00001a2C __EOF\r\n", true,
         0x1A2C},
        {"   1  nop\rDEFINED SYMBOLS\n                a.s:1    .data:00000010 __eof\n"
         "                a.s:655  .text:00000040 __eof", true, 0x40},
        {"   1  nop\r\n                a.s:655  .text:00000040 __eof\r\n", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        std::ofstream(fil, std::ios::binary) << ";{\r\n;FILE F1 = /Work/Main.bas\r\n;}\r\n";
        std::ofstream(lst, std::ios::binary) << c.listing;
        ASSERT_TRUE(write_listing_info()) << c.listing;
        // Reads the size twice after one rewrite, first from the text just written and then from
        // the listing on disk. The size is set to 7 again in between, so the second read has to
        // produce the result by itself.
        code_bytes_used = 7;
        EXPECT_EQ(read_code_size(), c.found) << c.listing;
        EXPECT_EQ(code_bytes_used, c.size) << c.listing;
        code_bytes_used = 7;
        EXPECT_EQ(read_code_size(), c.found) << "read from the file: " << c.listing;
        EXPECT_EQ(code_bytes_used, c.size) << "read from the file: " << c.listing;
    }
    // No file table: the listing stays as it was and is read as it stands.
    fs::remove(fil);
    std::ofstream(lst, std::ios::binary) << "DEFINED SYMBOLS\r\n                a.s:655  .text:00000022 __eof";
    // The refused rewrite must not leave the text of the last successful one in use: the size has
    // to be 0x22, from the listing now on disk.
    EXPECT_FALSE(write_listing_info());
    EXPECT_TRUE(read_code_size());
    EXPECT_EQ(code_bytes_used, 0x22);
    // A listing removed after its rewrite has no code size to give.
    std::ofstream(fil, std::ios::binary) << ";{\r\n;}\r\n";
    ASSERT_TRUE(write_listing_info());
    fs::remove(lst);
    // Text remembered from the rewrite must not answer for a listing that no longer exists, so the
    // read fails and the 0x22 from before is cleared to 0.
    EXPECT_FALSE(read_code_size());
    EXPECT_EQ(code_bytes_used, 0);
}

} // namespace
