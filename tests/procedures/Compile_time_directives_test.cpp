// The compile-time directives: #IFMACRO blocks kept or dropped by the macros a program calls,
// #IFSYM and #IFNSYM blocks by the symbols it has, and the directives passed through to the
// assembler. The #IFMACRO cases walk marked lines with macros put in the table directly; the
// others go through the real compile driver, and the kept or assembled code is run.

#include "support/Block_statement_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Compile_time_directives.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Program_structure.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Statement_start.h"
#include "support/Compile_and_run.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// ---- Marked lines walked with the statement compiler's routing of the directives ----

// "USE <name>" stands for a call of the macro: it marks the macro used from pass 2 on, as a
// call compiled in pass 2 does.
void dispatch_statement() {
    const std::string word = statement_word;
    if (current_pass == 1) return;
    if (word == "#IFMACRO") {
        compile_ifmacro_directive();
    } else if (word == "#ENDIFMACRO") {
        compile_endifmacro_directive();
    } else if (word == "#IFSYM") {
        compile_ifsym_directive();
    } else if (word == "#IFNSYM") {
        compile_ifnsym_directive();
    } else if (word == "#ENDIFSYM") {
        compile_endifsym_directive();
    } else if (word == "#ERROR") {
        compile_error_directive(current_line_number + 1);
    } else if (word == "#LOCAL") {
        compile_local_directive();
    } else if (word == "#ELSE") {
        compile_else_directive();
    } else if (word == "ORG") {
        compile_org();
    } else if (word == "USE") {
        read_item();
        for (Macro_entry& entry : macro_table)
            if (entry.name == item_text && current_pass == 2) entry.used = 1;
    }
}

void compile_line_here() {
    int pos = 0;
    for (;;) {
        scan_statement_start(pos);
        dispatch_statement();
        if (statement_word.empty()) return;
        if (advance_to_next_statement() != ':') return;
        ++scan_pos;
        skip_blanks();
        pos = scan_pos;
    }
}

struct Walked {
    Lines asm_text;
    Lines messages;
};

// The lines as statements "[1,k]<line>" for k from 0, with the given macros registered, walked
// through passes 1 to 4 as one compile.
Walked walk(const Lines& statements, const Lines& macros = {}) {
    Lines marked;
    for (std::size_t i = 0; i < statements.size(); ++i)
        marked.push_back("[1," + std::to_string(i) + "]" + statements[i]);
    load_marked_lines(marked);
    current_pass = 1;
    for (const std::string& name : macros) register_macro_name(name);
    run_all_passes(compile_line_here);
    return {Lines(asm_lines.begin(), asm_lines.end()),
            Lines(message_list.begin(), message_list.end())};
}

std::string walk_error(int line, const std::string& text) {
    return "Error at Line [" + std::to_string(line) + "]\tIn file [main.bas]\t*** " + text +
           "! ***";
}

} // namespace

// ---- #IFMACRO ----

TEST(IfMacro, KeptBlocksAreJumpedOverWithTheirOwnLabel) {
    // The first block names two macros of which only the second is called; the second block's
    // macro is never called; the third is kept again and numbers on; the "-" pair writes
    // neither jump nor label.
    const Walked out = walk(
        {
            "USE SECOND",
            "#IFMACRO FIRST, SECOND",
            "    ORG 1",
            "#ENDIFMACRO",
            "#IFMACRO FIRST",
            "    ORG 2",
            "#ENDIFMACRO",
            "#IFMACRO SECOND",
            "    ORG 3",
            "#ENDIFMACRO",
            "#IFMACRO - SECOND",
            "    ORG 4",
            "#ENDIFMACRO-",
            "#IFMACRO- FIRST",
            "    ORG 5",
            "#ENDIFMACRO-",
            "    ORG 6",
        },
        {"FIRST", "SECOND"});
    EXPECT_TRUE(out.messages.empty()) << ::testing::PrintToString(out.messages);
    // Pass 2 keeps all three blocks of the jump form and pass 3 two of them: the written pass
    // numbers on from 5.
    EXPECT_EQ(out.asm_text,
              (Lines{"    goto _lblm__5", "    .org 1", "_lblm__5:", "    goto _lblm__6",
                     "    .org 3", "_lblm__6:", "    .org 4", "    .org 6"}));
}

// A block whose macro is called only below it: pass 2 compiles it all the same (what it
// declares exists for passes 3 and 4), and passes 3 and 4 keep it.
TEST(IfMacro, CallsBelowTheBlockCountInTheWrittenPass) {
    int org_lines_in_pass_2 = 0;
    load_marked_lines(
        {"[1,0]#IFMACRO LATER", "[1,1]    ORG 7", "[1,2]#ENDIFMACRO", "[1,3]USE LATER"});
    current_pass = 1;
    register_macro_name("LATER");
    for (int pass = 1; pass <= 4; ++pass)
        run_pass(pass, [&] {
            if (current_pass == 2 && line_upper.find("ORG") != std::string::npos)
                ++org_lines_in_pass_2;
            compile_line_here();
        });
    EXPECT_EQ(org_lines_in_pass_2, 1);
    EXPECT_TRUE(message_list.empty());
    EXPECT_EQ(Lines(asm_lines.begin(), asm_lines.end()),
              (Lines{"    goto _lblm__2", "    .org 7", "_lblm__2:"}));
}

TEST(IfMacro, NestedBlocksPairTheirLabelsAndSkipToTheirOwnEnd) {
    // Kept inside kept: each end places its own block's label.
    const Walked kept =
        walk({"USE OUTER", "USE INNER", "#IFMACRO OUTER", "    ORG 1", "#IFMACRO INNER",
              "    ORG 2", "#ENDIFMACRO", "    ORG 3", "#ENDIFMACRO", "    ORG 4"},
             {"OUTER", "INNER"});
    EXPECT_TRUE(kept.messages.empty());
    EXPECT_EQ(kept.asm_text,
              (Lines{"    goto _lblm__4", "    .org 1", "    goto _lblm__5", "    .org 2",
                     "_lblm__5:", "    .org 3", "_lblm__4:", "    .org 4"}));

    // A skipped outer block ends at its own end, not at the inner block's.
    const Walked skipped =
        walk({"USE INNER", "#IFMACRO OUTER", "    ORG 1", "#IFMACRO- INNER", "    ORG 2",
              "#ENDIFMACRO-", "    ORG 3", "#ENDIFMACRO", "    ORG 4"},
             {"OUTER", "INNER"});
    EXPECT_TRUE(skipped.messages.empty());
    EXPECT_EQ(skipped.asm_text, (Lines{"    .org 4"}));

    // A skipped inner block inside a kept outer one.
    const Walked inner = walk({"USE OUTER", "#IFMACRO OUTER", "#IFMACRO INNER", "    ORG 2",
                               "#ENDIFMACRO", "    ORG 3", "#ENDIFMACRO"},
                              {"OUTER", "INNER"});
    EXPECT_TRUE(inner.messages.empty());
    EXPECT_EQ(inner.asm_text, (Lines{"    goto _lblm__3", "    .org 3", "_lblm__3:"}));
}

TEST(IfMacro, Errors) {
    struct Case {
        Lines program;
        Lines messages;
        Lines asm_text;
    };
    const Case cases[] = {
        {{"#IFMACRO", "    ORG 1", "#ENDIFMACRO"},
         {walk_error(1, "Macro's name is missing")},
         {"    .org 1", "_lblm__2:"}},
        {{"#IFMACRO KNOWN,,Other", "    ORG 1"},
         {walk_error(1, "Macro's name is missing")},
         {"    .org 1"}},
        {{"#IFMACRO KNOWN, Missing", "    ORG 1"},
         {walk_error(1, "No such Macro found MISSING")},
         {"    .org 1"}},
        // Never closed: the rest of the source is skipped.
        {{"    ORG 1", "#IFMACRO KNOWN", "    ORG 2", "", "    ORG 3"},
         {walk_error(2, "#IfMacro without #EndIfMacro")},
         {"    .org 1"}},
        // The inner block's end does not close the outer one.
        {{"#IFMACRO KNOWN", "#IFMACRO KNOWN", "#ENDIFMACRO", "    ORG 2"},
         {walk_error(1, "#IfMacro without #EndIfMacro")},
         {}},
        {{"#IFMACRO KNOWN] extra", "    ORG 1"},
         {walk_error(1, "Unrecognised, Illegal or Unresolvable characters found ' ] EXTRA '")},
         {"    .org 1"}},
        {{"#IFMACRO KNOWN extra", "    ORG 1"},
         {walk_error(1, "Comma missing, or command terminated incorrectly")},
         {"    .org 1"}},
    };
    for (const Case& c : cases) {
        const Walked out = walk(c.program, {"KNOWN"});
        EXPECT_EQ(out.messages, c.messages) << c.program[0];
        EXPECT_EQ(out.asm_text, c.asm_text) << c.program[0];
    }
}

// ---- #IFSYM and #IFNSYM in marked lines: the skip's nesting ----

TEST(IfSym, SkippedBlocksCountNestingButNotTheHyphenSpellings) {
    const Walked out = walk({
        "#IFSYM NOWHERE",     "    ORG 1",
        "#IFNSYM NOWHERE",    "    ORG 2",
        "#ENDIFSYM",          "    ORG 3",
        "#ENDIFSYM",          "    ORG 4",
        "#IFSYM NOWHERE",     "#IFSYM- X",
        "    ORG 5",          "#ENDIFSYM : ORG 98",
        "    ORG 6",          "#IFNSYM NOWHERE : ORG 7",
        "    #IFSYM NOWHERE", "#ENDIFSYM-",
        "    ORG 8",          "#ENDIFSYM : ORG 97",
        "    ORG 9",          "#ENDIFSYM",
    });
    EXPECT_TRUE(out.messages.empty()) << ::testing::PrintToString(out.messages);
    EXPECT_EQ(out.asm_text, (Lines{"    .org 4", "    .org 6", "    .org 7", "    .org 9"}));
    EXPECT_EQ(ifsym_depth, 0);
}

// ---- Lines the pass-through directives write ----

TEST(PassThroughDirectives, ErrorTextAndLocalNamesAreWrittenAsGiven) {
    const Walked out = walk({
        "#ERROR \"Value Too Big\" : ORG 1",
        "#LOCAL Again, Done",
        "#ELSE : ORG 2",
        "#ERROR Unquoted",
    });
    // Quoted text keeps its letters: lower-casing the program text spares strings.
    EXPECT_EQ(out.asm_text, (Lines{"    .error \"(In Asm) Value Too Big\"", "    .org 1",
                                   " local again, done", ".else", "    .org 2"}));
    EXPECT_EQ(out.messages, Lines{walk_error(4, "Missing quotes from error directive")});
}

namespace {

class Directives : public Block_program {
  public:
    // The lines a program's directives write after the code of its first line, "A = 1".
    Lines written(const Lines& directives) {
        const Lines head = code({"    Dim A As Byte", "    A = 1"});
        Lines program = {"    Dim A As Byte", "    A = 1"};
        program.insert(program.end(), directives.begin(), directives.end());
        Lines all = code(program);
        EXPECT_TRUE(std::equal(head.begin(), head.end(), all.begin()));
        all.erase(all.begin(), all.begin() + static_cast<long>(std::min(head.size(), all.size())));
        return all;
    }
};

} // namespace

TEST_F(Directives, PassThroughLinesOfTheTable) {
    EXPECT_EQ(
        written({
            "#IFDEF __24FJ64GA002",
            "#IFNDEF Speed ' comment",
            "#IF Speed > 2",
            "#ELSEIF Speed == 2 : #ELSE",
            "#ENDIF",
            "#DEFINE Speed, 10",
            "#UNDEFINE Speed",
            "#INCLUDE \"Extra.inc\"",
            "#INCLUDE Other.inc",
        }),
        (Lines{".ifdef __24fj64ga002", ".ifndef speed", ".if speed > 2", ".elseif speed == 2",
               ".else", ".endif", ".set speed, 10", "#include extra.inc", "#include other.inc"}));
}

TEST_F(Directives, Messages) {
    struct Case {
        Lines program;
        int line;
        std::string message;
    };
    const std::string item_missing = "Item is Missing";
    const Case cases[] = {
        {{"#IFMACRO"}, 1, "Macro's name is missing"},
        {{"#IFMACRO Nothing"}, 1, "No such Macro found NOTHING"},
        {{"#IFSYM"}, 1, "Symbol's name is missing"},
        {{"#IFNSYM , A"}, 1, "Symbol's name is missing"},
        {{"Dim A As Byte", "#IFNSYM A", "    A = 1", "    B = 2"}, 2, "#IfnSym without #EndIfSym"},
        {{"#IFSYM A", "    B = 2"}, 1, "#IfSym without #EndIfSym"},
        // The failed directive's block does not lengthen the next skip.
        {{"Dim A As Byte", "#IFSYM", "#IFSYM Nope", "    A = 1", "#ENDIFSYM", "    A = 2"},
         2,
         "Symbol's name is missing"},
        {{"#IFSYM A B", "#ENDIFSYM"}, 1, "Comma missing, or command terminated incorrectly"},
        {{"#IFDEF"}, 1, item_missing},
        {{"#IFNDEF : Stop"}, 1, item_missing},
        {{"#IF ' why"}, 1, item_missing},
        {{"#ELSEIF"}, 1, item_missing},
        {{"#DEFINE"}, 1, item_missing},
        {{"#UNDEFINE"}, 1, item_missing},
        {{"#INCLUDE"}, 1, item_missing},
        {{"#LOCAL"}, 1, item_missing},
        {{"#ERROR Oops"}, 1, "Missing quotes from error directive"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messages(c.program), Lines{error_line(c.line, c.message)}) << c.program[0];
}

// ---- Whole programs on the simulator ----

TEST(DirectiveRuns, SymbolBlocksAreKeptOrDropped) {
    const Program_run run({
        "    Dim Flag As Byte",
        "    Dim R1 As Byte",
        "    Dim R2 As Byte",
        "    Dim R3 As Byte",
        "    Dim R4 As Byte",
        "    Dim R5 As Byte",
        "    Dim R6 As Byte",
        "    Dim R7 As Byte",
        "    Dim Kept As Byte",
        "    Kept = 0",
        "#IFSYM FLAG",
        "    Kept = Kept + 1",
        "#ENDIFSYM",
        "#IFSYM Nope, Flag",
        "    R1 = 11",
        "#ENDIFSYM",
        "#IFSYM Nope",
        "    R2 = 22",
        "#ENDIFSYM",
        "#IFNSYM Flag",
        "    R3 = 33",
        "#ENDIFSYM",
        "#IFNSYM Nope1, Nope2",
        "    R4 = 44",
        "#ENDIFSYM",
        "#IFSYM Nope",
        "    #IFNSYM Nope",
        "        R5 = 55",
        "    #ENDIFSYM",
        "    R6 = 66",
        "#ENDIFSYM",
        "    R7 = 77",
    });
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.byte("KEPT"), 1u);
    EXPECT_EQ(run.byte("R1"), 11u);
    EXPECT_EQ(run.byte("R2"), 0u);
    EXPECT_EQ(run.byte("R3"), 0u);
    EXPECT_EQ(run.byte("R4"), 44u);
    EXPECT_EQ(run.byte("R5"), 0u);
    EXPECT_EQ(run.byte("R6"), 0u);
    EXPECT_EQ(run.byte("R7"), 77u);
}

TEST(DirectiveRuns, DefineAndConditionalAssemblyChooseTheCode) {
    const Program_run run({
        "    Dim Vc As Byte",
        "    Dim Df As Byte",
        "    Dim Nd As Byte",
        "#DEFINE Choice, 2",
        "#IF Choice == 1",
        "    Vc = 10",
        "#ELSEIF Choice == 2",
        "    Vc = 20",
        "#ELSE",
        "    Vc = 30",
        "#ENDIF",
        "#IFDEF Choice",
        "    Df = 1",
        "#ENDIF",
        "#IFNDEF Choice",
        "    Df = 2",
        "#ENDIF",
        "#IFNDEF Unset",
        "    Nd = 3",
        "#ENDIF",
    });
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.byte("VC"), 20u);
    EXPECT_EQ(run.byte("DF"), 1u);
    EXPECT_EQ(run.byte("ND"), 3u);
}

TEST(DirectiveRuns, ErrorDirectiveFailsTheAssemblyWithItsText) {
    const Compiled_run run =
        compile_and_run({"    Dim V As Byte", "#IFNDEF V_Limit", "#ERROR \"Set V_Limit First\"",
                         "#ENDIF", "    V = 1", "    Stop"},
                        "24FJ64GA002");
    EXPECT_FALSE(run.built);
    const bool named = std::any_of(run.errors.begin(), run.errors.end(), [](const std::string& e) {
        return e.find("(In Asm) Set V_Limit First") != std::string::npos;
    });
    EXPECT_TRUE(named) << ::testing::PrintToString(run.errors);
}
