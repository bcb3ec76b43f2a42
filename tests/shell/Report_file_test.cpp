/*
 * Compares, byte for byte, the report file written for success, cancel, errors, tool failures and
 * internal faults. A builder such as build_success_report adds its lines to those recorded in
 * message_list, and save_report writes the list with CRLF line ends. The list is empty after a
 * build and save, so a test fills it again before the next report. write_tool_error_report and
 * write_internal_error_report need no separate save. The state is global, so the fixture creates
 * it before each test and releases it afterwards.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/Report_file.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Variable_arranger.h"

#include "support/Temp_folder.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

class ReportFile : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        source_path = (folder / "prog.bas").string();
        report_path = (folder / "prog.qer").string();
        device_name = "24FJ64GA002";
        code_amount = 44032;
        // The highest address, not the size: the report prints one more, 8192.
        ram_top = 8191;
        ram_bytes_used = 52;
        // Shown as a whole number at the end of the size line: 7.3728 gives 7, and 0.5 gives 0.
        xtal_mhz = 7.3728;
    }
    void TearDown() override {
        release_compile_state();
    }
    std::string report() const {
        // Binary mode keeps the CRLF pairs as they are on disk. A file that cannot be opened
        // yields an empty string, which then fails the comparison.
        std::ifstream in(report_path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    Temp_folder temp{"report"};
    // Bound from temp, which has to stay declared above it because members are initialised in
    // declaration order.
    const std::filesystem::path& folder = temp.path();
};

TEST_F(ReportFile, SuccessFormCarriesTheSizesAndTheRecordedLines) {
    struct Case {
        int code;
        int warned;
        const char* expected;
    };
    // The counts 1, 0 and 2 cover the wording "1 Byte" against "0 Bytes" and "2 Bytes". The
    // warning flag changes "OK" to "with Warnings" and adds a last line.
    const Case cases[] = {
        {1, 0,
         "24FJ64GA002,1,52,7\r\n"
         "Reminder! Line [3]\tIn file [prog.bas]\t*** note! ***\r\n"
         "    Program Compiled OK. 1 Byte used from a possible 44032\r\n"
         "    52 Variables used in the 24FJ64GA002 from a possible 8192\r\n"},
        {0, 0,
         "24FJ64GA002,0,52,7\r\n"
         "Reminder! Line [3]\tIn file [prog.bas]\t*** note! ***\r\n"
         "    Program Compiled OK. 0 Bytes used from a possible 44032\r\n"
         "    52 Variables used in the 24FJ64GA002 from a possible 8192\r\n"},
        {2, 1,
         "24FJ64GA002,2,52,7\r\n"
         "Reminder! Line [3]\tIn file [prog.bas]\t*** note! ***\r\n"
         "    Program Compiled with Warnings. 2 Bytes used from a possible 44032\r\n"
         "    52 Variables used in the 24FJ64GA002 from a possible 8192\r\n"
         "    There are Warnings!\r\n"},
    };
    for (const Case& c : cases) {
        // Filled on each round, because the round before left the list empty.
        message_list = {"Reminder! Line [3]\tIn file [prog.bas]\t*** note! ***"};
        code_bytes_used = c.code;
        warnings_issued = static_cast<std::uint8_t>(c.warned);
        build_success_report();
        ASSERT_TRUE(save_report());
        EXPECT_EQ(report(), c.expected) << "code bytes " << c.code;
        EXPECT_TRUE(message_list.empty());
    }
}

TEST_F(ReportFile, SuccessWithNothingRecordedStartsWithTheSizeLine) {
    code_bytes_used = 300;
    xtal_mhz = 0.5;
    build_success_report();
    ASSERT_TRUE(save_report());
    EXPECT_EQ(report(), "24FJ64GA002,300,52,0\r\n"
                        "    Program Compiled OK. 300 Bytes used from a possible 44032\r\n"
                        "    52 Variables used in the 24FJ64GA002 from a possible 8192\r\n");
}

TEST_F(ReportFile, CancelDropsEverythingRecorded) {
    message_list = {"Error at Line [1]\tIn file [prog.bas]\t*** bad! ***", "    Warning!\t*** w ***"};
    // The recorded error and warning are both dropped; just the heading and the cancel line
    // remain.
    build_cancelled_report();
    ASSERT_TRUE(save_report());
    EXPECT_EQ(report(), "ERROR\r\n    Compilation Cancelled!\r\n");
}

TEST_F(ReportFile, ErrorFormPutsItsHeadingOnTop) {
    message_list = {"COFF Failure. No COF File produced", "    Warning!\t*** w ***"};
    build_error_report();
    ASSERT_TRUE(save_report());
    EXPECT_EQ(report(), "ERROR\r\nCOFF Failure. No COF File produced\r\n    Warning!\t*** w ***\r\n");

    // The tool flag swaps the heading ERROR for "Assembler Error". It stands alone here because
    // the first save emptied the list.
    tool_errors_flag = 1;
    build_error_report();
    ASSERT_TRUE(save_report());
    EXPECT_EQ(report(), "Assembler Error\r\n");
}

TEST_F(ReportFile, ToolFailureReplacesTheDriversReportOnlyAfterAToolError) {
    message_list = {"HEX file NOT created"};
    tool_errors_flag = 1;
    build_error_report();
    ASSERT_TRUE(save_report());

    // A cancel outranks the tool error: the call leaves the saved report as it was.
    cancel_requested = 1;
    write_tool_error_report();
    EXPECT_EQ(report(), "Assembler Error\r\nHEX file NOT created\r\n");

    cancel_requested = 0;
    // The tool's own lines now replace the whole report, between a plural heading and a closing
    // line. The recorded "HEX file NOT created" is gone.
    tool_error_lines = {"prog.s:3: Error: bad", "prog.s:4: Error: worse", "prog.s:9: Error: worst"};
    write_tool_error_report();
    EXPECT_EQ(report(), "Assembler Errors\r\nprog.s:3: Error: bad\r\nprog.s:4: Error: worse\r\n"
                        "prog.s:9: Error: worst\r\nHex file not Created\r\n");

    // Without tool lines the plural heading and the closing line are still written.
    tool_error_lines.clear();
    write_tool_error_report();
    EXPECT_EQ(report(), "Assembler Errors\r\nHex file not Created\r\n");

    // With no tool error flagged, the call leaves the report alone.
    tool_errors_flag = 0;
    message_list = {"ERROR"};
    ASSERT_TRUE(save_report());
    write_tool_error_report();
    EXPECT_EQ(report(), "ERROR\r\n");
}

TEST_F(ReportFile, InternalFaultStillLeavesThisRunsReport) {
    message_list = {"ERROR"};
    ASSERT_TRUE(save_report());
    ASSERT_TRUE(write_internal_error_report("std::bad_alloc"));
    // The fault is added below the ERROR line already saved, and that heading is not repeated.
    EXPECT_EQ(report(), "ERROR\r\n    *** Internal compiler error: std::bad_alloc ***\r\n");

    // The folder does not exist, so neither function can write and both have to return false.
    report_path = (folder / "missing" / "prog.qer").string();
    message_list = {"ERROR"};
    EXPECT_FALSE(save_report());
    EXPECT_FALSE(write_internal_error_report("x"));
}

TEST_F(ReportFile, TheReportIsReplacedWholeOrNotAtAll) {
    // Written in place, a report would show through a second name of the old one.
    const std::filesystem::path other = folder / "other.qer";
    message_list = {"ERROR", "    old"};
    ASSERT_TRUE(save_report());
    // The link is a second name for the old file's contents, so it keeps showing them only if the
    // save puts a new file under report_path.
    std::filesystem::create_hard_link(report_path, other);
    message_list = {"ERROR", "    new"};
    ASSERT_TRUE(save_report());
    EXPECT_EQ(report(), "ERROR\r\n    new\r\n");
    EXPECT_EQ(file_bytes(other), "ERROR\r\n    old\r\n");
    EXPECT_EQ(entry_names(folder), (std::vector<std::string>{"other.qer", "prog.qer"}));

    // The new report cannot be written whole: the old one stays as it was, with no
    // temporary beside it, and the reason is kept for the message.
    {
        // The report needs 18 bytes, 7 for the heading line and 11 for the next, so a limit of 8
        // stops it in the second line.
        const File_size_limit limit(8);
        message_list = {"ERROR", "    newer"};
        EXPECT_FALSE(save_report());
        EXPECT_EQ(report_write_error, EFBIG);
        EXPECT_FALSE(write_internal_error_report("x"));
    }
    EXPECT_EQ(report(), "ERROR\r\n    new\r\n");
    EXPECT_EQ(entry_names(folder), (std::vector<std::string>{"other.qer", "prog.qer"}));
}

} // namespace
