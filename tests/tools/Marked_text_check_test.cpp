// The preprocessor morrel: the check of a marked program text and the program's run.

#include "Tool_programs.h"
#include "platform/Paths.h"
#include "support/Temp_folder.h"
#include "tools/common/Marked_text_check.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Lines = std::vector<std::string>;

// Turns each message into its printed form, severity, file, line and text joined by commas, so a
// comparison covers the number and order of messages as well as their wording.
Lines messages_of(const Lines& text) {
    Lines out;
    for (const coff::Preprocessor_message& m : coff::check_marked_text(text))
        out.push_back(coff::message_line(m));
    return out;
}

// File 2's block stands right after the Include line of file 1, whose own lines resume at [1,1].
// Line numbers in the prefix count from 0, and a bare prefix is an empty line. The cases below
// address these nine lines by index, so adding or moving one shifts them.
const Lines good = {"[1,0]_PP_FRF S 1,/w/p.bas", "[1,0]Include \"a.inc\"",
                    "[2,0]_PP_FRF S 2,/w/a.inc", "[2,0]X = 1",
                    "[2,1]",                     "[2,2]_PP_FRF E 2,/w/a.inc",
                    "[1,1]Stop",                 "[1,2]",
                    "[1,0]_PP_FRF E 1,/w/p.bas"};

TEST(MarkedTextCheck, AWellFormedTextHasNoMessages) {
    EXPECT_EQ(messages_of(good), Lines{});
}

TEST(MarkedTextCheck, EachFaultNamesItsFileAndLine) {
    struct Case {
        std::size_t at; // the line replaced (or, past the end, appended)
        const char* line;
        Lines messages;
    };
    const Case cases[] = {
        {3, "X = 1", {"error,2,0,Line 4 of the marked text has no file and line prefix"}},
        {3, "[1,5]X = 1", {"error,1,5,Line of file 1 inside the block of file 2"}},
        {5, "[2,2]_PP_FRF E 2,/w/b.inc", {"error,2,2,End marker of file 2 names another path"}},
        {5, "[2,2]_PP_FRF E 3,/w/a.inc", {"error,2,2,File marker for file 3 stands on a line of file 2"}},
        {2, "[1,0]_PP_FRF S 1,/w/a.inc", {"error,1,0,File number 1 starts a second time"}},
        {9, "[1,3]after", {"error,1,3,Text after the end marker of the main source"}},
        {0, "[2,0]x", {"error,2,0,The marked text does not start with the main source's start marker"}},
        {8, "[1,3]no end", {"error,1,3,File 1 has no end marker"}},
    };
    for (const Case& c : cases) {
        Lines text = good;
        if (c.at < text.size())
            text[c.at] = c.line;
        else
            text.push_back(c.line);
        // The whole list is compared, so a single fault must not set off follow-up messages.
        // Replacing file 2's start marker, for instance, leaves its later lines without a block,
        // yet one message is expected.
        EXPECT_EQ(messages_of(text), c.messages) << c.line;
    }
    EXPECT_EQ(messages_of({}), (Lines{"error,1,0,The marked program text is empty"}));
}

TEST(MorrelProgram, RewritesAGoodTextUnchangedAndRefusesABadOne) {
    if (!path_exists(installed("includes/morrel"))) GTEST_SKIP() << "morrel is not built";
    Temp_folder folder("morrel");
    std::string bytes;
    for (const std::string& line : good) bytes += line + "\n";
    // The lone byte 0xE9 is not valid UTF-8, so the program has to copy bytes without decoding
    // them.
    bytes.insert(bytes.find("X = 1") + 5, " caf\xe9");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the program opens it.
    std::ofstream(folder.path() / "p.bin", std::ios::binary) << bytes;
    const Program_run ok = run_installed(folder.path(), "includes/morrel", {"p.bin"});
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_EQ(ok.output, "");
    std::string expected = bytes;
    // The insertion moves the line feed to at + 1, so the search resumes at at + 2; starting any
    // earlier would find the same line feed again and not end.
    for (std::size_t at = expected.find('\n'); at != std::string::npos; at = expected.find('\n', at + 2))
        expected.insert(at, "\r");
    EXPECT_EQ(file_text(folder.path() / "p.bin"), expected) << "CR LF line ends, every byte kept";

    const std::string bad = "[1,0]_PP_FRF S 1,/w/p.bas\r\nno prefix\r\n";
    std::ofstream(folder.path() / "q.bin", std::ios::binary) << bad;
    // Two messages are expected, which shows that the check goes on after the first fault.
    const Program_run refused = run_installed(folder.path(), "includes/morrel", {"q.bin"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "error,1,0,Line 2 of the marked text has no file and line prefix\n"
                              "error,1,0,File 1 has no end marker\n");
    EXPECT_EQ(file_text(folder.path() / "q.bin"), bad) << "left as it was";
    EXPECT_EQ(run_installed(folder.path(), "includes/morrel", {"missing.bin"}).output,
              "error,1,0,Cannot read the marked program text missing.bin\n");
    EXPECT_NE(run_installed(folder.path(), "includes/morrel", {}).status, 0);
}

} // namespace
