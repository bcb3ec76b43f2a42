/*
 * Runs small programs through the compiler's passes and compares the assembler text and messages
 * they leave in global state. Most tests hand tagged lines to compile_marked, which loads them,
 * resets the statement state, fills the Config tables and runs the passes with compile_line_here
 * as the line compiler; that loop calls dispatch_statement for one statement after another. Since
 * asm_lines, message_list and the Config results are shared, a fresh load has to come before the
 * passes. Tests that look between passes drive run_pass themselves, and the include tests work in
 * a temporary folder with HOME pointed into it.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Program_structure.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Statement_start.h"
#include "support/Marked_program.h"

#include "support/Temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Lines = std::vector<std::string>;

// The statement compiler's routing of these statements, with a test-only word that places
// an internal label.
void dispatch_statement() {
    // A copy, because statement_word is shared and can change during the dispatch: the ASM branch
    // itself overwrites it. The comparisons are in capitals, so words written as Org or
    // on_hardware_interrupt must arrive here already in capitals.
    const std::string word = statement_word;
    if (word == "ON_INTERRUPT" || word == "ON_HARDWARE_INTERRUPT" || word == "ON_HARD_INTERRUPT") {
        reject_on_interrupt();
    } else if (word == "ON_LOW_INTERRUPT") {
        reject_low_interrupt();
    } else if (word == "ASM") {
        // Unlike the statements further down, a block is also compiled in pass 1. Its lines must
        // be consumed in every pass, or the line walk would take the assembler text for
        // statements.
        ++scan_pos;
        if (current_pass >= 2) check_statement_end();
        compile_asm_block(current_line_index);
        statement_word = "null";
    } else if (current_pass == 1) {
        // The refusals and ASM stand above this return because they act in pass 1; the statements
        // below it do nothing until pass 2.
        return;
    } else if (word == "ORG") {
        compile_org();
    } else if (word == "CONFIG") {
        compile_config();
    } else if (word == "S_ASM") {
        // A line starting with '@' reaches the inline assembler code under this word.
        compile_inline_asm_line();
    } else if (word == "REM") {
        compile_rem();
    } else if (word == "GOTO") {
        compile_goto();
    } else if (word == "INCLUDE") {
        compile_include();
    } else if (word == "NEWLABEL") {
        new_internal_label();
    }
}

// The line loop: a ':' after a statement starts the next one, anything else ends the line.
void compile_line_here() {
    int pos = 0;
    for (;;) {
        scan_statement_start(pos);
        dispatch_statement();
        // The scan position is still on the ':' here, so it is stepped over before the next
        // statement is scanned. For "EndAsm- : ORG 3" this is what compiles the ORG after a block
        // has moved on to its end line.
        if (advance_to_next_statement() != ':') return;
        ++scan_pos;
        skip_blanks();
        pos = scan_pos;
    }
}

// Copies of the global output and messages, so a result stays valid when the same test compiles
// another program.
struct Compiled {
    Lines asm_text;
    Lines messages;
};

Compiled compile_marked(const Lines& lines, const std::string& source = "main.bas") {
    load_marked_lines(lines, source);
    reset_program_structure_state();
    fuse_names.assign({"FOSCSEL", "FWDT"});
    config_settings = {{"FOSCSEL", "FNOSC_FRC", 0xFFF8}, {"FOSCSEL", "FNOSC_PRI", 0xFFFA},
                       {"FOSCSEL", "IESO_ON", 0xFFFF}, {"FWDT", "FWDTEN_OFF", 0xFF7F},
                       {"FWDT", "WINDIS_OFF", 0xFFBF}};
    run_all_passes(compile_line_here);
    return {Lines(asm_lines.begin(), asm_lines.end()),
            Lines(message_list.begin(), message_list.end())};
}

// Takes the line number as reported, one more than the number in the tag.
std::string error_line(int line, const std::string& text, const std::string& file = "main.bas") {
    return "Error at Line [" + std::to_string(line) + "]\tIn file [" + file + "]\t*** " + text +
           "! ***";
}

} // namespace

// A negative address is written as its 32-bit unsigned value: -1 becomes 4294967295. Stray text
// after the value gives a message, yet the directive is still written, as "ORG 4 X" shows.
TEST(ProgramStructure, OrgWritesTheUnsignedAddress) {
    const Compiled out = compile_marked(
        {"[1,0]ORG 256 * 2", "[1,1]Org -1", "[1,2]ORG 4 X", "[1,3]ORG 2 + 3 ' five"});
    EXPECT_EQ(out.asm_text,
              (Lines{"    .org 512", "    .org 4294967295", "    .org 4", "    .org 5"}));
    EXPECT_EQ(
        out.messages,
        (Lines{error_line(3, "Unrecognised, Illegal or Unresolvable character found ' X '")}));
}

// Settings are joined with & and left for the assembler to combine: 0xFF7F&0xFFBF comes to 0xFF3F.
// The '=' is optional, a trailing '_' carries the statement on to the next line, and plain numbers
// become four hex digits, so %1011 gives 0x000B. Two statements for the same Config word stay two
// entries, and nothing goes to asm_lines.
TEST(ProgramStructure, ConfigMakesOneDirectiveEntryPerStatementInPassFour) {
    const Compiled out = compile_marked({
        "[1,0]CONFIG FOSCSEL = FNOSC_FRC",
        "[1,1]Config fwdt FWDTEN_OFF, WINDIS_OFF",
        "[1,2]CONFIG FOSCSEL=FNOSC_PRI,_",
        "[1,3]    IESO_ON",
        "[1,4]Config FWDT = $7f, %1011, 0x1F, 65535",
    });
    EXPECT_TRUE(out.messages.empty());
    EXPECT_TRUE(out.asm_text.empty());
    EXPECT_EQ(
        Lines(user_config_lines.begin(), user_config_lines.end()),
        (Lines{
            ".section __FOSCSEL.sec, code\r\n.global __FOSCSEL\r\n__FOSCSEL: .pword 0xFFF8",
            ".section __FWDT.sec, code\r\n.global __FWDT\r\n__FWDT: .pword 0xFF7F&0xFFBF",
            ".section __FOSCSEL.sec, code\r\n.global __FOSCSEL\r\n"
            "__FOSCSEL: .pword 0xFFFA&0xFFFF",
            ".section __FWDT.sec, code\r\n.global __FWDT\r\n"
            "__FWDT: .pword 0x007F&0x000B&0x001F&0xFFFF",
        }));
    EXPECT_EQ(user_config_used, 1);
}

TEST(ProgramStructure, ConfigErrors) {
    const Compiled out = compile_marked({"[1,0]CONFIG FOSC = XT", "[1,1]CONFIG FWDT = FWDTEN_OFF B"});
    EXPECT_EQ(out.messages,
              (Lines{error_line(1, "FOSC is an unknown Config Word name"),
                     error_line(2, "Comma missing, or command terminated incorrectly")}));
    // Even a refused CONFIG replaces the device's default configuration.
    EXPECT_EQ(user_config_used, 1);

    // A program without CONFIG, compiled after one that had it, must not inherit the flag or the
    // lines.
    compile_marked({"[1,0]ORG 0"});
    EXPECT_EQ(user_config_used, 0);
    EXPECT_TRUE(user_config_lines.empty());
}

TEST(ProgramStructure, InterruptWordsAreRefusedInPassOne) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"ON_INTERRUPT GoTo Handler",
         "ON_INTERRUPT is not supported with Korvex24. Use the standard interrupt mechanism"},
        {"on_hardware_interrupt",
         "ON_HARDWARE_INTERRUPT is not supported with Korvex24. Use the standard interrupt "
         "mechanism"},
        {"On_Hard_Interrupt Isr",
         "ON_HARD_INTERRUPT is not supported with Korvex24. Use the standard interrupt mechanism"},
        {"ON_LOW_INTERRUPT Low", "Low Priority Interrupts only supported on 18F devices"},
    };
    for (const auto& c : cases) {
        load_marked_lines({std::string("[1,0]") + c.line});
        run_pass(1, compile_line_here);
        EXPECT_EQ(Lines(message_list.begin(), message_list.end()), Lines{error_line(1, c.message)})
            << c.line;
        // The dispatcher calls the refusals again in these passes, so they must add neither a
        // second message nor any output.
        for (int pass = 2; pass <= 4; ++pass) run_pass(pass, compile_line_here);
        EXPECT_EQ(message_list.size(), 1u) << c.line;
        EXPECT_TRUE(asm_lines.empty()) << c.line;
    }
}

// The '@' turns into a blank, so the four blanks before it and the two after it give seven before
// "mov". Text is put in small letters except inside quotes, and a ':' belongs to the assembler
// line instead of starting a new statement.
TEST(ProgramStructure, InlineAssemblerLineKeepsItsIndentation) {
    const Compiled out = compile_marked({
        "[1,0]    @  Mov W0, W1 ; Copy IT",
        "[1,1]@.ascii \"AbC\" : ORG 5",
    });
    EXPECT_EQ(out.asm_text, (Lines{";[s_asm]", "       mov w0, w1 ; copy it", ";[e_asm]",
                                   ";[s_asm]", " .ascii \"AbC\" : org 5", ";[e_asm]"}));
    EXPECT_TRUE(out.messages.empty());
}

// Empty and blank lines are dropped, a lone '_' is copied and joins nothing, and ORG inside the
// block stays assembler text instead of becoming .org. "Asm-" within a block writes another start
// marker but opens no nested level: the one "EndAsm-" closes everything. An empty block still
// gives both markers.
TEST(ProgramStructure, AsmBlockIsCopiedBetweenMarkers) {
    const Compiled out = compile_marked({
        "[1,0]Asm",
        "[1,1]    Mov W0, W1",
        "[1,2]",
        "[1,3]      ",
        "[1,4]  ORG 9",
        "[1,5]_",
        "[1,6]  Asm-",
        "[1,7]    Nop ; Inner",
        "[1,8]EndAsm- : ORG 3",
        "[1,9]ORG 7",
        "[1,10]ASM",
        "[1,11]EndAsm",
    });
    EXPECT_EQ(out.asm_text,
              (Lines{";[s_asm]", "    mov w0, w1", "  org 9", "_", ";[s_asm]", "    nop ; inner",
                     ";[e_asm]", "    .org 3", "    .org 7", ";[s_asm]", ";[e_asm]"}));
    EXPECT_TRUE(out.messages.empty());
    EXPECT_EQ(inside_asm_block, 0);
}

// The assembler would stop at the directive and drop the rest of the program.
TEST(ProgramStructure, EndDirectiveIsRefusedInAssemblerCode) {
    const std::string refusal = ".end is not allowed in assembler code: it would end the program";
    // The directive is found in any letter case, alone or behind a label, with or without a blank
    // between. The whole line goes, label included, while the rest of the block is still copied.
    for (const char* line : {"[1,1]    .end", "[1,1]Done: .END ; stop here", "[1,1]Done:.End"}) {
        const Compiled out = compile_marked({"[1,0]Asm", line, "[1,2]    Nop", "[1,3]EndAsm"});
        EXPECT_EQ(out.asm_text, (Lines{";[s_asm]", "    nop", ";[e_asm]"})) << line;
        EXPECT_EQ(out.messages, Lines{error_line(2, refusal)}) << line;
    }
    // Only the complete word counts: .endm and a .end inside a comment are kept. A refused '@'
    // line leaves no markers either.
    const Compiled kept = compile_marked(
        {"[1,0]Asm", "[1,1]    .endm", "[1,2]    Nop ; .end", "[1,3]EndAsm", "[1,4]@ .end"});
    EXPECT_EQ(kept.asm_text, (Lines{";[s_asm]", "    .endm", "    nop ; .end", ";[e_asm]"}));
    EXPECT_EQ(kept.messages, Lines{error_line(5, refusal)});
}

TEST(ProgramStructure, AsmBlockWithoutEndIsReportedAtItsAsmLine) {
    load_marked_lines({"[1,0]ORG 1", "[2,6]ASM", "[2,7]  Nop", "[2,8]  Bra 1b"});
    include_file_names[2] = "lib/uart.inc";
    reset_program_structure_state();
    for (int pass = 1; pass <= 4; ++pass) {
        int lines_compiled = 0;
        run_pass(pass, [&] {
            ++lines_compiled;
            compile_line_here();
        });
        // The walk took every line after the ASM line.
        EXPECT_EQ(lines_compiled, 2) << pass;
        EXPECT_EQ(inside_asm_block, 1);
    }
    EXPECT_EQ(Lines(message_list.begin(), message_list.end()),
              Lines{error_line(7, "Asm without EndAsm", "lib/uart.inc")});
    EXPECT_EQ(Lines(asm_lines.begin(), asm_lines.end()),
              (Lines{"    .org 1", ";[s_asm]", "  nop", "  bra 1b"}));

    // Each pass starts outside a block.
    reset_program_structure_pass_state();
    EXPECT_EQ(inside_asm_block, 0);
}

// The state is reset once, before the loop, so the restart of the numbering has to come with each
// pass. A label must get the same number in every pass, or text made in one pass would name a
// label that another pass numbers differently.
TEST(ProgramStructure, InternalLabelsStartAtTwoInEveryPass) {
    std::vector<std::string> texts;
    load_marked_lines({"[1,0]NEWLABEL", "[1,1]NEWLABEL"});
    reset_program_structure_state();
    for (int pass = 1; pass <= 4; ++pass) {
        run_pass(pass, [&] {
            if (current_pass == 1) return;
            compile_line_here();
            texts.push_back(internal_label_text);
        });
    }
    EXPECT_EQ(texts, (Lines{"_lbl__2", "_lbl__3", "_lbl__2", "_lbl__3", "_lbl__2", "_lbl__3"}));
    EXPECT_EQ(Lines(asm_lines.begin(), asm_lines.end()), (Lines{"_lbl__2:", "_lbl__3:"}));
}

// Label names match in any letter case. A bracketed target is copied with its inner blanks, hence
// the two before w2, and a lacking closing bracket gives no message. GOTO without a name writes
// nothing, whereas an unknown label is reported and its goto still written.
TEST(ProgramStructure, GotoLabelsAndComputedTargets) {
    const Compiled out = compile_marked({
        "[1,0]Start:",
        "[1,1]GOTO start",
        "[1,2]Goto (w0)",
        "[1,3]GOTO ( W2 ) : ORG 4",
        "[1,4]GOTO (Wreg4 ' no bracket",
        "[1,5]GOTO",
        "[1,6]GOTO Nowhere",
        "[1,7]GOTO $",
    });
    EXPECT_EQ(out.asm_text,
              (Lines{".global start", "start:", "    goto start", "    goto w0", "    goto  w2 ",
                     "    .org 4", "    goto wreg4 ", "    goto nowhere", "    goto $"}));
    EXPECT_EQ(out.messages, (Lines{error_line(6, "Label name missing from Goto"),
                                   error_line(7, "Label 'NOWHERE' not found")}));
}

TEST(ProgramStructure, GotoWritesTheSourceMarkerFirst) {
    load_marked_lines({"[1,0]Here:", "[1,1]GoTo Here"});
    run_all_passes([] {
        marker_pending = 1;
        compile_line_here();
    });
    // The marker is made pending before both lines, yet there are four lines of output: two for
    // the label, then one marker and the goto. The label line therefore writes no marker of its
    // own.
    ASSERT_EQ(asm_lines.size(), 4u);
    EXPECT_EQ(asm_lines[2].rfind("; rd_i", 0), 0u) << asm_lines[2];
    EXPECT_NE(asm_lines[2].find("goto here"), std::string::npos);
    EXPECT_EQ(asm_lines[3], "    goto here");
}

// Only a ':' directly after the word ends the remark. One later in the text is part of it, so
// neither ORG of the first line is compiled.
TEST(ProgramStructure, RemSkipsTheLineUnlessAColonFollows) {
    const Compiled out =
        compile_marked({"[1,0]REM ORG 1 : ORG 2", "[1,1]Rem : ORG 3", "[1,2]ORG 4"});
    EXPECT_EQ(out.asm_text, (Lines{"    .org 3", "    .org 4"}));
    EXPECT_TRUE(out.messages.empty());
}

namespace {

// A private folder as $HOME for the include tests; HOME is restored afterwards.
class IncludeCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* home = std::getenv("HOME")) saved_home = home;
        setenv("HOME", (root / "home").c_str(), 1);
        write(root / "home/TVK/Includes/Uart_Lib.inc");
        write(root / "src/Local.inc");
        write(root / "src/Sub/deep.INC");
        write(root / "src/A");
        // A folder with the name of an include file, to check that only a real file counts as
        // found.
        std::filesystem::create_directories(root / "src/folder.inc");
    }
    void TearDown() override {
        if (saved_home)
            setenv("HOME", saved_home->c_str(), 1);
        else
            unsetenv("HOME");
    }
    static void write(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "; include\n";
    }
    // The messages of INCLUDE lines compiled with the source in root/src.
    Lines include_messages(const Lines& lines) {
        return compile_marked(lines, (root / "src/main.bas").string()).messages;
    }
    // Messages name the whole source path, since include_messages passes that path as the source
    // so that its folder is searched.
    std::string missing(int line, const std::string& name) {
        return error_line(line, "Include file " + name + " Cannot be found",
                          (root / "src/main.bas").string());
    }

    // Must stay declared before root, which is a reference to this object's path and is bound in
    // declaration order.
    Temp_folder temp{"include"};
    const std::filesystem::path& root = temp.path();
    // Empty when HOME was not set at all, which differs from HOME set to an empty string; TearDown
    // uses this to choose between unsetenv and setenv.
    std::optional<std::string> saved_home;
};

} // namespace

// Letter case is ignored in folder names as well as file names, '\' works as a separator, and
// neither quotes nor an extension are required. A bare INCLUDE is reported with an empty name.
TEST_F(IncludeCheck, FoundInAnyLetterCaseOrReportedInPassThree) {
    EXPECT_EQ(include_messages({
                  "[1,0]INCLUDE \"UART_LIB.INC\"",
                  "[1,1]Include \"local.inc\"",
                  "[1,2]INCLUDE \"sub\\Deep.inc\"",
                  "[1,3]INCLUDE SUB/DEEP.INC ' unquoted",
                  "[1,4]INCLUDE \"a\"",
                  "[1,5]INCLUDE \"Missing.inc\"",
                  "[1,6]INCLUDE \"folder.inc\"",
                  "[1,7]INCLUDE",
              }),
              (Lines{missing(6, "Missing.inc"), missing(7, "folder.inc"), missing(8, "")}));
}

TEST_F(IncludeCheck, PerUserFolderNeedsHome) {
    unsetenv("HOME");
    EXPECT_EQ(include_messages({"[1,0]INCLUDE \"Uart_Lib.inc\""}),
              Lines{missing(1, "Uart_Lib.inc")});
    // An empty HOME names no folder: no TVK/Includes of the current folder (or the root)
    // is searched in its place.
    setenv("HOME", "", 1);
    write(root / "TVK/Includes/cwd_only.inc");
    // The current folder belongs to the whole process, so it is put back right after the compile
    // and before the check. The source lies in root/src, so a lookup relative to the current
    // folder is what could wrongly find the file.
    const std::filesystem::path saved_cwd = std::filesystem::current_path();
    std::filesystem::current_path(root);
    const Lines messages = include_messages({"[1,0]INCLUDE \"cwd_only.inc\""});
    std::filesystem::current_path(saved_cwd);
    EXPECT_EQ(messages, Lines{missing(1, "cwd_only.inc")});
}

// Files present in two places show the order: both.inc is taken from the source folder before the
// user's folder, and home_first.inc from the user's folder before the includes folder. The names
// that exist once show which further places are searched, among them the sources and defs
// subfolders.
TEST_F(IncludeCheck, PlacesAreSearchedInOrder) {
    const std::filesystem::path inc = root / "inc";
    write(root / "src/both.inc");
    write(root / "home/TVK/Includes/both.inc");
    write(root / "home/TVK/Includes/home_first.inc");
    write(inc / "home_first.inc");
    write(inc / "Plain.inc");
    write(inc / "sources/Reg.inc");
    write(inc / "defs/p24.def");
    write(root / "exe/tool.inc");

    // Three of the folders end in '/', as file names are appended to them directly; user_profile
    // has none.
    Include_folders folders;
    folders.source_folder = (root / "src").string() + "/";
    folders.exe_folder = (root / "exe").string() + "/";
    folders.user_profile = (root / "home").string();
    folders.includes_folder = inc.string() + "/";
    // The found path carries the spelling on disk, not the one asked for, also for an absolute
    // name: DEEP.inc gives deep.INC. An empty string means not found.
    const struct {
        std::string name;
        std::string found;
    } cases[] = {
        {"BOTH.INC", folders.source_folder + "both.inc"},
        {"tool.inc", folders.exe_folder + "tool.inc"},
        {"home_first.inc", (root / "home/TVK/Includes/home_first.inc").string()},
        {"plain.INC", folders.includes_folder + "Plain.inc"},
        {"REG.INC", folders.includes_folder + "sources/Reg.inc"},
        {"P24.DEF", folders.includes_folder + "defs/p24.def"},
        {(root / "src/Sub/DEEP.inc").string(), (root / "src/Sub/deep.INC").string()},
        {"nowhere.inc", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(find_include_file(c.name, folders), c.found) << c.name;
}
