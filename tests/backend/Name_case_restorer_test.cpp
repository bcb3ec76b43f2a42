// The letter-case pass over the finished assembler text: declared names and the keyword file's
// spellings given back, comment lines kept, blank lines dropped, quoted text left as written.

#include "compiler/backend/Name_case_restorer.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/Compile_driver.h"
#include "compiler/shell/State_creation.h"
#include "platform/Text_list.h"

#include "support/Compile_fixture.h"
#include "support/Temp_folder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class NameCaseRestorer : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        sources_folder = temp_.path().string() + "/";
    }
    void TearDown() override { release_compile_state(); }

    void write_keywords(const Lines& spellings) {
        ASSERT_TRUE(TextList(spellings.begin(), spellings.end())
                        .save_to_file(sources_folder + "keywords24.txt"));
    }

    // asm_lines after the pass over the lines; the pass must succeed.
    Lines restored(const Lines& lines) {
        asm_lines.assign(lines.begin(), lines.end());
        EXPECT_EQ(restore_name_case(), 1);
        return {asm_lines.begin(), asm_lines.end()};
    }

  private:
    Temp_folder temp_{"name_case"};
};

struct Case {
    const char* line;
    const char* expected;
};

void expect_each_line(const std::vector<Case>& cases, const Lines& got) {
    ASSERT_EQ(got.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(got[i], cases[i].expected) << "from \"" << cases[i].line << '"';
}

Lines lines_of(const std::vector<Case>& cases) {
    Lines lines;
    for (const Case& c : cases) lines.push_back(c.line);
    return lines;
}

TEST_F(NameCaseRestorer, WordsTakeTheDeclaredOrListedSpelling) {
    write_keywords({"Mov", "Btss", "Bra", "W0", "SR", "NZ"});
    add_to_name_list("MyCount");
    add_to_name_list("Again");
    const std::vector<Case> cases = {
        {"    mov.w mycount,w0", "    Mov.w MyCount,W0"}, // the suffix w is not listed
        {"    btss.w sr,#0", "    Btss.w SR,#0"},
        {"    bra nz,again", "    Bra NZ,Again"},
        {"again:", "Again:"},
        {"    mov.w #mycount+2,w0", "    Mov.w #MyCount+2,W0"},
        {"    mov.w [w0+mycount],[w0++]", "    Mov.w [W0+MyCount],[W0++]"},
        {"    mov.w @mycount,w0", "    Mov.w @MyCount,W0"},
        // Only whole words: '_', '#', '@' and digits belong to the word they stand in.
        {"    mov.w mycounter,w0", "    Mov.w mycounter,W0"},
        {"    mov.w _mycount,w0", "    Mov.w _mycount,W0"},
        {"    mov.w mycount#2,w0", "    Mov.w mycount#2,W0"},
        {"    mov.w mycount@w0,w0", "    Mov.w mycount@w0,W0"},
        {"    mov.w 0mycount,w00", "    Mov.w 0mycount,w00"},
        // A trailing comment is text like any other; only a line that begins with ';' is kept.
        {"    mov w0,w0 ; mycount", "    Mov W0,W0 ; MyCount"},
        {"; mov mycount,w0", "; mov mycount,w0"},
        {";mycount", ";mycount"},
        {"  ; mycount", "  ; MyCount"},
        {"    sr", "    SR"},
    };
    expect_each_line(cases, restored(lines_of(cases)));
}

TEST_F(NameCaseRestorer, BlankLinesAreDroppedAndTrailingBlanksTrimmed) {
    write_keywords({"Mov", "W0"});
    add_to_name_list("MyCount");
    const Lines got = restored({"    mov w0,w0   ", "", "    ", "\t\r", "mycount:\t \r", "\x01\x1f",
                                "    mov w0,mycount\x7f", "; caf\xe9 ", "    mov w0,w0\t;\t"});
    const Lines expected = {"    Mov W0,W0", "MyCount:", "    Mov W0,MyCount\x7f", "; caf\xe9",
                            "    Mov W0,W0\t;"};
    EXPECT_EQ(got, expected) << "characters above code 32 (DEL, Windows-1252 letters) stay";
}

TEST_F(NameCaseRestorer, DeclaredNameBeatsTheKeywordFileAndTheFileJoinsTheNames) {
    write_keywords({"Mov", "TOTAL", "W0"});
    add_to_name_list("Total");
    EXPECT_EQ(restored({"    mov total,w0"}), Lines{"    Mov Total,W0"});
    // The file's spellings stay in the declared names for the steps after the pass.
    EXPECT_EQ(lookup_name_spelling("MOV"), "Mov");
    EXPECT_EQ(lookup_name_spelling("total"), "Total");
    EXPECT_EQ(lookup_name_spelling("movx"), "");
}

TEST_F(NameCaseRestorer, MissingKeywordFileLeavesTheTextUnchanged) {
    add_to_name_list("MyCount");
    const Lines text = {"    mov.w mycount,w0   ", "", "    ", "; mycount"};
    asm_lines.assign(text.begin(), text.end());
    EXPECT_EQ(restore_name_case(), 0);
    EXPECT_EQ(Lines(asm_lines.begin(), asm_lines.end()), text);
    EXPECT_TRUE(message_list.empty());
    EXPECT_EQ(error_count, 0);
}

TEST_F(NameCaseRestorer, DoubleQuotedTextKeepsItsLettersAsWritten) {
    write_keywords({"Mov", "W0"});
    add_to_name_list("MyCount");
    const std::vector<Case> cases = {
        {"    .ascii \"w0 = mycount\"", "    .ascii \"w0 = mycount\""},
        {"    .ascii \"mycount\", mycount", "    .ascii \"mycount\", MyCount"},
        {"    mov w0,w0 ; \"mycount\" w0", "    Mov W0,W0 ; \"mycount\" W0"},
        // An escaped quote stays inside the span; an escaped backslash does not hide the end.
        {"    .ascii \"a \\\" mycount\", mycount", "    .ascii \"a \\\" mycount\", MyCount"},
        {"    .ascii \"dir\\\\\", w0", "    .ascii \"dir\\\\\", W0"},
        {"    .ascii \"\",w0", "    .ascii \"\",W0"},
        // A span left open runs to the end of the line, as it did when the line was lowered.
        {"    mov w0,w0 ; \"mycount w0", "    Mov W0,W0 ; \"mycount w0"},
    };
    expect_each_line(cases, restored(lines_of(cases)));
}

TEST_F(NameCaseRestorer, CharacterConstantsAreNotRespelled) {
    // 'z is the value 122; the condition word Z must not turn it into 'Z (90).
    write_keywords({"Mov", "W0", "Z"});
    const std::vector<Case> cases = {
        {"    mov.b #'z,w0", "    Mov.b #'z,W0"},
        {"    .byte 'z', 'z' , z", "    .byte 'z', 'z' , Z"},
    };
    expect_each_line(cases, restored(lines_of(cases)));
}

TEST_F(NameCaseRestorer, TabsSeparateWordsLikeBlanks) {
    write_keywords({"Mov", "W0"});
    add_to_name_list("MyCount");
    const std::vector<Case> cases = {
        {"\tmov.w\tmycount,\tw0\t; w0", "\tMov.w\tMyCount,\tW0\t; W0"},
        {"mycount:\tmov\tw0,w0", "MyCount:\tMov\tW0,W0"},
        {"\t;\tmycount", "\t;\tMyCount"},
    };
    expect_each_line(cases, restored(lines_of(cases)));
}

TEST_F(NameCaseRestorer, LongLinesAreHandledWhole) {
    write_keywords({"Mov", "W0"});
    add_to_name_list("MyCount");
    std::string line = "    mov w0,w0 ;";
    std::string expected = "    Mov W0,W0 ;";
    for (int i = 0; i < 600; ++i) {
        line += " w0,mycount";
        expected += " W0,MyCount";
    }
    EXPECT_EQ(restored({line}), Lines{expected});
}

// Every meeting of a word takes its own spelling, whatever its case there, its length (a few
// letters or many) and the thousands of other words met between; a word one letter longer
// than a name is no name.
TEST_F(NameCaseRestorer, EveryMeetingOfAWordTakesItsOwnSpelling) {
    write_keywords({"Mov"});
    Lines lines;
    Lines expected;
    for (int k = 0; k < 2000; ++k) {
        const std::string n = std::to_string(k);
        add_to_name_list("Var" + n + "X");
        add_to_name_list("LongerName" + n);
    }
    for (const bool upper : {false, true}) {
        for (int k = 0; k < 2000; ++k) {
            const std::string n = std::to_string(k);
            const std::string var = upper ? "VAR" + n + "X" : "var" + n + "x";
            const std::string longer = upper ? "LONGERNAME" + n : "longername" + n;
            lines.push_back("    mov " + var + "," + longer + "," + var + "y");
            expected.push_back("    Mov Var" + n + "X,LongerName" + n + "," + var + "y");
        }
    }
    EXPECT_EQ(restored(lines), expected);
}

// A long text repeats most of its lines, and a repeat takes the respelling its first meeting
// got: a line that differs from another only in letter case, inside quoted text or in a
// character constant is a line of its own, short and long lines alike, trailing blanks go
// first, and the lines met after thousands of others (more than the pass keeps) are respelled
// all the same.
TEST_F(NameCaseRestorer, RepeatedLinesOfALongTextTakeTheirOwnSpelling) {
    write_keywords({"Mov", "W0", "Z"});
    add_to_name_list("MyCount");
    const std::vector<Case> shapes = {
        {"    mov w0,mycount", "    Mov W0,MyCount"},
        {"    MOV W0,MYCOUNT", "    Mov W0,MyCount"},
        {"    mov w0,mycount   ", "    Mov W0,MyCount"},
        {"mov", "Mov"},
        {"z", "Z"},
        {"    .ascii \"mycount\", mycount", "    .ascii \"mycount\", MyCount"},
        {"    .ascii \"MyCount\", mycount", "    .ascii \"MyCount\", MyCount"},
        {"    mov.b #'z,w0", "    Mov.b #'z,W0"},
        {"    mov.b #'Z,w0", "    Mov.b #'Z,W0"},
        {"    mov w0,w0 ; mycount w0 mycount w0 mycount w0",
         "    Mov W0,W0 ; MyCount W0 MyCount W0 MyCount W0"},
        {"; mov mycount,w0", "; mov mycount,w0"},
    };
    Lines lines;
    Lines expected;
    for (int k = 0; k < 6000; ++k) {
        const Case& shape = shapes[static_cast<std::size_t>(k) % shapes.size()];
        lines.push_back(shape.line);
        expected.push_back(shape.expected);
        // A line met once, so that the lines kept for their repeats run out.
        const std::string n = std::to_string(k);
        lines.push_back("    mov w0,mycount+" + n);
        expected.push_back("    Mov W0,MyCount+" + n);
    }
    EXPECT_EQ(restored(lines), expected);
}

// The committed keyword file gives the emitters' lines back the spelling they were written in.
TEST_F(NameCaseRestorer, InstalledKeywordFileRestoresTheEmittersSpelling) {
    sources_folder = Compile_fixture::runtime_includes() + "sources/";
    add_to_name_list("Again");
    const Lines written = {
        "    Mov.w #tbloffset(Again),W0",
        "    Mov.w #tblpage(Again),W1",
        "    Mov.b WREG,LATB",
        "    Mov.w W0,SPLIM",
        "    Btss.w SR,#1",
        "    Bra NZ,Again",
        "    Bra GEU,$+4",
        "    Bra 1b",
        "    Tblrdl [W1],W2",
        "    Mul.uu W2,W1,W2",
        "    Setm.w WREG15",
        "    Cp0.b W0",
        "    Inc2.w W0,W0",
        "    PwrSav #0",
        "    Retfie",
        "    Repeat #16383",
        "    Push.d W0",
        "    Call Again",
        "    Goto Again",
        ".global __eedata",
        ".section __eedata.sec, eedata",
    };
    Lines lowered;
    for (const std::string& line : written) lowered.push_back(lower_case_program_text(line));
    EXPECT_EQ(restored(lowered), written);
}

// A short program through the whole driver, the real pass in its place after the optimiser.
class NameCaseInTheSavedFile : public Compile_fixture, public ::testing::Test {};

TEST_F(NameCaseInTheSavedFile, DeclaredNamesAndInstructionsAreRespelled) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    closing_steps.restore_name_case = restore_name_case;
    ASSERT_TRUE(compile({"    Dim MyCount As Word", "Again:", "    MOV.W MyCount,W0",
                         "    BTSS.W SR,#0", "    BRA NZ,Again", "    Stop"}))
        << report_bytes();
    const Lines text = asm_file_lines();
    const auto holds = [&](const std::string& line) {
        return std::find(text.begin(), text.end(), line) != text.end();
    };
    EXPECT_TRUE(holds("Again:")) << TextList(text.begin(), text.end()).text();
    EXPECT_TRUE(holds("    Mov.w MyCount,W0"));
    EXPECT_TRUE(holds("    Btss.w SR,#0"));
    EXPECT_TRUE(holds("    Bra NZ,Again"));
    for (const std::string& line : text) {
        EXPECT_FALSE(line.empty());
        EXPECT_GT(static_cast<unsigned char>(line.back()), 32) << '"' << line << '"';
        if (line.rfind(";", 0) == 0 && line.find("mkr$") != std::string::npos) {
            EXPECT_EQ(line, lower_case_program_text(line)) << "source markers stay as written";
        }
    }
}

} // namespace
