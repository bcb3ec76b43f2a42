#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/procedures/Data_tables.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/Compile_driver.h"
#include "compiler/shell/Report_file.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Variable_arranger.h"
#include "platform/Paths.h"
#include "platform/Progress_line.h"

#include "support/Compile_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The whole line must match, leading blanks included; a part of a line is not enough.
bool holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The index of the line, or -1.
int index_of(const Lines& lines, const std::string& line) {
    // Callers assert that the index is above 0 before they read neighbours such as text[head - 1],
    // which an index of -1 or 0 would place outside the list.
    const auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
}

// Declarations, labels, a GOTO, an ASM block and STOP: what compiles before the expression
// compiler exists.
const Lines declarations_program = {"    Dim Loops As Byte",
                                    "    Dim Total As Word",
                                    "    Symbol Limit = 10",
                                    "    Declare Xtal = 8",
                                    "Start:",
                                    "    GoTo Start",
                                    "    Asm",
                                    "    nop",
                                    "    EndAsm",
                                    "    Stop"};

class CompileDriver : public Compile_fixture, public ::testing::Test {};

// The parameter is the device name, which the tests pass to prepare and also expect at the start
// of the report.
class CompileDriverForEachDevice : public Compile_fixture,
                                   public ::testing::TestWithParam<const char*> {};

TEST_P(CompileDriverForEachDevice, DeclarationsProgramRunsThroughAllPasses) {
    // No closing step is replaced in this test, so the code size and the files checked below come
    // from the real steps.
    prepare_installed(GetParam());
    // The whole chain: library, optimiser, the tools and the debug file.
    ASSERT_TRUE(compile(declarations_program)) << report_bytes();
    const Lines report = report_lines();
    ASSERT_EQ(report.size(), 3u) << report_bytes();
    // rfind with position 0 tests only the start of the line. The rest holds sizes that depend on
    // the real library and tools, so it is not compared.
    EXPECT_EQ(report[0].rfind(std::string(GetParam()) + ",", 0), 0u) << report[0];
    EXPECT_EQ(report[1].rfind("    Program Compiled OK. ", 0), 0u) << report[1];
    EXPECT_GT(code_bytes_used, 20) << "the start-up code and the program";
    for (const char* extension : {".asm", ".hex", ".lst", ".cof"})
        EXPECT_TRUE(path_exists(folder() + "/prog" + extension)) << extension;
    // These are working files of the chain, and a successful run must not leave them beside the
    // program.
    for (const char* extension : {".map", ".o", ".idf"})
        EXPECT_FALSE(path_exists(folder() + "/prog" + extension)) << extension;
    EXPECT_FALSE(path_exists(bin_path())) << "the marked text is deleted once loaded";
}

TEST_P(CompileDriverForEachDevice, StandInsForTheLaterStepsGiveTheSuccessReport) {
    prepare(GetParam());
    stand_in_for_later_steps(2);
    ASSERT_TRUE(compile(declarations_program));
    const Lines report = report_lines();
    ASSERT_EQ(report.size(), 3u) << report_bytes();
    // The first line is for programs to read: device, code bytes, RAM bytes and clock, separated
    // by commas. The 8 comes from Declare Xtal = 8.
    EXPECT_EQ(report[0], std::string(GetParam()) + ",2," + std::to_string(ram_bytes_used) + ",8");
    EXPECT_EQ(report[1], "    Program Compiled OK. 2 Bytes used from a possible " +
                             std::to_string(code_amount));
    // ram_top is the highest address, counted from 0, so the amount of RAM is one more.
    EXPECT_EQ(report[2], "    " + std::to_string(ram_bytes_used) + " Variables used in the " +
                             GetParam() + " from a possible " + std::to_string(ram_top + 1));
    // One byte and one word make three bytes, and the count must be above that.
    EXPECT_GT(ram_bytes_used, 3u) << "the byte and the word take RAM";

    // The assembler text is compared in lower case: the label Start of the program is expected as
    // start, both where it stands and in the goto.
    const Lines text = asm_file_lines();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), ";library") << "the library text stands first";
    EXPECT_TRUE(holds(text, "start:"));
    EXPECT_TRUE(holds(text, "    goto start"));
    EXPECT_TRUE(holds(text, "    nop"));
    EXPECT_TRUE(holds(text, "    bra 1b"));
    EXPECT_TRUE(holds(text, "__eof:"));
    EXPECT_TRUE(holds(text, "    .end"));
    // The last marked line is the Stop line that placement appends as "[1,1]".
    EXPECT_TRUE(holds(text, ".line 2")) << TextList(text.begin(), text.end()).text();
}

INSTANTIATE_TEST_SUITE_P(Devices, CompileDriverForEachDevice,
                         ::testing::Values("24FJ64GA002", "24HJ128GP502", "33FJ128GP802"));

// Compares the bytes, so the CR LF line ends and the singular "1 Byte" are checked too. Only the
// RAM figure is taken from the run itself, because its value is not the point here.
TEST_F(CompileDriver, SuccessReportIsWrittenByteForByte) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps(1);
    ASSERT_TRUE(compile({"    Dim A As Word", "    Stop", "    Declare Xtal = 4"}));
    const std::string ram = std::to_string(ram_bytes_used);
    EXPECT_EQ(report_bytes(), "24FJ64GA002,1," + ram +
                                  ",4\r\n"
                                  "    Program Compiled OK. 1 Byte used from a possible 44032\r\n"
                                  "    " +
                                  ram +
                                  " Variables used in the 24FJ64GA002 from a possible 8192\r\n");
}

TEST_F(CompileDriver, WarningsAfterThePassesGiveTheWarningForm) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps(0);
    // This step runs after the passes, so it can act as a late source of warnings: the counter
    // selects the wording of the report and the message list supplies the line.
    closing_steps.write_string_constants = [] {
        warnings_issued = 1;
        message_list.push_back("    Warning!\t*** late warning ***");
    };
    ASSERT_TRUE(compile({"    Stop", "    Declare Xtal = 4"}));
    const Lines report = report_lines();
    // The five lines are the device line, the warning, the code size, the RAM used and the closing
    // remark. The warning goes between the first line and the sizes.
    ASSERT_EQ(report.size(), 5u) << report_bytes();
    EXPECT_EQ(report[1], "    Warning!\t*** late warning ***");
    // A size of 0 takes the plural, as 2 does; only 1 is written as "Byte".
    EXPECT_EQ(report[2], "    Program Compiled with Warnings. 0 Bytes used from a possible 44032");
    EXPECT_EQ(report[4], "    There are Warnings!");
}

TEST_F(CompileDriver, MissingProgramTextIsReported) {
    prepare("24FJ64GA002");
    // Calls the driver directly, without compile, so no program text has been written for it to
    // find.
    EXPECT_FALSE(compile_program());
    EXPECT_EQ(report_bytes(), "ERROR\r\n    BASIC File Cannot be Found!\r\n");
    EXPECT_EQ(compile_errors_flag, 1);
}

TEST_F(CompileDriver, CancelGivesOnlyTheCancelledForm) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // Ctrl-C pressed during pass 2: the request stays pending until that pass pumps.
    install_cancel_handler([] {
        if (current_pass == 2)
            request_cancel();
        else
            raise_cancel_request();
    });
    // Raised before the compile starts, so the request is already waiting when the first pass
    // looks for one.
    raise_cancel_request();
    Lines program;
    for (int i = 0; i < 40; ++i) program.push_back("    Dim A" + std::to_string(i) + " As Byte");
    program[0] = "    Break"; // an error of pass 3 that the cancel keeps from being listed
    EXPECT_FALSE(compile(program));
    // The handler is not part of the fixture's own set-up, so it is replaced by an empty one to
    // keep it from acting in later tests.
    install_cancel_handler([] {});
    // The report has just these two lines; the misplaced Break must not appear in it.
    EXPECT_EQ(report_bytes(), "ERROR\r\n    Compilation Cancelled!\r\n");
    EXPECT_FALSE(path_exists(folder() + "/prog.asm"));
}

TEST_F(CompileDriver, ACancelDuringAToolEndsTheChainAndRemovesTheOutputs) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    install_cancel_handler([] { request_cancel(); });
    bool linker_ran = false;
    closing_steps.run_assembler = [] {
        raise_cancel_request(); // Ctrl-C while the assembler runs
        return true;
    };
    // The assignment records the call and its value, true, reports success in the same expression.
    closing_steps.run_linker = [&] { return linker_ran = true; };
    // Files of an earlier run are planted so that their removal can be seen. After a cancel the
    // .asm file must go as well, whereas after a failed tool it stays.
    for (const char* extension : {".hex", ".cof", ".lst", ".map"})
        std::ofstream(folder() + "/prog" + extension) << "earlier";
    EXPECT_FALSE(compile({"    Stop"}));
    install_cancel_handler([] {});
    EXPECT_FALSE(linker_ran);
    EXPECT_EQ(report_bytes(), "ERROR\r\n    Compilation Cancelled!\r\n");
    for (const char* extension : {".asm", ".hex", ".cof", ".lst", ".map"})
        EXPECT_FALSE(path_exists(folder() + "/prog" + extension)) << extension;
}

TEST_F(CompileDriver, ToolFailureIsReportedWithTheToolsLines) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    bool hex_converter_ran = false;
    closing_steps.run_linker = [] {
        // A failing step leaves the tool's own lines in this global, where write_tool_error_report
        // picks them up later.
        tool_error_lines = {"prog.o: Error: one", "prog.o: Error: two", "prog.o: Error: three"};
        return false;
    };
    closing_steps.run_hex_converter = [&] { return hex_converter_ran = true; };
    EXPECT_FALSE(compile({"    Stop", "    Declare Xtal = 4"}));
    EXPECT_FALSE(hex_converter_ran);
    // Straight after the compile the report has only this short form, without the tool's lines.
    EXPECT_EQ(report_lines(), (Lines{"Assembler Error", "HEX file NOT created"}));
    // Replaces the short report: the bytes below begin with the new heading and no longer contain
    // the two lines checked above.
    write_tool_error_report();
    EXPECT_EQ(report_bytes(), "Assembler Errors\r\nprog.o: Error: one\r\nprog.o: Error: two\r\n"
                              "prog.o: Error: three\r\nHex file not Created\r\n");
}

TEST_F(CompileDriver, SilentToolFailureStillNamesTheMissingHexFile) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // Fails without leaving any lines, so the report must still make sense with only its heading
    // and its last line.
    closing_steps.run_assembler = [] { return false; };
    EXPECT_FALSE(compile({"    Stop"}));
    write_tool_error_report();
    EXPECT_EQ(report_bytes(), "Assembler Errors\r\nHex file not Created\r\n");
}

TEST_F(CompileDriver, CoffFailureStandsRightUnderError) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // Puts a message in the list before the failure, to show that the COFF line goes directly
    // under ERROR and pushes earlier messages down.
    closing_steps.write_string_constants = [] { message_list.push_back("Reminder! earlier line"); };
    closing_steps.make_cof_file = [] { return false; };
    EXPECT_FALSE(compile({"    Stop", "    Declare Xtal = 4"}));
    EXPECT_EQ(report_lines(),
              (Lines{"ERROR", "COFF Failure. No COF File produced", "Reminder! earlier line"}));
}

TEST_F(CompileDriver, EmptyLibraryTextCannotBeInserted) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // Reports success but produces no text. The driver has to check the text as well as the
    // result, or the program would go on without its library.
    closing_steps.generate_library_code = [] { return true; };
    EXPECT_FALSE(compile({"    Stop"}));
    EXPECT_EQ(report_bytes(), "ERROR\r\nUnable to insert the Library Code.\r\n");
}

TEST_F(CompileDriver, InternalFaultStillEndsWithAReport) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // The return type is written out because a lambda that only throws would be deduced as
    // returning void and would not fit a step that returns bool.
    closing_steps.run_assembler = []() -> bool { throw std::runtime_error("boom"); };
    EXPECT_FALSE(compile({"    Stop"}));
    // The exception does not reach the test: the driver turns it into a report line with the text
    // of what() and sets this flag.
    EXPECT_TRUE(internal_fault_reported);
    EXPECT_EQ(report_bytes(), "ERROR\r\n    *** Internal compiler error: boom ***\r\n");
}

TEST_F(CompileDriver, OptimiserPassesFollowTheOptimiserLevel) {
    struct Case {
        const char* level;
        const char* passes;
    };
    // The letters stand for tail calls, move patterns, bit tests and restoring of names. Level 0
    // runs only the last, level 1 adds tail calls and bit tests, level 2 adds the move patterns,
    // and level 5 behaves as level 2.
    for (const Case& c : {Case{"0", "R"}, Case{"1", "TBR"}, Case{"2", "TMBR"}, Case{"5", "TMBR"}}) {
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        std::string ran;
        closing_steps.optimise_tail_calls = [&] {
            ran += 'T';
            return 0;
        };
        closing_steps.optimise_move_patterns = [&](Text_case) {
            ran += 'M';
            return 0;
        };
        closing_steps.expand_bit_test_gotos = [&](Text_case) {
            ran += 'B';
            return 0;
        };
        closing_steps.restore_name_case = [&] {
            ran += 'R';
            return 0;
        };
        EXPECT_TRUE(compile({std::string("    Declare Optimiser_Level = ") + c.level, "    Stop"}))
            << report_bytes();
        EXPECT_EQ(ran, c.passes) << "level " << c.level;
        // The next round prepares the same device again and must not find the state of this one.
        release_compile_state();
    }
}

// A pass that did its work (1) leaves the text lower-cased, and the driver tells the next
// pass so; after a pass that gave up (0) the next is handed the text as it stands.
TEST_F(CompileDriver, EachPassIsToldWhetherThePassBeforeLoweredTheText) {
    struct Case {
        int tail_calls;
        int move_patterns;
        Text_case to_move_patterns;
        Text_case to_bit_tests;
    };
    const Case cases[] = {
        {1, 1, Text_case::lowered, Text_case::lowered},
        {1, 0, Text_case::lowered, Text_case::as_given},
        {0, 1, Text_case::as_given, Text_case::lowered},
        {0, 0, Text_case::as_given, Text_case::as_given},
    };
    for (const Case& c : cases) {
        // Level 1 skips the move patterns, so there the bit tests directly follow the tail calls
        // and depend on their result.
        for (const char* level : {"1", "2"}) {
            SCOPED_TRACE(std::string("level ") + level + ", results " +
                         std::to_string(c.tail_calls) + std::to_string(c.move_patterns));
            prepare("24FJ64GA002");
            stand_in_for_later_steps();
            // Filled in the order of the calls: one entry at level 1 and two at level 2.
            std::vector<Text_case> handed;
            closing_steps.optimise_tail_calls = [&] { return c.tail_calls; };
            closing_steps.optimise_move_patterns = [&](Text_case text) {
                handed.push_back(text);
                return c.move_patterns;
            };
            closing_steps.expand_bit_test_gotos = [&](Text_case text) {
                handed.push_back(text);
                return 1;
            };
            EXPECT_TRUE(
                compile({std::string("    Declare Optimiser_Level = ") + level, "    Stop"}))
                << report_bytes();
            const Text_case after_tail_calls =
                c.tail_calls == 1 ? Text_case::lowered : Text_case::as_given;
            // With results 1 and 0, level 1 expects only lowered, handed to the bit tests. Level 2
            // expects lowered for the move patterns and then as_given for the bit tests, because
            // the pass just before them gave up.
            const std::vector<Text_case> expected =
                level[0] == '1' ? std::vector<Text_case>{after_tail_calls}
                                : std::vector<Text_case>{c.to_move_patterns, c.to_bit_tests};
            EXPECT_EQ(handed, expected);
            release_compile_state();
        }
    }
}

TEST_F(CompileDriver, EepromDataIsWrittenEightWordsToALine) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // Sets the data up directly in the globals that the EEPROM section is written from. The 64
    // bytes hold 32 words, so 17 entries fit, and they fill two lines of eight and one line with
    // the single word left over.
    closing_steps.write_string_constants = [] {
        edata_used = 1;
        eeprom_size = 64;
        edata_count = 17;
        for (int i = 0; i < 17; ++i) edata_entries.push_back(std::to_string(i + 1));
    };
    ASSERT_TRUE(compile({"    Stop"})) << report_bytes();
    const Lines text = asm_file_lines();
    const int head = index_of(text, ".section __eedata.sec, eedata");
    ASSERT_GT(head, 0);
    EXPECT_EQ(text[head - 1], ".global __eedata");
    EXPECT_EQ(text[head + 1], "    .word 1,2,3,4,5,6,7,8");
    EXPECT_EQ(text[head + 2], "    .word 9,10,11,12,13,14,15,16");
    EXPECT_EQ(text[head + 3], "    .word 17");
}

TEST_F(CompileDriver, EepromDataBeyondTheEepromIsAnError) {
    // One word too many and two too many, because the message changes between "Word" and "Words".
    for (std::uint32_t extra : {1u, 2u}) {
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        closing_steps.write_string_constants = [extra] {
            edata_used = 1;
            // The size is in bytes and the count in words: 8 bytes hold 4 words, so counts of 5
            // and 6 exceed it by 1 and 2.
            eeprom_size = 8; // four words
            edata_count = 4 + extra;
        };
        EXPECT_FALSE(compile({"    Stop", "    Declare Xtal = 4"}));
        const std::string line = "*** Edata has exceeded eeprom size capacity on this device by " +
                                 std::to_string(extra) + (extra == 1 ? " Word ***" : " Words ***");
        EXPECT_EQ(report_lines(), (Lines{"ERROR", line}));
        release_compile_state();
    }
}

TEST_F(CompileDriver, DefaultConfigurationComesFromTheDeviceFile) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    ASSERT_TRUE(compile({"    Stop"}));
    const Lines text = asm_file_lines();
    const int section = index_of(text, ".section __config2.sec, code");
    ASSERT_GT(section, 0) << "lower-cased as every directive line";
    // Each configuration word takes three lines: section, global and value. CONFIG2 fills offsets
    // 0 to 2 and CONFIG1 offsets 3 to 5, which puts .end at offset 6.
    EXPECT_EQ(text[section + 1], ".global __config2");
    EXPECT_EQ(text[section + 2], "__config2: .pword 0xf8ff");
    EXPECT_EQ(text[section + 3], ".section __config1.sec, code") << "comment lines are left out";
    EXPECT_EQ(text[section + 6], "    .end");
}

TEST_F(CompileDriver, ConfigStatementsReplaceTheDefaultConfiguration) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    closing_steps.restore_name_case = [] {
        for (const std::string& line : asm_lines)
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "one line per entry";
        return 0;
    };
    ASSERT_TRUE(compile({"    Config CONFIG2 = 0xF9FF", "    Stop"})) << report_bytes();
    const Lines text = asm_file_lines();
    // One Config statement drops the whole default configuration: the program sets only CONFIG2,
    // yet the default CONFIG1 must be gone too.
    EXPECT_FALSE(holds(text, "__config2: .pword 0xf8ff"));
    EXPECT_FALSE(holds(text, ".section __config1.sec, code"));
    const int end = index_of(text, "    .end");
    ASSERT_GT(end, 2);
    // The value is written in lower case, although the program gives it as 0xF9FF.
    EXPECT_EQ(text[end - 1], "__config2: .pword 0xf9ff");
    EXPECT_EQ(text[end - 4], "") << "the leading empty configuration line";
}

TEST_F(CompileDriver, DeviceFileWithoutDefaultConfigurationWritesNone) {
    const std::string includes = folder() + "/includes/";
    std::filesystem::create_directories(includes + "qdv");
    TextList device;
    ASSERT_TRUE(device.load_from_file(runtime_includes() + "qdv/P24FJ64GA002.qdv"));
    // Only the start marker is removed. The lines of the section stay in the file, but without the
    // marker they must not be taken as a default configuration.
    device.erase(std::remove(device.begin(), device.end(), "[DEFCONFIGSTART]"), device.end());
    ASSERT_TRUE(device.save_to_file(includes + "qdv/P24FJ64GA002.qdv"));
    // The second argument makes the compiler read its device file from this folder, which has only
    // the altered copy; the installed file is not touched.
    prepare("24FJ64GA002", includes);
    stand_in_for_later_steps();
    ASSERT_TRUE(compile({"    Stop"})) << report_bytes();
    const Lines text = asm_file_lines();
    EXPECT_FALSE(holds(text, ".section __config2.sec, code"));
    const int end = index_of(text, "    .end");
    ASSERT_GT(end, 0);
    EXPECT_EQ(text[end - 1], ".endef") << "the trailer is followed by .end alone";
}

// A defect of the device file ends the compile before pass 1 with its one report line.
TEST_F(CompileDriver, DeviceFileDefectsGiveTheirReportLine) {
    const std::string info = "    'Error in INFO section of the QDV file.!";
    const std::string registers = "    'Error in SFR, HI2C or FUSE section of the QDV file.!";
    const std::string vectors = "    'Error in ISR section of the QDV file.!";
    // change edits a copy of the device file in memory and line is the single report line that
    // must follow from it.
    struct Mutation {
        const char* what;
        std::function<void(TextList&)> change;
        std::string line;
    };
    // The inner lambda keeps its own copies of the texts, because it runs long after the call that
    // made it has returned.
    const auto replace = [](const std::string& from, const std::string& to) {
        return [from, to](TextList& lines) {
            auto found = std::find(lines.begin(), lines.end(), from);
            // If the device file no longer has the line to be changed, the test must fail here and
            // not go on with a file that has no defect.
            ASSERT_NE(found, lines.end()) << from;
            *found = to;
        };
    };
    // Adds whole lines in front of a known one, for a defect that comes from lines present and not
    // from lines missing.
    const auto insert_before = [](const std::string& before, const Lines& added) {
        return [before, added](TextList& lines) {
            auto found = std::find(lines.begin(), lines.end(), before);
            ASSERT_NE(found, lines.end()) << before;
            lines.insert(found, added.begin(), added.end());
        };
    };
    // The three messages name the group of sections at fault. Blanking a marker or a key makes it
    // impossible to find; a blank before the equals sign has the same effect, since the name no
    // longer matches. $1FF is 511, and its low byte is 255.
    const std::vector<Mutation> mutations = {
        {"no device file", [](TextList& lines) { lines.clear(); }, info},
        {"no information start", replace("[INFOSTART]", ""), info},
        {"no information end", replace("[INFOEND]", ""), info},
        {"a key hidden by a blank", replace("RAMAMOUNT=8192", "RAMAMOUNT =8192"), info},
        {"an absent key", replace("UART=2", ""), info},
        {"TYPE with low byte 255", replace("TYPE=70", "TYPE=$1FF"), info},
        {"no register start", replace("[REGSTART]", ""), registers},
        {"no register end", replace("[REGEND]", ""), registers},
        {"no fuse end", replace("[FUSEEND]", ""), registers},
        {"I2C section without its end", replace("[HI2CEND]", ""), registers},
        {"I2C line out of place",
         insert_before("[FUSESTART]", {"[HI2CSTART]", "_I2C_SCL_PIN=3", "_I2C_SDA_PORT=PORTB",
                                       "_I2C_SDA_PIN=9", "_I2C_SCL_PORT=PORTB", "[HI2CEND]"}),
         registers},
        {"no vector start", replace("[ISRSTART]", ""), vectors},
        {"no vector end", replace("[ISREND]", ""), vectors},
    };
    for (const Mutation& mutation : mutations) {
        SCOPED_TRACE(mutation.what);
        Temp_folder includes("includes");
        const std::string folder_text = includes.path().string() + "/";
        std::filesystem::create_directories(folder_text + "qdv");
        TextList device;
        ASSERT_TRUE(device.load_from_file(runtime_includes() + "qdv/P24FJ64GA002.qdv"));
        mutation.change(device);
        // The first mutation empties the text, and then nothing is saved, so the compiler meets a
        // folder without the device file.
        if (!device.empty()) {
            ASSERT_TRUE(device.save_to_file(folder_text + "qdv/P24FJ64GA002.qdv"));
        }
        prepare("24FJ64GA002", folder_text);
        // The program itself has no error, so the report line can come only from the device file.
        EXPECT_FALSE(compile({"    Dim A As Byte", "    Stop"}));
        EXPECT_EQ(report_lines(), (Lines{"ERROR", mutation.line}));
        release_compile_state();
    }
}

// An earlier run's outputs stay while a compile runs (a programmer still reads the HEX); a run
// that fails removes those it did not write, and keeps its own assembler file for the errors.
TEST_F(CompileDriver, EarlierOutputsStayUntilAFailedRunRemovesThoseItDidNotWrite) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    const char* const outputs[] = {".hex", ".cof", ".lst", ".asm", ".map"};
    for (const char* extension : outputs)
        std::ofstream(folder() + "/prog" + extension) << "earlier";
    Lines seen_by_linker;
    closing_steps.run_linker = [&] {
        // Reads the files while the linker runs, which shows that the earlier outputs are still
        // untouched at that moment. The .asm file is left out because this run writes its own.
        for (const char* extension : {".hex", ".cof", ".lst", ".map"})
            seen_by_linker.push_back(file_bytes(folder() + "/prog" + extension));
        tool_error_lines = {"a.s:1: undefined reference to `x'"};
        return false;
    };
    EXPECT_FALSE(compile({"    Stop"}));
    EXPECT_EQ(seen_by_linker, Lines(4, "earlier"));
    for (const char* extension : {".hex", ".cof", ".lst", ".map"})
        EXPECT_FALSE(path_exists(folder() + "/prog" + extension)) << extension;
    // The planted file held only "earlier", so finding .end proves that the text is from this run.
    EXPECT_NE(file_bytes(folder() + "/prog.asm").find(".end"), std::string::npos)
        << "this run's own assembler file stays";
    // The listing of the folder also catches files that the checks above do not name.
    EXPECT_EQ(entry_names(folder()), (std::vector<std::string>{"prog.asm", "prog.qer"}));
}

// A folder that takes no new file is named with the system's reason.
TEST_F(CompileDriver, AFolderThatTakesNoFileIsNamed) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // Set after prepare, so that it replaces the path chosen there. The folder does not exist, so
    // the file cannot be created.
    asm_path = folder() + "/gone/prog.asm";
    EXPECT_FALSE(compile({"    Declare Xtal = 8", "    Stop"}));
    EXPECT_EQ(report_lines(), (Lines{"ERROR", "    *** Cannot write in " + folder() +
                                                  "/gone/: No such file or directory ***"}));
}

TEST_F(CompileDriver, StaleOutputsAreDeletedButNotTheReport) {
    prepare("24FJ64GA002");
    for (const char* ext : {".o", ".map", ".idf", ".hex", ".cof", ".lst", ".asm", ".qer"}) {
        TextList old{"old"};
        // The report is planted as well. It is missing from the list checked below because the run
        // writes it anew, and the last comparison shows that nothing of the old text remains.
        ASSERT_TRUE(old.save_to_file(folder() + "/prog" + ext));
    }
    EXPECT_FALSE(compile_program()); // no .bin: the run ends at once
    for (const char* ext : {".o", ".map", ".idf", ".hex", ".cof", ".lst", ".asm"}) {
        EXPECT_FALSE(path_exists(folder() + "/prog" + ext)) << ext;
    }
    EXPECT_EQ(report_bytes(), "ERROR\r\n    BASIC File Cannot be Found!\r\n");
}

TEST_F(CompileDriver, ErrorInPassOneEndsTheCompileThere) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    bool closed = false;
    // This step comes after the passes, so the flag shows whether the driver got that far.
    closing_steps.write_string_constants = [&] { closed = true; };
    EXPECT_FALSE(compile({"    End If", "    Stop"}));
    EXPECT_FALSE(closed);
    // "End If" in two words is refused by pass 1, and the error is the only line under the
    // heading.
    EXPECT_EQ(report_lines(),
              (Lines{"ERROR", "Error at Line [1]\tIn file [" + bas_path() +
                                  "]\t*** Incorrect syntax. Use EndIf instead! ***"}));
}

TEST_F(CompileDriver, ErrorInPassThreeIsReportedWithoutTheLibrary) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    bool library = false;
    // Records the call, to show that the library is not generated for a program that already has
    // an error.
    closing_steps.generate_library_code = [&] { return library = true; };
    // Break stands outside any loop, on the second line, which is the number the report must give.
    EXPECT_FALSE(compile({"    Dim A As Byte", "    Break", "    Stop"}));
    EXPECT_FALSE(library);
    EXPECT_EQ(report_lines(), (Lines{"ERROR", "Error at Line [2]\tIn file [" + bas_path() +
                                                  "]\t*** Misplaced BREAK command! ***"}));
    EXPECT_FALSE(path_exists(folder() + "/prog.asm"));
}

TEST_F(CompileDriver, MisplacedClosingWordIsReportedAfterPassThree) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    bool pass_four = false;
    closing_steps.write_string_constants = [&] { pass_four = true; };
    EXPECT_FALSE(compile({"    Dim A As Byte", "    EndIf", "    Stop"}));
    EXPECT_FALSE(pass_four);
    EXPECT_EQ(report_lines(),
              (Lines{"ERROR", "Error at Line [2]\tIn file [" + bas_path() +
                                  "]\t*** Misplaced or Incorrect 'ENDIF'. Also check its "
                                  "corresponding IF Command! ***"}));
}

TEST_F(CompileDriver, DuplicateLabelsAreListedAfterThePassesAsOneError) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    EXPECT_FALSE(compile({"Here:", "Here:", "There:", "There:", "Again:", "Again:", "    Stop", "    Declare Xtal = 4"}));
    const Lines report = report_lines();
    // The heading and one line for each of the three repeated labels.
    ASSERT_EQ(report.size(), 4u) << report_bytes();
    EXPECT_EQ(report[0], "ERROR");
    // The three lines together count as a single error, so error_count must not be taken for the
    // number of lines listed.
    EXPECT_EQ(error_count, 1);
}

} // namespace
