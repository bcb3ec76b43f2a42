// The WHILE and REPEAT loops: their layouts in block and single-line form, loops run on the
// simulator (zero and one passes, BREAK and CONTINUE through nested blocks, counters at a
// type's edge), and their messages.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

namespace {

const Lines declarations = {"    Dim A As Byte", "    Dim B As Byte", "    Dim W As Word",
                            "    Dim F As Float"};

// Statement n of the argument becomes source line n + 4, so one more declaration would move each
// expected error line.
Lines with_declarations(const Lines& lines) {
    return joined(declarations, lines);
}

using LoopLayout = Block_program;

// Labels are numbered in the order the loops are met, the top first and then the exit: 2 and 3 for
// the first loop, 4 and 5 for the next, 6 and 7 for the third. BREAK is a goto to the exit label.
TEST_F(LoopLayout, AWhileLoopTestsAtItsTopAndJumpsBackAfterItsBody) {
    // The condition is compiled to its opposite. 10 goes into W0 and is subtracted from A, so with
    // A = 9 the body runs and with A = 10 the unsigned branch geu leaves the loop.
    EXPECT_EQ(
        code(with_declarations({"    While A < 10", "        A = A + 1", "    Wend"})),
        (Lines{"; while a < 10", "_lbl__2:", "mov.b #10,w0", "sub.b _a,wreg", "bra geu,_lbl__3",
               "; a = a + 1", "inc.b _a", "; wend", "goto _lbl__2", "_lbl__3:"}));
    // Without a condition the loop is left only by BREAK; the single-line form has no marker
    // before its closing jump.
    EXPECT_EQ(layout(with_declarations({"    While", "        Break", "    Wend",
                                        "    While A < 10 : A = A + 1 : Wend",
                                        "    While : Break : Wend"})),
              (Lines{"; while", "_lbl__2:", "; break", "goto _lbl__3", "; wend", "goto _lbl__2",
                     "_lbl__3:", "; while a < 10 : a = a + 1 : wend", "_lbl__4:", "bra geu,_lbl__5",
                     "goto _lbl__4", "_lbl__5:", "; while : break : wend",
                     "_lbl__6:", "goto _lbl__7", "goto _lbl__6", "_lbl__7:"}));
}

// REPEAT takes three labels: 2 for the top, 3 for the exit and 4 in front of the condition.
// CONTINUE needs the third because the test stands behind the body; a jump to the top would start
// another pass without asking the condition. UNTIL jumps back while its condition is false, so A =
// 5 becomes bra nz.
TEST_F(LoopLayout, ARepeatLoopTestsAtItsEndAfterItsContinueLabel) {
    // Label 4 is written although this body holds no CONTINUE.
    EXPECT_EQ(code(with_declarations({"    Repeat", "        A = A + 1", "    Until A = 5"})),
              (Lines{"; repeat", "_lbl__2:", "; a = a + 1", "inc.b _a", "_lbl__4:", "; until a = 5",
                     "mov.b #5,w0", "cp.b _a", "bra nz,_lbl__2", "_lbl__3:"}));
    // The second line shows that REPEAT needs no colon before its first command. Its labels are 5,
    // 6 and 7, and CONTINUE goes to 7, which follows at once because CONTINUE is the last command
    // of the body.
    EXPECT_EQ(layout(with_declarations({"    Repeat : A = A + 1 : Until A = 5",
                                        "    Repeat A = A + 1 : Continue : Until A = 9"})),
              (Lines{"; repeat : a = a + 1 : until a = 5", "_lbl__2:", "_lbl__4:", "bra nz,_lbl__2",
                     "_lbl__3:", "; repeat a = a + 1 : continue : until a = 9",
                     "_lbl__5:", "goto _lbl__7", "_lbl__7:", "bra nz,_lbl__5", "_lbl__6:"}));
}

// One program holds all the loops and reuses Cnt, so the order of the blocks matters: the first
// WHILE and REPEAT both depend on Cnt being 10.
TEST(LoopRuns, LoopsRunAsOftenAsTheirConditionsSay) {
    // Counters such as Zero, Once, Edge and Solo get no start value in the program, so the
    // expected counts rely on them holding 0 when the run begins.
    const Program_run run(
        {"    Dim Cnt As Byte", "    Dim Zero As Byte", "    Dim Once As Byte",
         "    Dim Edge As Byte", "    Dim Wide As Word", "    Dim Sum As Word",
         "    Dim Odd As Word", "    Dim Rounds As Byte", "    Dim Inner As Word",
         "    Dim Endless As Byte", "    Dim Upto As Word", "    Dim Solo As Byte",
         // A WHILE whose condition fails at once runs zero times, a REPEAT once.
         "    Cnt = 10", "    While Cnt < 10", "        Zero = Zero + 1", "    Wend", "    Repeat",
         "        Once = Once + 1", "    Until Cnt = 10",
         // Counters up to their type's top.
         "    While Edge < 255", "        Edge = Edge + 1", "    Wend", "    Wide = 65000",
         "    While Wide <> 65535", "        Wide = Wide + 1", "    Wend",
         // CONTINUE and BREAK reach the innermost loop through IF and SELECT blocks.
         "    Cnt = 0", "    While Cnt < 20", "        Cnt = Cnt + 1", "        If Cnt > 15 Then",
         "            Break", "        EndIf", "        Select Cnt", "        Case 3, 7",
         "            Continue", "        EndSelect", "        Sum = Sum + Cnt", "    Wend",
         "    Cnt = 0", "    Repeat", "        Cnt = Cnt + 1", "        If Cnt // 2 = 0 Then",
         "            Continue", "        Else", "            Odd = Odd + Cnt", "        EndIf",
         "    Until Cnt >= 9", "    Repeat", "        Rounds = Rounds + 1", "        Cnt = 0",
         "        While", "            Cnt = Cnt + 1", "            If Cnt = 4 Then Break",
         "            Inner = Inner + 1", "        Wend", "    Until Rounds = 3",
         // An endless WHILE left by BREAK; the single-line forms.
         "    While", "        Endless = Endless + 1", "        If Endless = 6 Then Break",
         "    Wend", "    While Upto < 300 : Upto = Upto + 7 : Wend",
         "    Repeat Solo = Solo + 2 : Until Solo > 10"});
    // Without a completed run the counters below would mean nothing, so the test ends here.
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.byte("Zero"), 0u);
    EXPECT_EQ(run.byte("Once"), 1u);
    // The loop must stop exactly at the top of the byte: one more pass would wrap Edge to 0 and
    // the condition would hold again.
    EXPECT_EQ(run.byte("Edge"), 255u);
    EXPECT_EQ(run.word("Wide"), 65535u);
    // The same sum worked out apart from the compiled program: 1 to 15 gives 120, less the skipped
    // 3 and 7 is 110. Cnt = 16 breaks before the addition and so adds nothing.
    int sum = 0;
    for (int count = 1; count <= 15; ++count)
        if (count != 3 && count != 7) sum += count;
    EXPECT_EQ(run.word("Sum"), static_cast<std::uint32_t>(sum));
    // Even counts take CONTINUE to the UNTIL test, which is still false for 2 to 8; the loop ends
    // at 9 with a sum of 25.
    EXPECT_EQ(run.word("Odd"), 1u + 3 + 5 + 7 + 9);
    EXPECT_EQ(run.byte("Rounds"), 3u);
    // BREAK leaves the inner WHILE only. Each round adds at Cnt 1, 2 and 3 and breaks at 4 before
    // the addition, so three rounds give 9.
    EXPECT_EQ(run.word("Inner"), 9u);
    EXPECT_EQ(run.byte("Endless"), 6u);
    // After 42 passes Upto is 294, still below 300, and pass 43 brings it to 301.
    EXPECT_EQ(run.word("Upto"), 301u);
    // At 10 the condition Solo > 10 is still false, so a sixth pass makes it 12.
    EXPECT_EQ(run.byte("Solo"), 12u);
}

using LoopErrors = Block_program;

// The whole message list is compared, so a row also shows that one mistake gives one message: a
// WHILE closed by UNTIL reports the open WHILE and no misplaced UNTIL besides.
TEST_F(LoopErrors, EachMessageAtItsLine) {
    using P = const Block_program&;
    const struct {
        Lines program; // after the declarations (lines 1 to 4)
        // Builds the expected list through the fixture passed in, because the line formats come
        // from its member functions.
        std::function<Lines(P)> report;
    } cases[] = {
        {{"    While A < 1", "        B = 1"},
         [](P f) { return Lines{f.condition_error_line(5, "While without corresponding Wend")}; }},
        // The pairing error names the loop's own line past complete blocks inside it.
        {{"    While A < 1", "        If B = 1 Then", "            B = 2", "        EndIf",
          "        Repeat", "        Until B = 1"},
         [](P f) { return Lines{f.condition_error_line(5, "While without corresponding Wend")}; }},
        {{"    While A < 1", "        B = 1", "    Until A = 1"},
         [](P f) { return Lines{f.condition_error_line(5, "While without corresponding Wend")}; }},
        {{"    While A < 1 : B = 1"},
         [](P f) { return Lines{f.condition_error_line(5, "While without corresponding Wend")}; }},
        {{"    Repeat", "        B = 1"},
         [](P f) {
             return Lines{f.condition_error_line(5, "Repeat without corresponding Until")};
         }},
        {{"    Repeat", "        While B < 2", "            B = B + 1", "        Wend",
          "        Select B", "        Case 1", "        EndSelect"},
         [](P f) {
             return Lines{f.condition_error_line(5, "Repeat without corresponding Until")};
         }},
        {{"    Repeat : B = 1"},
         [](P f) {
             return Lines{f.condition_error_line(5, "Repeat without corresponding Until")};
         }},
        {{"    While A < 1 B = 1"},
         [](P f) { return Lines{f.error_line(5, "Colon Required between commands")}; }},
        {{"    While A < 1 : B = 1 : Wend : B = 2"},
         [](P f) {
             return Lines{f.error_line(
                 5, "Wend terminated the line. No commands are allowed after it on the same line")};
         }},
        // Nothing after WEND or after the UNTIL condition is dropped without a message.
        {{"    While A < 1", "        B = 1", "    Wend : B = 2"},
         [](P f) {
             return Lines{f.error_line(
                 7, "Wend terminated the line. No commands are allowed after it on the same line")};
         }},
        {{"    Repeat", "        B = 1", "    Until A = 1 : B = 2"},
         [](P f) {
             return Lines{f.error_line(
                 7,
                 "Until terminated the line. No commands are allowed after it on the same line")};
         }},
        {{"    Repeat : B = 1 : Until A = 1 : B = 2"},
         [](P f) {
             return Lines{f.error_line(
                 5,
                 "Until terminated the line. No commands are allowed after it on the same line")};
         }},
        {{"    Wend"},
         [](P f) {
             return Lines{f.error_line(
                 5, "Misplaced or Incorrect 'WEND'. Also check its corresponding WHILE Command")};
         }},
        {{"    Until A = 1"},
         [](P f) {
             return Lines{f.error_line(5, "Misplaced or Incorrect 'UNTIL'. Also check its "
                                          "corresponding REPEAT Command")};
         }},
        {{"    While A < 1", "    Wend", "    Wend"},
         [](P f) {
             return Lines{f.error_line(
                 7, "Misplaced or Incorrect 'WEND'. Also check its corresponding WHILE Command")};
         }},
        {{"    Break"}, [](P f) { return Lines{f.error_line(5, "Misplaced BREAK command")}; }},
        {{"    Continue"},
         [](P f) { return Lines{f.error_line(5, "Misplaced CONTINUE command")}; }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messages(with_declarations(c.program)), c.report(*this))
            << ::testing::PrintToString(c.program);
}

// Both comment signs, the apostrophe and the semicolon, are tried. Such text must not be taken for
// a command behind WEND or UNTIL, which would be refused as in the cases above.
TEST_F(LoopErrors, CommentsMayFollowTheClosingWords) {
    EXPECT_EQ(messages(with_declarations({"    While A < 1 ' top", "        A = A + 1",
                                          "    Wend ' bottom", "    Repeat ; top",
                                          "        A = A + 1", "    Until A = 5 ' bottom",
                                          "    While A < 9 : A = A + 1 : Wend ' one line"})),
              (Lines{}));
}

// F is passed in W0 and W1 and the constant in W2 and W3, low word first: 1.5 is 3FC00000 hex, so
// W2 gets 0 and W3 gets 3FC0 hex, which is 16320.
TEST_F(LoopLayout, FloatAndDoubleConditionsReachTheirMembers) {
    // The loop is left when F < 1.5 fails: the GE member in mode 2 calls the entry of LT,
    // whose unordered result jumps, so that a NaN leaves it too.
    EXPECT_EQ(code(with_declarations({"    While F < 1.5", "    Wend"})),
              (Lines{"; while f < 1.5", "_lbl__2:", "mov.w _f,w0", "mov.w _fhh,w1", "mov.w #0,w2",
                     "mov.w #16320,w3", "call ___ltsf2", "bra ge,_lbl__3", "; wend", "goto _lbl__2",
                     "_lbl__3:"}));
    // UNTIL jumps back while its condition is false: D > 2 through the LE member.
    const Lines repeat =
        with_declarations({"    Dim D As Double", "    Repeat", "    Until D > 2"});
    // The program must compile without messages before its code is searched.
    EXPECT_EQ(messages(repeat), Lines{});
    const Lines out = code(repeat);
    EXPECT_NE(std::find(out.begin(), out.end(), "bra le,_lbl__2"), out.end())
        << ::testing::PrintToString(out);
    // Some call to a routine for doubles must be there; the test leaves open which one, matching
    // only the start and the end of the line.
    EXPECT_NE(std::find_if(out.begin(), out.end(),
                           [](const std::string& line) {
                               return line.rfind("call ___", 0) == 0 && line.ends_with("df2");
                           }),
              out.end());
}

} // namespace
