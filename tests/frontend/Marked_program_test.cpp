// The marked program text and the file table: numbering, markers, the appended empty lines,
// the include search, and the builder's stops.

#include "frontend/Loader_state.h"
#include "frontend/Marked_program.h"
#include "platform/Progress_line.h"
#include "support/Temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace lodrel;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// The tree mirrors the places an INCLUDE is looked for: the source folder, the includes folder,
// its sources folder and the user's own. Tests with several cases call reset_loader_state() and
// SetUp() again: that renews the global paths and results, while files already written stay in
// place.
class MarkedProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clears the shared globals first; the paths set below would be lost if it came after
        // them.
        reset_loader_state();
        fs::create_directories(root() / "src");
        fs::create_directories(root() / "install/includes/sources");
        fs::create_directories(root() / "home/TVK/Includes");
        source_path = (root() / "src/PROG.BAS").string();
        install_folder = (root() / "install").string();
        includes_folder = install_folder + "/includes/";
        user_includes_folder = (root() / "home/TVK/Includes").string() + "/";
    }
    void TearDown() override { reset_loader_state(); }

    fs::path root() const { return temp_.path(); }
    void write(const fs::path& path, const std::string& bytes) {
        // Binary mode keeps the CR LF pairs exactly as the tests give them.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string src(const std::string& name) const { return (root() / "src" / name).string(); }

  private:
    // gtest builds a new fixture object for each test, so tests do not share this folder.
    Temp_folder temp_{"marked"};
};

// A mark [f,n] holds the file number from 1 and the line number from 0. Even an empty source gives
// one empty line, and the main source's end marker goes back to [1,0].
TEST_F(MarkedProgram, AnEmptyMainSourceAndTrailingBlanks) {
    write(source_path, "");
    ASSERT_TRUE(build_marked_program_text());
    EXPECT_EQ(marked_program_lines, (Lines{"[1,0]_PP_FRF S 1," + source_path, "[1,0]",
                                           "[1,0]_PP_FRF E 1," + source_path}));
    EXPECT_EQ(file_table_lines, (Lines{";FILE F1 = " + source_path}));

    reset_loader_state();
    SetUp();
    // The blank after a is cut, and one empty line, [1,2], is added behind the last one.
    write(source_path, "a \r\nb");
    ASSERT_TRUE(build_marked_program_text());
    EXPECT_EQ(marked_program_lines, (Lines{"[1,0]_PP_FRF S 1," + source_path, "[1,0]a", "[1,1]b",
                                           "[1,2]", "[1,0]_PP_FRF E 1," + source_path}));
}

TEST_F(MarkedProgram, NestedIncludesAreNumberedDepthFirstInTextOrder) {
    // Found in the source folder, in another letter case; a comment after the directive; the
    // included file upper-cased except its quoted strings.
    write(src("Lcd.inc"), "Print \"Hello\" ' greet\r\n  include \"inner.inc\"\r\nx = 1  \r\n");
    write(src("inner.inc"), "y = 2\r\n");
    write(src("after.inc"), "z = 3");
    // Files take numbers as they are opened, so lcd.inc is 2, the inner.inc it includes is 3 and
    // after.inc only then 4. The main source keeps its letters; included text does not. After an
    // include the outer count goes on: [2,1], all of file 3, then [2,2].
    write(source_path, "Include \"lcd.inc\" ' the display\r\nINCLUDE \"AFTER.INC\"\r\nStop\r\n");
    ASSERT_TRUE(build_marked_program_text()) << builder_error_text;
    const std::string lcd = src("Lcd.inc");
    const std::string inner = src("inner.inc");
    const std::string after = src("after.inc");
    EXPECT_EQ(marked_program_lines,
              (Lines{"[1,0]_PP_FRF S 1," + source_path,
                     "[1,0]Include \"lcd.inc\" ' the display",
                     "[2,0]_PP_FRF S 2," + lcd,
                     "[2,0]PRINT \"Hello\" ' GREET",
                     "[2,1]  INCLUDE \"inner.inc\"", // a quoted string keeps its letters
                     "[3,0]_PP_FRF S 3," + inner,
                     "[3,0]Y = 2",
                     "[3,1]",
                     "[3,2]_PP_FRF E 3," + inner,
                     "[2,2]X = 1",
                     "[2,3]",
                     "[2,4]_PP_FRF E 2," + lcd,
                     "[1,1]INCLUDE \"AFTER.INC\"",
                     "[4,0]_PP_FRF S 4," + after,
                     "[4,0]Z = 3",
                     "[4,1]",
                     "[4,2]_PP_FRF E 4," + after,
                     "[1,2]Stop",
                     "[1,3]",
                     "[1,0]_PP_FRF E 1," + source_path}));
    EXPECT_EQ(file_table_lines, (Lines{";FILE F1 = " + source_path, ";FILE F2 = " + lcd,
                                       ";FILE F3 = " + inner, ";FILE F4 = " + after}));
}

TEST_F(MarkedProgram, TheSearchOrderAndWhatIsNoDirective) {
    write(root() / "install/includes/both.inc", "from includes");
    // The same name stands in two folders; the copy beside the source must win, which the FROM
    // SOURCE line checked below shows.
    write(src("both.inc"), "from source");
    write(root() / "install/includes/sources/lib.inc", "from sources");
    write(root() / "home/TVK/Includes/user.inc", "from user");
    // A file found in no folder is no error: the missing.inc line stays in the text as it is, and
    // the build succeeds.
    write(source_path,
          "Include \"both.inc\"\r\nInclude \"LIB.INC\"\r\ninclude \"user.inc\"\r\n"
          "Includes \"both.inc\"\r\n' Include \"both.inc\"\r\nx = 1 : Include \"both.inc\"\r\n"
          "Include \"missing.inc\"\r\n");
    ASSERT_TRUE(build_marked_program_text()) << builder_error_text;
    EXPECT_EQ(file_table_lines,
              (Lines{";FILE F1 = " + source_path, ";FILE F2 = " + src("both.inc"),
                     ";FILE F3 = " + (root() / "install/includes/sources/lib.inc").string(),
                     ";FILE F4 = " + (root() / "home/TVK/Includes/user.inc").string()}));
    EXPECT_EQ(marked_program_lines[3], "[2,0]FROM SOURCE");
    // Two markers for the main source, its seven lines and the added empty one, and for each
    // include a start marker, one text line, an empty line and an end marker: 2 + 8 + 12 = 22.
    EXPECT_EQ(marked_program_lines.size(), 2u + 8u + 3u * 4u) << "three expansions, the rest as they are";
}

TEST_F(MarkedProgram, OnlyTheWordIncludeAfterTheBlanksIsADirective) {
    struct Case {
        std::string line;
        bool expanded;
        std::string error;
    };
    const Case cases[] = {
        {"\t include \"a.inc\"", true, ""},
        {"iNcLuDe\"a.inc\"", true, ""},
        {"include \"a.inc\" ' with a comment", true, ""},
        {"INCLUDES \"a.inc\"", false, ""},
        {"Include_2 \"a.inc\"", false, ""},
        {"Inclu \"a.inc\"", false, ""},
        {"' Include \"a.inc\"", false, ""},
        {"Print \"Include \"", false, ""},
        {"x: Include \"a.inc\"", false, ""},
        {" \t ", false, ""},
        {"", false, ""},
        {"Include", false, "\tQuotes missing in Include directive!"},
        {"\tINCLUDE  \t", false, "\tQuotes missing in Include directive!"},
        {"Include a.inc", false, "\tQuotes missing in Include directive!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reset_loader_state();
        SetUp();
        write(src("a.inc"), "a");
        write(source_path, "x = 1\r\n" + c.line + "\r\n");
        EXPECT_EQ(build_marked_program_text(), c.error.empty());
        EXPECT_EQ(builder_error_text, c.error);
        EXPECT_EQ(file_table_lines.size(), c.expanded ? 2u : 1u);
        if (c.error.empty()) {
            // Unexpanded text is two markers, x = 1, the tried line and the added empty line, 5 in
            // all; the expansion of a.inc brings 4 more.
            EXPECT_EQ(marked_program_lines.size(), c.expanded ? 9u : 5u);
        }
    }
}

TEST_F(MarkedProgram, EmptyIncludeFilesTakeNoNumberAndRepeatsAreLegal) {
    write(src("empty.inc"), "");
    write(src("a.inc"), "a");
    // The empty file leaves no entry, so a.inc is F2, and its repeat gets its own number, F3.
    // Including it again after its first expansion has ended is no cycle.
    write(source_path, "Include \"empty.inc\"\r\nInclude \"a.inc\"\r\nInclude \"a.inc\"\r\n");
    ASSERT_TRUE(build_marked_program_text()) << builder_error_text;
    EXPECT_EQ(file_table_lines, (Lines{";FILE F1 = " + source_path, ";FILE F2 = " + src("a.inc"),
                                       ";FILE F3 = " + src("a.inc")}));
}

TEST_F(MarkedProgram, StopsWithTheirTexts) {
    struct Case {
        std::string main;
        std::string error;
    };
    write(src("self.inc"), "Include \"self.inc\"");
    write(src("ping.inc"), "Include \"pong.inc\"");
    write(src("pong.inc"), "Include \"ping.inc\"");
    write(src("bad.inc"), "x");
    fs::create_directory(src("folder.inc"));
    // These names differ from PROG.BAS only in ending and letter case, so an INCLUDE of them must
    // be refused as a clash with the outputs.
    write(src("Prog.HEX"), "x");
    write(src("prog.o"), "x");
    write(src("PROG.qer"), "x");
    const std::string output_clash =
        " has the name of an output of this program, which the run would replace!";
    // Messages count lines from 1, while the marks in the text count from 0.
    const auto at = [](int line, const std::string& file, const std::string& text) {
        return "Error at Line [" + std::to_string(line) + "] In file [" + file + "] *** " + text +
               " ***";
    };
    fs::permissions(src("bad.inc"), fs::perms::none);
    const bool readable_anyway = std::ifstream(src("bad.inc")).good(); // running as root
    const Case cases[] = {
        {"Include lcd.inc", "\tQuotes missing in Include directive!"},
        {"Include", "\tQuotes missing in Include directive!"},
        // A cycle is reported at the INCLUDE line that closes it.
        {"Include \"self.inc\"",
         at(1, src("self.inc"), "Include file " + src("self.inc") + " includes itself!")},
        {"Include \"ping.inc\"",
         at(1, src("pong.inc"), "Include file " + src("ping.inc") + " includes itself!")},
        {"x\r\nInclude \"prog.bas\"",
         at(2, source_path, "Include file " + source_path + " includes itself!")},
        {"Include \"folder.inc\"",
         at(1, source_path, "Include file " + src("folder.inc") + " is not a regular file!")},
        // The source's outputs and temporaries, in any letter case, which the run would replace.
        {"Include \"prog.hex\"",
         at(1, source_path, "Include file " + src("Prog.HEX") + output_clash)},
        {"Include \"prog.o\"", at(1, source_path, "Include file " + src("prog.o") + output_clash)},
        {"Include \"prog.qer\"",
         at(1, source_path, "Include file " + src("PROG.qer") + output_clash)},
        {"Include \"bad.inc\"", "\tInclude file " + src("bad.inc") + " Cannot be opened!"},
    };
    for (const Case& c : cases) {
        // Root can open bad.inc in spite of its permissions, so the case that expects it to fail
        // cannot be checked then.
        if (readable_anyway && c.error.find("Cannot be opened") != std::string::npos) continue;
        reset_loader_state();
        SetUp();
        write(source_path, c.main);
        EXPECT_FALSE(build_marked_program_text()) << c.main;
        EXPECT_EQ(builder_error_text, c.error) << c.main;
        // A stopped build still closes the main source with its end marker.
        EXPECT_EQ(marked_program_lines.back(), "[1,0]_PP_FRF E 1," + source_path);
    }
    // A name without its closing quote runs to the end of the line.
    reset_loader_state();
    SetUp();
    write(src("open.inc"), "o");
    write(source_path, "Include \"open.inc");
    EXPECT_TRUE(build_marked_program_text());
    EXPECT_EQ(file_table_lines.size(), 2u);
    // The main source that cannot be read: no text, no reason of the builder's own.
    reset_loader_state();
    SetUp();
    fs::remove(source_path);
    EXPECT_FALSE(build_marked_program_text());
    // Only the false result tells of the failure here, as the error text stays empty.
    EXPECT_EQ(builder_error_text, "");
}

TEST_F(MarkedProgram, TheFileTableLimitStopsADeepChainWithoutDeepRecursion) {
    // Far deeper than the table: refused at its limit, at the INCLUDE line of file 100.
    const int depth = 3000;
    // Each file includes the next, so n0.inc is file 2 and n98.inc file 100; its INCLUDE of
    // n99.inc would need entry 101 and is refused.
    for (int i = 0; i < depth; ++i)
        write(src("n" + std::to_string(i) + ".inc"),
              "Include \"n" + std::to_string(i + 1) + ".inc\"");
    write(source_path, "Include \"n0.inc\"");
    EXPECT_FALSE(build_marked_program_text());
    EXPECT_EQ(builder_error_text, "Error at Line [1] In file [" + src("n98.inc") +
                                      "] *** Too many include files: the file table holds at most "
                                      "100 files! ***");
    EXPECT_EQ(file_table_lines.size(), 100u);

    // A hundred files in all is within it.
    reset_loader_state();
    SetUp();
    // Replaces the last INCLUDE with plain text, so the chain ends at exactly 100 files.
    write(src("n98.inc"), "x");
    write(source_path, "Include \"n0.inc\"");
    EXPECT_TRUE(build_marked_program_text()) << builder_error_text;
    EXPECT_EQ(file_table_lines.size(), 100u);
}

TEST_F(MarkedProgram, ACancelStopsTheWalk) {
    write(source_path, "a\r\nb\r\n");
    // Ctrl-C pressed before the walk takes effect at its first message pump.
    install_cancel_handler([] { cancel_requested = true; });
    cancel_requested = true; // an old request is cleared when the walk starts
    raise_cancel_request();
    EXPECT_FALSE(build_marked_program_text());
    // Replaces the handler so that a later request does not set cancel_requested through it.
    install_cancel_handler([] {});
    EXPECT_EQ(builder_error_text, "\tCompilation Cancelled");
    // Line a is already written when the request is seen; b is not reached, and the end marker
    // still follows.
    EXPECT_EQ(marked_program_lines, (Lines{"[1,0]_PP_FRF S 1," + source_path, "[1,0]a",
                                           "[1,0]_PP_FRF E 1," + source_path}));
}

TEST(IncludeLineText, UpperCaseOutsideQuotedStrings) {
    // Trailing blanks go, and a comment is upper-cased like other code.
    EXPECT_EQ(lodrel::include_line_text("Print \"Mixed Case\" ; note  "), "PRINT \"Mixed Case\" ; NOTE");
    // A quote that is never closed protects the rest of the line.
    EXPECT_EQ(lodrel::include_line_text("a \"open to the end"), "A \"open to the end");
    // Letters beyond ASCII are changed too: the single byte E9 becomes C9, where toupper in the
    // plain C locale would leave it.
    EXPECT_EQ(lodrel::include_line_text("caf\xe9"), "CAF\xc9");
}

} // namespace
