/*
 * Loads small programs of tagged source lines into the shared source_lines, runs
 * mark_procedure_calls over them and compares the lines that come back. Many cases wrap a body
 * between a start marker, a header for MyProc and an end marker, so that the name is known as a
 * procedure; a recognised call then shows as the _CPROC_ word before the upper-cased name. Other
 * tests load whole programs of their own to check dropped lines, the line count and the progress
 * gauge. Two tests call the search and insertion helpers directly; a search overwrites
 * word_positions, so its positions must be checked before the next search.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Progress_window.h"
#include "compiler/procedures/Procedure_call_markers.h"
#include "compiler/procedures/Procedure_placement.h"
#include "compiler/scan/Current_line.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

const std::string start_marker = "[1,0]_PP_FRF S 1,main.bas";
const std::string end_marker = "[1,99]_PP_FRF E 1,main.bas";
// The header stands after the body in the loaded program, so the pass has to know the procedure
// before it reaches the lines that call it. The header itself must come back unmarked although it
// holds the name.
const std::string proc_header = "[1,90]PROC MyProc(A As Byte)";

void load_program(const Lines& lines) {
    load_marked_lines(lines);
}

// The lines of a program that defines MyProc, after the marker pass.
Lines marked_lines(const Lines& body) {
    // The start marker keeps index 0, so the first body line is at index 1 as long as nothing
    // before it is dropped. The callers index the result on that basis.
    Lines lines = {start_marker};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back(proc_header);
    lines.push_back(end_marker);
    load_program(lines);
    // EXPECT is used because the function returns a value; the ASSERT macros only compile in
    // functions that return void.
    EXPECT_TRUE(mark_procedure_calls());
    return Lines(source_lines.begin(), source_lines.end());
}

std::string marked_line(const std::string& line) {
    const Lines lines = marked_lines({line});
    // Start marker, line, header and end marker make four. If the pass removed the line, index 1
    // would hold the header, so the placeholder text makes the failure readable.
    return lines.size() == 4 ? lines[1] : "<line dropped>";
}

struct Marker_case {
    const char* line;
    const char* expected;
};

} // namespace

TEST(ProcedureCallMarkers, WhatCountsAsACall) {
    // A bracket after the name makes a call, with or without a space between, and so does the end
    // of the line, as in "Y = 1 : MyProc". A '+' after it does not, nor does a '.' before it.
    // Where the text follows the tag's ']' directly, the rewritten line gains a space there:
    // "[1,5]MyProc(2)" becomes "[1,5] _CPROC_ MYPROC(2)".
    const Marker_case cases[] = {
        {"[1,1]    Y = MyProc (1)", "[1,1]    Y = _CPROC_ MYPROC (1)"},
        {"[1,1]    Y = A+MyProc(1)", "[1,1]    Y = A+_CPROC_ MYPROC(1)"},
        {"[1,1]    Y = myproc[2]", "[1,1]    Y = _CPROC_ MYPROC[2]"},
        {"[1,1]    Y = MyProc2(1)", "[1,1]    Y = MyProc2(1)"},
        {"[1,1]    Y = X.MyProc(1)", "[1,1]    Y = X.MyProc(1)"},
        {"[1,1]    Print \"MyProc(1)\"", "[1,1]    Print \"MyProc(1)\""},
        {"[1,1]    Print \"MyProc \", MyProc(1), \"MyProc\"",
         "[1,1]    Print \"MyProc \", _CPROC_ MYPROC(1), \"MyProc\""},
        {"[1,1]    Y = 1 : MyProc", "[1,1]    Y = 1 : _CPROC_ MYPROC"},
        {"[1,1]    A = MyProc(1) + MyProc", "[1,1]    A = _CPROC_ MYPROC(1) + _CPROC_ MYPROC"},
        // Once a line holds a call, every whole word of the name on it is marked.
        {"[1,1]    A = MyProc(1) + MyProc!", "[1,1]    A = _CPROC_ MYPROC(1) + _CPROC_ MYPROC!"},
        {"[1,1]    A = MyProc+1", "[1,1]    A = MyProc+1"},
        {"[1,5]MyProc(2)", "[1,5] _CPROC_ MYPROC(2)"},
        {"[1,5]X = MyProc(2)", "[1,5] X = _CPROC_ MYPROC(2)"},
    };
    for (const Marker_case& c : cases) EXPECT_EQ(marked_line(c.line), c.expected) << c.line;
}

TEST(ProcedureCallMarkers, AssemblerAndCommentsAreNotCalls) {
    // Code before a comment is still marked while the comment keeps its spelling, so one line can
    // hold both forms. A line that starts with '@' stays whole, even with the name at its end.
    const Marker_case cases[] = {
        {"[1,1]    ; MyProc(1)", "[1,1]    ; MyProc(1)"},
        {"[1,1]    ' MyProc", "[1,1]    ' MyProc"},
        {"[1,1]    Rem MyProc(1)", "[1,1]    Rem MyProc(1)"},
        {"[1,1]    @ call MyProc", "[1,1]    @ call MyProc"},
        {"[1,1]    MyProc(1) ' then MyProc(2)", "[1,1]    _CPROC_ MYPROC(1) ' then MyProc(2)"},
        {"[1,1]    MyProc(1) ; MyProc(2)", "[1,1]    _CPROC_ MYPROC(1) ; MyProc(2)"},
        // A quote keeps its ';' and '\'' from starting a comment.
        {"[1,1]    Print \"it's; \", MyProc(1)", "[1,1]    Print \"it's; \", _CPROC_ MYPROC(1)"},
        // A comment does not hide the call before it from the whole-word search.
        {"[1,1]    MyProc ' MyProc(1)", "[1,1]    _CPROC_ MYPROC ' MyProc(1)"},
    };
    for (const Marker_case& c : cases) EXPECT_EQ(marked_line(c.line), c.expected) << c.line;
}

// REM ends the line's code wherever it stands as a statement, unless a ':' follows it at once.
TEST(ProcedureCallMarkers, RemEndsTheCodeAsTheLineLoopDoes) {
    // In "Rem : X = MyProc(1)" only blanks or a tab stand before the ':', so the remark is empty
    // and the code after it is scanned. In "Rem X : MyProc(1)" text comes first, and the ':'
    // belongs to the remark.
    const Marker_case cases[] = {
        {"[1,1]    X = 1 : Rem MyProc(1)", "[1,1]    X = 1 : Rem MyProc(1)"},
        {"[1,1]    Here: Rem MyProc(1)", "[1,1]    Here: Rem MyProc(1)"},
        {"[1,1]    MyProc(1) : Rem MyProc(2)", "[1,1]    _CPROC_ MYPROC(1) : Rem MyProc(2)"},
        {"[1,1]    Rem : X = MyProc(1)", "[1,1]    Rem : X = _CPROC_ MYPROC(1)"},
        {"[1,1]    REM\t: MyProc(1) : Rem MyProc(2)",
         "[1,1]    REM\t: _CPROC_ MYPROC(1) : Rem MyProc(2)"},
        {"[1,1]    Rem X : MyProc(1)", "[1,1]    Rem X : MyProc(1)"},
        // A REM inside quotes, or as part of a longer word, is no comment.
        {"[1,1]    Print \": Rem \", MyProc(1)", "[1,1]    Print \": Rem \", _CPROC_ MYPROC(1)"},
        {"[1,1]    Remark = MyProc(1)", "[1,1]    Remark = _CPROC_ MYPROC(1)"},
    };
    for (const Marker_case& c : cases) EXPECT_EQ(marked_line(c.line), c.expected) << c.line;
}

TEST(ProcedureCallMarkers, AsmBlocksStayAsWritten) {
    // Both spellings of the block are covered, Asm to EndAsm and ASM- to ENDASM-. Only the calls
    // tagged [1,5] and [1,9] lie outside a block, so they alone may change.
    const Lines block = {
        "[1,1]    Asm",        "[1,2]    call MyProc", "[1,3]    mov MyProc (1), w0",
        "[1,4]    EndAsm",     "[1,5]    MyProc(1)",   "[1,6]    ASM-",
        "[1,7]    MyProc (2)", "[1,8]    ENDASM-",     "[1,9]    MyProc(3)",
    };
    const Lines expected = {
        start_marker,
        "[1,1]    Asm",
        "[1,2]    call MyProc",
        "[1,3]    mov MyProc (1), w0",
        "[1,4]    EndAsm",
        "[1,5]    _CPROC_ MYPROC(1)",
        "[1,6]    ASM-",
        "[1,7]    MyProc (2)",
        "[1,8]    ENDASM-",
        "[1,9]    _CPROC_ MYPROC(3)",
        proc_header,
        end_marker,
    };
    EXPECT_EQ(marked_lines(block), expected);

    // An unclosed block runs to the end of the program, as the assembler block does.
    const Lines unclosed = marked_lines({"[1,1]    Asm", "[1,2]    MyProc(1)"});
    // Index 2 is the call, after the start marker and the Asm line.
    EXPECT_EQ(unclosed[2], "[1,2]    MyProc(1)");
}

TEST(ProcedureCallMarkers, EmptyLinesGoHeadersAndLongLinesStay) {
    // The line is 1009 characters long. It holds a plain call and still has to come back unmarked
    // and uncut, with the pass reporting success.
    const std::string long_line = "[1,4]    MyProc(1) " + std::string(990, 'x');
    // Three of the nine lines are empty: a bare tag, a tag with blanks and an empty string. The
    // header of Other ends with MyProc, which would count as a call on an ordinary line.
    const Lines lines = {
        start_marker,
        "[1,1]",
        "[1,2]    ",
        "",
        "[1,3]PROC Other(MyProc As Byte), MyProc",
        long_line,
        "[1,5]    Other(1)",
        proc_header,
        end_marker,
    };
    load_program(lines);
    ASSERT_TRUE(mark_procedure_calls());
    const Lines expected = {
        start_marker, "[1,3]PROC Other(MyProc As Byte), MyProc",
        long_line,    "[1,5]    _CPROC_ OTHER(1)",
        proc_header,  end_marker,
    };
    EXPECT_EQ(Lines(source_lines.begin(), source_lines.end()), expected);
    EXPECT_EQ(source_line_count, 6);
    EXPECT_EQ(current_caption(), "Scanning Procedure Calls");
    // The gauge is set from the nine lines loaded, not from the six that remain.
    EXPECT_EQ(current_gauge_maximum(), 9);
}

// A program without procedures loses only its empty lines, whether every line reads or one is
// refused as too long; a marker word the program wrote itself stays as written.
TEST(ProcedureCallMarkers, WithoutProceduresOnlyEmptyLinesGo) {
    const std::string long_line = "[1,4]    A = 1 ' " + std::string(990, 'x');
    for (const bool with_long_line : {false, true}) {
        Lines lines = {start_marker, "[1,1]",           "[1,2]    A = B + 1",
                       "",           "[1,3]    Asm",    "[1,4]    _CPROC_ A",
                       "[1,5]    ",  "[1,6]    EndAsm", end_marker};
        // The long line goes in after "A = B + 1", at index 3 of the input. In the expected lines
        // that place is index 2, because the bare tag before it is gone.
        if (with_long_line) lines.insert(lines.begin() + 3, long_line);
        load_program(lines);
        ASSERT_TRUE(mark_procedure_calls());
        Lines expected = {start_marker,         "[1,2]    A = B + 1", "[1,3]    Asm",
                          "[1,4]    _CPROC_ A", "[1,6]    EndAsm",    end_marker};
        if (with_long_line) expected.insert(expected.begin() + 2, long_line);
        EXPECT_EQ(Lines(source_lines.begin(), source_lines.end()), expected) << with_long_line;
        EXPECT_EQ(source_line_count, static_cast<int>(expected.size()));
        EXPECT_EQ(current_gauge_maximum(), static_cast<int>(lines.size()));
        // The index ends at the number of lines read, 9 or 10, while source_line_count is the
        // number kept, 6 or 7.
        EXPECT_EQ(current_line_index, static_cast<int>(lines.size()));
    }
}

TEST(ProcedureCallMarkers, SearchesCountEveryMatchAndKeepEveryPosition) {
    EXPECT_EQ(find_whole_word_in_line("MYPROC(1)+\"MYPROC(2)\"+(MYPROC[3]", "MYPROC"), 2);
    // Element 0 is the count and the positions after it start from 1. The quoted name at position
    // 12 is skipped, which leaves 1 and 24.
    EXPECT_EQ(word_positions, (std::vector<std::int32_t>{2, 1, 24}));
    EXPECT_EQ(find_whole_word_in_line("A=MYPROC", "MYPROC"), 1);
    EXPECT_EQ(find_whole_word_in_line("A=MYPROC+1", "MYPROC"), 0);
    // A search without a match still resets the list to a lone zero count, so no positions of the
    // search before remain.
    EXPECT_EQ(word_positions, (std::vector<std::int32_t>{0}));

    // The marker search tests nothing after the match.
    EXPECT_EQ(find_call_marker_positions("X = _CPROC_ A+_CPROC_ B \"_CPROC_ C\"", "_CPROC_ "), 2);
    EXPECT_EQ(word_positions, (std::vector<std::int32_t>{2, 5, 15}));

    std::string many;
    for (int i = 0; i < 250; ++i) many += "+_CPROC_ P";
    ASSERT_EQ(find_call_marker_positions(many, "_CPROC_ "), 250);
    ASSERT_EQ(word_positions.size(), 251u);
    // Each piece is ten characters with the marker at its second, so the last of the 250 starts at
    // 249 * 10 + 2 = 2492.
    EXPECT_EQ(word_positions[250], 249 * 10 + 2);
    std::string words;
    for (int i = 0; i < 250; ++i) words += "P ";
    EXPECT_EQ(find_whole_word_in_line(words, "P"), 250);
    // An empty word matches nothing, rather than matching at every position.
    EXPECT_EQ(find_whole_word_in_line("ABC", ""), 0);
}

TEST(ProcedureCallMarkers, InsertionAroundThePrefix) {
    EXPECT_EQ(insert_procedure_call_marker("MyProc(1)", "MYPROC", "_CPROC_ MYPROC"),
              " _CPROC_ MYPROC(1)");
    // With nothing after the tag, or only blanks, there is no place for a marker and the text
    // comes back unchanged.
    EXPECT_EQ(insert_procedure_call_marker("[1,2]", "MYPROC", "_CPROC_ MYPROC"), "[1,2]");
    EXPECT_EQ(insert_procedure_call_marker("   ", "MYPROC", "_CPROC_ MYPROC"), "   ");
    // The underscore belongs to the word, so MyProc_1 is passed over and the marker goes to the
    // later MyProc.
    EXPECT_EQ(insert_procedure_call_marker("[1,2]A=MyProc_1+MyProc", "MYPROC", "_CPROC_ MYPROC"),
              "[1,2] A=MyProc_1+_CPROC_ MYPROC");
}

// Several procedures: each name that stands on a line as a word is marked, one name a prefix of
// another included, and a name that stands only in the comment or in quotes is not.
TEST(ProcedureCallMarkers, SeveralProceduresOnALine) {
    const Marker_case cases[] = {
        {"[1,1]    Y = MyProc2(1) + MyProc(2)",
         "[1,1]    Y = _CPROC_ MYPROC2(1) + _CPROC_ MYPROC(2)"},
        {"[1,1]    Y = Other(MyProc(1))", "[1,1]    Y = _CPROC_ OTHER(_CPROC_ MYPROC(1))"},
        {"[1,1]    Y = A-MyProc(1)", "[1,1]    Y = A-_CPROC_ MYPROC(1)"},
        {"[1,1]    Y = ~Other [2]", "[1,1]    Y = ~_CPROC_ OTHER [2]"},
        {"[1,1]    MyProc(1) ' Other(2)", "[1,1]    _CPROC_ MYPROC(1) ' Other(2)"},
        {"[1,1]    Print \"Other(1)\", MyProc2", "[1,1]    Print \"Other(1)\", _CPROC_ MYPROC2"},
        {"[1,1]    Y = MyProc3(1) + Others(2)", "[1,1]    Y = MyProc3(1) + Others(2)"},
    };
    for (const Marker_case& c : cases) {
        // The two extra headers follow the tested line, so that line stays at index 1 of six.
        load_program({start_marker, c.line, "[1,80]PROC Other()", "[1,85]PROC MyProc2()",
                      proc_header, end_marker});
        ASSERT_TRUE(mark_procedure_calls());
        ASSERT_EQ(source_lines.size(), 6u);
        EXPECT_EQ(source_lines[1], c.expected) << c.line;
    }
}
