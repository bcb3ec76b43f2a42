// The preprocessor's messages as loader messages, the Device line, the child's output lines,
// and the preprocessor step with the real preprocessor and with fakes.

#include "frontend/Compiler_run.h"
#include "frontend/Loader_state.h"
#include "frontend/Preprocessor_helpers.h"
#include "platform/Paths.h"
#include "support/Temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace lodrel;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(PreprocessorMessages, ErrorsAndWarningsNameTheirFileAndLine) {
    // The messages, file table and device settings are globals, so what an earlier test left would
    // otherwise mix into the exact comparisons below.
    reset_loader_state();
    // The number after F is the file number that a message refers to.
    file_table_lines = {"\tLIST", ";{", ";FILE F1 = /W/Prog.bas", ";FILE F2 = /W/LCD.INC"};
    translate_preprocessor_messages({
        "error,2,14,Bad Thing",
        "Warning 1 3: Watch This",
        "note,1,2,ignored",
        "error,7,1,not in the table",
        "error,x,1,malformed number is file 0",
        "",
    });
    // Preprocessor lines count from 0, so 14 is shown as 15. The message text is lowered while the
    // path keeps its case, and the comma and blank forms both parse. The note, file 7, file x and
    // the empty line add nothing.
    EXPECT_EQ(loader_messages, (Lines{"Error at Line [15] In file [/W/LCD.INC] *** bad thing! ***",
                                      "Warning at Line [4] In file [/W/Prog.bas] watch this"}));
    // A file-table line whose number is not a number ends the search for that message.
    loader_messages.clear();
    // File 1 is in the table, but Fx stands ahead of it, so the error is dropped.
    file_table_lines = {";FILE Fx = /W/a.bas", ";FILE F1 = /W/Prog.bas"};
    translate_preprocessor_messages({"error,1,0,text"});
    EXPECT_TRUE(loader_messages.empty());
}

TEST(PreprocessorMessages, OutputLinesKeepHighBytesAndALastLineWithoutItsEnd) {
    // CR and LF each end a line, which gives the empty entry after "a". The byte 0x01 ends one
    // too, and blanks around "b" are trimmed. The literal is split before d because \x01d would be
    // read as a single hex escape.
    EXPECT_EQ(child_output_lines("a\r\n  b \ncaf\xe9\x01" "d"), (Lines{"a", "", "b", "caf\xe9", "d"}));
    EXPECT_EQ(child_output_lines(""), Lines{});
}

TEST(DeviceLine, WhatCountsAsOne) {
    // The keyword must be the first whole word after the [file,line] mark, in either case. The
    // equals sign may be missing, and the name comes back in lower case without the trailing
    // comment.
    const std::pair<const char*, const char*> cases[] = {
        {"[1,1]    device = 24fj64ga002", "24fj64ga002"},
        {"[1,1]DEVICE=33FJ128GP802 ' main part", "33fj128gp802"},
        {"[1,1]device 24hj128gp502", "24hj128gp502"},
        {"[1,1]' the device = 24fj64ga002", ""},
        {"[1,1]dim device as byte", ""},
        {"[1,1]devices = 3", ""},
        {"[1,1]device =", ""},
    };
    for (const auto& [line, name] : cases) EXPECT_EQ(extract_device_name(line, "device"), name) << line;
}

class PreprocessorStep : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_loader_state();
        fs::create_directories(root() / "includes/qdv");
        // The file's name is what matters here: P and .qdv around the device name. Its content is
        // a dummy, yet the device is accepted.
        std::ofstream(root() / "includes/qdv/P24FJ64GA002.qdv") << "x";
        includes_folder = (root() / "includes").string() + "/";
        device_files_folder = includes_folder + "qdv/";
        bin = (root() / "prog.bin").string();
        file_table_lines = {"\tLIST", ";{", ";FILE F1 = /W/prog.bas"};
    }
    void TearDown() override { reset_loader_state(); }
    fs::path root() const { return temp_.path(); }
    // Each call overwrites the previous script. The temporary stream is closed at the end of its
    // statement, before the script is run; Linux refuses to execute a file still open for writing.
    void fake_preprocessor(const std::string& body) {
        const fs::path p = root() / "includes/morrel";
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    void real_preprocessor() {
        fs::copy_file(executable_folder() + "../dist/includes/morrel", root() / "includes/morrel",
                      fs::copy_options::overwrite_existing);
    }
    std::string bin;

  private:
    Temp_folder temp_{"preprocess"};
};

TEST_F(PreprocessorStep, TheRealPreprocessorKeepsTheTextAndTheDeviceIsFound) {
    if (!path_exists(executable_folder() + "../dist/includes/morrel")) GTEST_SKIP();
    real_preprocessor();
    TextList marked = {"[1,0]_PP_FRF S 1,/W/prog.bas", "[1,0]' Device = 18F452 in a comment",
                       "[1,1]  DEVICE=24FJ64GA002", "[1,2]Device = 33FJ128GP802", "[1,3]",
                       "[1,0]_PP_FRF E 1,/W/prog.bas"};
    // A successful step empties the list, so the comparison with the saved file needs this copy.
    const TextList original = marked;
    ASSERT_TRUE(preprocess_and_find_device(bin, marked)) << loader_messages.text();
    EXPECT_TRUE(marked.empty());
    EXPECT_TRUE(device_found);
    EXPECT_EQ(device_name, "24fj64ga002") << "the first Device line counts";
    EXPECT_EQ(compiler_exe_name, "zent24");
    TextList back;
    ASSERT_TRUE(back.load_from_file(bin));
    EXPECT_EQ(back, original);
}

// The four cases share one set of globals, so messages are cleared and the text is refilled
// between them.
TEST_F(PreprocessorStep, FailuresAndRefusals) {
    TextList marked = {"[1,0]_PP_FRF S 1,/W/prog.bas", "[1,0]x", "[1,0]_PP_FRF E 1,/W/prog.bas"};
    // No preprocessor.
    EXPECT_FALSE(preprocess_and_find_device(bin, marked));
    EXPECT_EQ(loader_messages,
              (Lines{"Unable to find the preprocessor " + includes_folder +
                     "morrel: it belongs in the installation's includes folder"}));
    EXPECT_TRUE(path_exists(bin)) << "the text is saved again";
    // A failing one: its messages are translated.
    loader_messages.clear();
    marked = {"[1,0]_PP_FRF S 1,/W/prog.bas", "[1,0]x", "[1,0]_PP_FRF E 1,/W/prog.bas"};
    fake_preprocessor("echo 'error,1,0,Bad'; exit 1");
    EXPECT_FALSE(preprocess_and_find_device(bin, marked));
    EXPECT_EQ(loader_messages, (Lines{"Error at Line [1] In file [/W/prog.bas] *** bad! ***"}));
    // One that never ends is stopped.
    loader_messages.clear();
    marked = {"[1,0]x"};
    // The script sleeps 30 seconds against a limit of 200 ms, so the stop comes from the limit.
    preprocessor_time_limit_ms = 200;
    fake_preprocessor("sleep 30");
    EXPECT_FALSE(preprocess_and_find_device(bin, marked));
    EXPECT_EQ(loader_messages, (Lines{"The preprocessor did not finish in time and was stopped"}));
    // A device without its description file.
    loader_messages.clear();
    // A recognisable earlier name shows whether a refused device overwrites it.
    device_name = "18F25K20";
    // This script leaves the saved text as it is, so the step goes on to the Device line.
    fake_preprocessor("exit 0");
    marked = {"[1,0]_PP_FRF S 1,/W/prog.bas", "[1,0]Device 24FJ1GA000",
              "[1,0]_PP_FRF E 1,/W/prog.bas"};
    EXPECT_FALSE(preprocess_and_find_device(bin, marked));
    // The refused name keeps the source's spelling, and the list matches the one description file
    // made in SetUp.
    EXPECT_EQ(loader_messages,
              (Lines{"Unknown device 24FJ1GA000: the devices of this compiler are 24FJ64GA002"}));
    EXPECT_EQ(device_name, "18F25K20") << "unchanged";
    EXPECT_FALSE(marked.empty()) << "kept after a refused device";
}

} // namespace
