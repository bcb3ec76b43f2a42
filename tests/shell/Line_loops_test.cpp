/*
 * Walks small whole programs through compile_lines to check which words stop the walk, how a line
 * is split at colons, and when progress or a cancel is handled. Each test loads its statements,
 * calls walk for one pass and reads the outcome from shared globals such as current_line_index,
 * statement_word, asm_lines and message_list. Since the outcome lives in globals, a test loads the
 * program again before each further walk.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Progress_window.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/Line_loops.h"
#include "compiler/shell/Pass_reset.h"
#include "compiler/shell/State_creation.h"
#include "platform/Progress_line.h"

#include "compiler/blocks/Block_statement_support.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The statement lines as a main source's marked lines, without the file markers.
void load_statements(const Lines& statements) {
    Lines marked;
    int number = 0;
    // The second number counts from 0 while messages count from 1, so the statement marked "[1,2]"
    // is reported as Line [3].
    for (const std::string& statement : statements)
        marked.push_back("[1," + std::to_string(number++) + "]" + statement);
    load_marked_lines(marked);
}

// Runs one walk of the whole program in the pass, as the driver does.
bool walk(int pass) {
    current_pass = pass;
    passes_running = true;
    reset_pass_state();
    // Empty labels mean that no loop encloses the program.
    const bool result = compile_lines("", "");
    passes_running = false;
    return result;
}

TEST(LineLoops, ClosingWordStopsTheWalkFromPassTwoOn) {
    const Lines program = {"    Clrwdt", "    Wend", "    Clrwdt"};
    for (int pass : {2, 4}) {
        load_statements(program);
        EXPECT_TRUE(walk(pass));
        EXPECT_EQ(current_line_index, 1) << "left on the closing word's line";
        EXPECT_EQ(statement_word, "WEND");
        EXPECT_EQ(misplaced_block_word, 0);
    }
    // Pass 3 alone fails on the stray WEND; the index rests on its line, as in passes 2 and 4.
    load_statements(program);
    EXPECT_FALSE(walk(3)) << "no block takes the WEND";
    EXPECT_EQ(misplaced_block_word, 1);
    EXPECT_EQ(current_line_index, 1);

    load_statements(program);
    EXPECT_TRUE(walk(1)) << "pass 1 runs through every line";
    // The index ends at the line count, one past the last line's index 2.
    EXPECT_EQ(current_line_index, 3);
}

TEST(LineLoops, CaseAndEndmStopWithoutBeingMisplaced) {
    load_statements({"    Case 1", "    Clrwdt"});
    EXPECT_TRUE(walk(3));
    EXPECT_EQ(current_line_index, 0);
    EXPECT_EQ(misplaced_block_word, 0);
}

TEST(LineLoops, StatementsOfALineStopAtItsClosingWord) {
    load_statements({"    Clrwdt : Next : Clrwdt"});
    EXPECT_TRUE(walk(4));
    // One clrwdt instead of two shows that the text after NEXT was not compiled.
    EXPECT_EQ(asm_lines, (TextList{"    clrwdt"}));
    EXPECT_EQ(statement_word, "NEXT");
}

TEST(LineLoops, LabelOnlyLinesCompileNoStatement) {
    load_statements({"Here:", "There: Clrwdt"});
    EXPECT_TRUE(walk(4));
    EXPECT_EQ(asm_lines, (TextList{".global here", "here:", ".global there", "there:", "    clrwdt"}));
}

TEST(LineLoops, OneCharacterAfterTheLastColonIsNotAStatement) {
    // The single character would otherwise be compiled as an assignment to X.
    load_statements({"    Clrwdt : X", "    Clrwdt : XY", "X"});
    EXPECT_TRUE(walk(3));
    // X behind a colon is silent, while XY and an X alone on its line are reported.
    ASSERT_EQ(message_list.size(), 2u);
    EXPECT_NE(message_list[0].find("Line [2]"), std::string::npos) << message_list[0];
    EXPECT_NE(message_list[1].find("Line [3]"), std::string::npos) << message_list[1];
}

TEST(LineLoops, ProgressIsShownEveryTwentyFiveLines) {
    load_statements(Lines(30, "    Clrwdt"));
    // The pump runs the Cancel action only when a request is pending: use it as a probe.
    std::vector<int> positions;
    // The probe raises its request again, or it would record one position only.
    install_cancel_handler([&] {
        positions.push_back(current_gauge_position());
        raise_cancel_request();
    });
    raise_cancel_request();
    EXPECT_TRUE(walk(2));
    // The handler captures a local by reference, so it is replaced before the pending request is
    // pumped away.
    install_cancel_handler([] {});
    pump_messages();
    EXPECT_EQ(positions, (std::vector<int>{25, 30}));
    EXPECT_EQ(current_gauge_maximum(), 30);
}

TEST(LineLoops, CancelEndsTheWalkAtTheNextLine) {
    load_statements(Lines(60, "    Clrwdt"));
    install_cancel_handler([] { request_cancel(); });
    raise_cancel_request();
    // A cancelled walk also returns true; cancel_requested tells it from a finished one.
    EXPECT_TRUE(walk(4));
    install_cancel_handler([] {});
    EXPECT_EQ(cancel_requested, 1);
    EXPECT_TRUE(asm_lines.empty()) << "the text written so far is dropped";
    EXPECT_EQ(current_line_index, 60);
}

} // namespace
