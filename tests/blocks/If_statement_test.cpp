// The IF statement: its layouts in block and single-line form, the jump forms, programs run
// on the simulator over tables of inputs, and its messages.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks how the IF statement is compiled, by three routes. The layout tests compare the generated
// lines one by one, the run tests execute a program on the simulator and compare its variables
// with the same logic written in C++, and the error tests compare the full list of messages.
// Programs that use the fixed variables pass through with_declarations, while the chain test
// declares its own. These four lines come first in the program, so the expected label names (_a,
// _b) and the line numbers in the messages depend on them.
const Lines declarations = {"    Dim A As Byte", "    Dim B As Byte", "    Dim C As Byte",
                            "    Dim W As Word"};

Lines with_declarations(const Lines& lines) {
    return joined(declarations, lines);
}

using IfLayout = Block_program;

// The condition is branched on in reverse: the body follows the compare directly, and bra nz skips
// it when A is not 1.
TEST_F(IfLayout, ABlockIfIsItsConditionItsBodyAndItsFalseLabel) {
    // The first statement to draw labels: 2 is the chain end, which stays unwritten.
    EXPECT_EQ(code(with_declarations({"    If A = 1 Then", "        B = 2", "    EndIf"})),
              (Lines{"; if a = 1 then", "mov.b #1,w0", "cp.b _a", "bra nz,_lbl__3", "; b = 2",
                     "mov.b #2,w0", "mov.b wreg,_b", "; endif", "_lbl__3:"}));
}

// With an ELSE the first body must jump over the second, so a goto to a further label, 4, stands
// before the false label 3. The expected lists of layout have no mov.b or cp.b lines, which code
// shows in the test above.
TEST_F(IfLayout, ElseAndElseIfPartsJumpToTheEndOfTheStatement) {
    EXPECT_EQ(layout(with_declarations({"    If A = 1 Then", "        B = 2", "    Else",
                                        "        B = 3", "    EndIf"})),
              (Lines{"; if a = 1 then", "bra nz,_lbl__3", "; b = 2", "goto _lbl__4",
                     "_lbl__3:", "; else", "; b = 3", "; endif", "_lbl__4:"}));
    // Bodies followed by an ELSEIF leave through the chain end, label 2, which is now written; the
    // body just before the ELSE leaves through label 6, the end of the ELSE part. Both labels
    // stand together after the ENDIF. With A = 2 the first test branches to label 3, the second
    // falls through to b = 3, and goto _lbl__2 leaves the statement.
    EXPECT_EQ(
        layout(with_declarations({"    If A = 1 Then", "        B = 2", "    ElseIf A = 2 Then",
                                  "        B = 3", "    ElseIf A = 3 Then", "        B = 4",
                                  "    Else", "        B = 5", "    EndIf"})),
        (Lines{
            "; if a = 1 then", "bra nz,_lbl__3", "; b = 2", "goto _lbl__2", "; elseif a = 2 then",
            "_lbl__3:",        "bra nz,_lbl__4", "; b = 3", "goto _lbl__2", "; elseif a = 3 then",
            "_lbl__4:",        "bra nz,_lbl__5", "; b = 4", "goto _lbl__6", "_lbl__5:",
            "; else",          "; b = 5",        "; endif", "_lbl__6:",     "_lbl__2:"}));
    // ELSE IF written apart is an ELSEIF; the ELSE line may hold the part's first statement.
    EXPECT_EQ(
        layout(with_declarations({"    If A = 1 Then", "        B = 2", "    Else If A = 2 Then",
                                  "        B = 3", "    Else B = 4", "        C = 5",
                                  "    EndIf ' done"})),
        (Lines{"; if a = 1 then", "bra nz,_lbl__3", "; b = 2", "goto _lbl__2",
               "; else if a = 2 then", "_lbl__3:", "bra nz,_lbl__4", "; b = 3", "goto _lbl__5",
               "_lbl__4:", "; else b = 4", "; c = 5", "; endif ' done", "_lbl__5:", "_lbl__2:"}));
}

TEST_F(IfLayout, TheSingleLineFormWritesTheSameLabelsWithoutMarkers) {
    // The whole source line appears once as a marker and its parts get none. The label numbers
    // show that a chain end is drawn even when it is not written: the first IF uses 3 and leaves
    // out 2, the second uses 5 and 6 and leaves out 4, and the third writes its chain end 7
    // because it has an ELSEIF.
    EXPECT_EQ(layout(with_declarations({"    If A = 1 Then B = 2 : C = 3",
                                        "    If A = 1 Then B = 2 : Else : C = 3 : EndIf",
                                        "    If A = 1 Then B = 2 : ElseIf A = 2 Then B = 3 : Else "
                                        ": B = 4"})),
              (Lines{"; if a = 1 then b = 2 : c = 3", "bra nz,_lbl__3",
                     "_lbl__3:", "; if a = 1 then b = 2 : else : c = 3 : endif", "bra nz,_lbl__5",
                     "goto _lbl__6", "_lbl__5:", "_lbl__6:",
                     "; if a = 1 then b = 2 : elseif a = 2 then b = 3 : else : b = 4",
                     "bra nz,_lbl__8", "goto _lbl__7", "_lbl__8:", "bra nz,_lbl__9",
                     "goto _lbl__10", "_lbl__9:", "_lbl__10:", "_lbl__7:"}));
    // THEN with a label that names no variable: the body jumps to it.
    EXPECT_EQ(layout(with_declarations({"    If A = 1 Then Done", "Done:"})),
              (Lines{"; if a = 1 then done", "bra nz,_lbl__3", "goto done", "_lbl__3:", "done:"}));
}

TEST_F(IfLayout, JumpFormsBranchToTheirTargetAndWriteNoLabelOfTheirOwn) {
    // The loop owns label 2 at its top and label 3 at its exit. A jump form branches on the
    // condition as written (bra z for =), straight to the exit, the top or the named label, so it
    // needs neither a false label nor a goto.
    EXPECT_EQ(layout(with_declarations({"    While", "        If A = 1 Then Break",
                                        "        If A = 2 Then Continue",
                                        "        If A = 3 Then Bra Done", "    Wend", "Done:"})),
              (Lines{"; while", "_lbl__2:", "; if a = 1 then break", "bra z,_lbl__3",
                     "; if a = 2 then continue", "bra z,_lbl__2", "; if a = 3 then bra done",
                     "bra z,done", "; wend", "goto _lbl__2", "_lbl__3:", "done:"}));
    // NOT makes the condition a value, which jumps to the target when it holds; AND, OR and
    // XOR leave the single-line form, whose body is the BREAK statement.
    EXPECT_EQ(layout(with_declarations({"    While", "        If Not A = 1 Then Break",
                                        "        If A = 1 And B = 2 Then Break", "    Wend"})),
              (Lines{"; while",
                     "_lbl__2:",
                     "; if not a = 1 then break",
                     "bra z,1f",
                     "bra $+4",
                     "1:",
                     "xor.w #1,w0",
                     "bra nz,_lbl__3",
                     "; if a = 1 and b = 2 then break",
                     "bra z,1f",
                     "bra $+4",
                     "1:",
                     "mov.w w0,[w15++]",
                     "bra z,1f",
                     "bra $+4",
                     "1:",
                     "and.w w0,[--w15],w0",
                     "bra z,_lbl__7",
                     "goto _lbl__3",
                     "_lbl__7:",
                     "; wend",
                     "goto _lbl__2",
                     "_lbl__3:"}));
}

TEST_F(IfLayout, ThenIsSoughtOnlyInTheStatementsOwnText) {
    // A THEN in the comment or in a quoted string makes no jump form.
    EXPECT_EQ(
        messages(with_declarations({"    While", "        If A = 1 ' Then Break", "    Wend"})),
        (Lines{error_line(6, "Then directive missing from If command")}));
    // A jump form's condition must end at its THEN.
    EXPECT_EQ(
        messages(with_declarations({"    While", "        If A = 1 B Then Break", "    Wend"})),
        (Lines{error_line(6, "Then directive missing from If command")}));
}

// The branch a chain of IF, ELSEIF and ELSE takes for each input, in both forms, run.
struct Chain {
    Lines lines; // with {A} for the input's variable and {R} for the case's result
    // Gives the value the chain must leave in {R} for an input, including 0 where no branch
    // assigns it, since the program clears {R} before the chain.
    std::function<int(int)> reference;
};

// Takes the line by value, so the chain's template stays intact for the next input. Each loop
// searches from the start again after a replacement and ends when no placeholder is left; a
// replacement that itself held {R} or {A} would never let it end.
std::string substituted(std::string line, const std::string& input, const std::string& result) {
    for (std::size_t at; (at = line.find("{R}")) != std::string::npos;) line.replace(at, 3, result);
    for (std::size_t at; (at = line.find("{A}")) != std::string::npos;) line.replace(at, 3, input);
    return line;
}

// Builds one program from 5 chains times 16 inputs, 80 cases in all, and runs it once. Each case
// has its own input and result variable, numbered by k, so no case can disturb another.
TEST(IfRuns, ChainsTakeTheBranchOfTheirFirstHoldingCondition) {
    const std::vector<Chain> chains = {
        {{"If {A} < 10 Then", "{R} = 1", "ElseIf {A} < 100 Then", "If {A} = 50 Then", "{R} = 2",
          "Else", "{R} = 3", "EndIf", "ElseIf {A} = 200 Then", "{R} = 4", "Else", "{R} = 5",
          "EndIf"},
         [](int a) {
             // The nested IF belongs to the second branch: 50 gives 2 and 99 gives 3. 200 gives 4
             // through the second ELSEIF, and 128 falls through to 5.
             return a < 10 ? 1 : a < 100 ? (a == 50 ? 2 : 3) : a == 200 ? 4 : 5;
         }},
        {{"If {A} < 10 Then {R} = 1 : ElseIf {A} < 100 Then {R} = 2 : Else : {R} = 3 : EndIf"},
         [](int a) { return a < 10    ? 1
                            : a < 100 ? 2
                                      : 3; }},
        {{"If {A} >= 128 Then {R} = 7"}, [](int a) { return a >= 128 ? 7 : 0; }},
        {{"If {A} <> 9 Then", "If {A} > 100 Then {R} = 1 : Else : {R} = 2", "Else", "{R} = 3",
          "EndIf"},
         [](int a) { return a != 9 ? (a > 100 ? 1 : 2) : 3; }},
        {{"{R} = 9", "If {A} = 0 Then", "ElseIf {A} = 1 Then", "Else", "{R} = 4", "EndIf"},
         [](int a) { return a <= 1 ? 9 : 4; }},
    };
    // The inputs lie on and beside the constants the chains compare with (10, 50, 100, 128, 200),
    // plus both ends of a Byte, so a branch that is off by one or reads the Byte as signed shows
    // up.
    const int inputs[] = {0, 1, 9, 10, 49, 50, 51, 99, 100, 101, 127, 128, 199, 200, 201, 255};
    Lines program;
    std::vector<int> expected;
    int k = 0;
    for (const Chain& chain : chains)
        for (int input : inputs) {
            const std::string result = "R" + std::to_string(k);
            const std::string variable = "In" + std::to_string(k);
            // Inserting at the front gathers the declarations ahead of all statements, in reverse
            // order of the cases. The checks go by name, so that order does not matter.
            program.insert(program.begin(), "    Dim " + result + " As Word");
            program.insert(program.begin(), "    Dim " + variable + " As Byte");
            program.push_back("    " + variable + " = " + std::to_string(input));
            // The third chain assigns nothing below 128, and its reference expects 0 there.
            program.push_back("    " + result + " = 0");
            for (const std::string& line : chain.lines)
                program.push_back("    " + substituted(line, variable, result));
            // Pushed once per case in step with k, so expected[i] belongs to the variable R
            // followed by i.
            expected.push_back(chain.reference(input));
            ++k;
        }
    const Program_run run(program);
    // Stops here if the program did not run, as the results read below would mean nothing.
    ASSERT_TRUE(run.ok());
    // A failing case number gives its chain and input: case 37 is 2 * 16 + 5, so the third chain
    // with inputs[5], which is 50.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(run.word("R" + std::to_string(i)), static_cast<std::uint32_t>(expected[i]))
            << "case " << i;
}

TEST(IfRuns, JumpFormsLeaveContinueAndSkipInALoop) {
    // A is raised at the top of the body, so the CONTINUE at 3 still moves on. The GoTo keeps
    // ordinary turns from running into the code at Jumped, which only the two Bra forms reach. The
    // second loop has no condition and ends only through its BREAK.
    const Program_run run(with_declarations({"    Dim Total As Word",
                                             "    Dim Skipped As Word",
                                             "    A = 0",
                                             "    While A < 20",
                                             "        A = A + 1",
                                             "        If A = 3 Then Continue",
                                             "        If A > 15 Then Break",
                                             "        If A = 10 Then Bra Jumped",
                                             "        If Not A <> 12 Then Bra Jumped",
                                             "        Total = Total + A",
                                             "        GoTo Next_one",
                                             "Jumped:",
                                             "        Skipped = Skipped + A",
                                             "Next_one:",
                                             "    Wend",
                                             "    B = A",
                                             "    Dim Turns As Byte",
                                             "    While",
                                             "        Turns = Turns + 1",
                                             "        If Not Turns < 5 Then Break",
                                             "    Wend"}));
    ASSERT_TRUE(run.ok());
    // The same loop in C++: total gathers 1 to 15 without 3, 10 and 12, which is 95, and skipped
    // gathers 10 + 12 = 22.
    int total = 0, skipped = 0, a = 0;
    while (a < 20) {
        ++a;
        if (a == 3) continue;
        if (a > 15) break;
        // 10 comes from the plain jump form and 12 from Not A <> 12, the negated one; both land on
        // the same label.
        if (a == 10 || a == 12) {
            skipped += a;
            continue;
        }
        total += a;
    }
    EXPECT_EQ(run.word("Total"), static_cast<std::uint32_t>(total));
    EXPECT_EQ(run.word("Skipped"), static_cast<std::uint32_t>(skipped));
    // A is copied after the loop: 16 is the first value above 15, so the loop left by BREAK and
    // not by its own test at 20.
    EXPECT_EQ(run.byte("B"), 16u);
    // Not Turns < 5 first holds on the fifth turn.
    EXPECT_EQ(run.byte("Turns"), 5u);
}

using IfErrors = Block_program;

struct Error_case {
    Lines program; // after the declarations (lines 1 to 4)
    // Returns the complete expected list, in order. The fixture comes in as an argument because
    // the lambdas capture nothing and need its error_line and condition_error_line.
    std::function<Lines(const Block_program&)> report;
};

// The whole list is compared, so a follow-on message that a case does not name fails it too.
TEST_F(IfErrors, EachMessageAtItsLine) {
    using P = const Block_program&;
    const std::vector<Error_case> cases = {
        {{"    If A = 1 Then", "        B = 1"},
         [](P f) { return Lines{f.condition_error_line(5, "If without corresponding EndIf")}; }},
        // The pairing error names the IF line, also past complete blocks inside it.
        {{"    If A = 1 Then", "        While B < 3", "            If C = 1 Then",
          "            EndIf", "            B = B + 1", "        Wend"},
         [](P f) { return Lines{f.condition_error_line(5, "If without corresponding EndIf")}; }},
        {{"    If"}, [](P f) { return Lines{f.condition_error_line(5, "General Syntax Error")}; }},
        {{"    If A = 1"},
         [](P f) { return Lines{f.error_line(5, "Then directive missing from If command")}; }},
        {{"    If A = 1 Then :"},
         [](P f) {
             // A colon alone after THEN does not count as a body, nor does it open a block IF,
             // which would be reported for its missing ENDIF.
             return Lines{f.error_line(5, "Command or Assignment required after Then directive")};
         }},
        {{"    If A = 1 Then Break"},
         [](P f) { return Lines{f.error_line(5, "Misplaced BREAK command")}; }},
        {{"    If A = 1 Then Continue"},
         [](P f) { return Lines{f.error_line(5, "Misplaced CONTINUE command")}; }},
        {{"    While", "    If A = 1 Then Break : B = 1", "    Wend"},
         [](P f) {
             // The WHILE gives BREAK a loop to leave, so the misplaced message of the earlier case
             // cannot arise and only the statement after the colon is refused.
             return Lines{f.error_line(
                 6, "Break terminated the line. No more commands are allowed to follow it")};
         }},
        {{"    While", "    If A = 1 Then Continue : B = 1", "    Wend"},
         [](P f) {
             return Lines{f.error_line(
                 6, "Continue terminated the line. No more commands are allowed to follow it")};
         }},
        {{"    While", "    If A = 1 Then Break B", "    Wend"},
         [](P f) {
             // Without a colon the rest of the line is not taken as a further command, so the
             // message quotes the leftover text with its spaces.
             return Lines{
                 f.error_line(6, "Unrecognised, Illegal or Unresolvable character found ' B '")};
         }},
        {{"    If A = 1 Then Bra Nowhere"},
         [](P f) { return Lines{f.error_line(5, "Label 'Nowhere' not found")}; }},
        {{"    If A = 1 Then Bra Here : B = 1", "Here:"},
         [](P f) {
             return Lines{f.error_line(5, "The Label name terminated the line. No more commands "
                                          "are allowed to follow it")};
         }},
        {{"    If A = 1 Then", "    ElseIf", "    EndIf"},
         [](P f) {
             return Lines{f.error_line(6, "General Syntax Error"),
                          f.error_line(7, "Misplaced or Incorrect 'ENDIF'. Also check its "
                                          "corresponding IF Command")};
         }},
        {{"    If A = 1 Then", "    ElseIf A = 2", "    EndIf"},
         [](P f) {
             return Lines{f.error_line(6, "Then directive missing from ElseIf command"),
                          f.error_line(7, "Misplaced or Incorrect 'ENDIF'. Also check its "
                                          "corresponding IF Command")};
         }},
        // The messages of an ELSEIF condition name the IF line.
        {{"    If A = 1 Then", "        B = 1", "    ElseIf Dword = 1 Then", "    EndIf"},
         [](P f) {
             return Lines{
                 f.condition_error_line(5, "DWORD Keyword cannot be used at this position")};
         }},
        {{"    If A = 1 Then B = 1 : ElseIf A = 2 B = 1"},
         [](P f) {
             // The single-line form has a wording of its own, and as no ENDIF follows there is
             // just one message.
             return Lines{
                 f.error_line(5, "Then directive missing from single line ElseIf command")};
         }},
        {{"    If A = 1 Then B = 1 : Else B = 2"},
         [](P f) { return Lines{f.error_line(5, "Colon missing from after Else directive")}; }},
        {{"    If A = 1 Then B = 1 : EndIf : B = 2"},
         [](P f) {
             return Lines{f.error_line(5, "EndIf terminated the Line. No commands are allowed to "
                                          "follow it on the same line")};
         }},
        // Text after a block ENDIF, or after THEN on a block ELSEIF line, is not dropped.
        {{"    If A = 1 Then", "        B = 1", "    EndIf : B = 2"},
         [](P f) {
             return Lines{f.error_line(7, "EndIf terminated the Line. No commands are allowed to "
                                          "follow it on the same line")};
         }},
        {{"    If A = 1 Then", "    ElseIf A = 2 Then B = 3", "    EndIf"},
         [](P f) {
             return Lines{f.error_line(6, "Then terminated the ElseIf line. No commands are "
                                          "allowed to follow it on the same line")};
         }},
        // A second ELSE, or an ELSEIF after ELSE, is refused at its line; its lines go on
        // with the ELSE part, and the statement still ends at its ENDIF.
        {{"    If A = 1 Then", "    Else", "        B = 1", "    Else", "        B = 2",
          "    EndIf"},
         [](P f) { return Lines{f.error_line(8, "Misplaced ELSE command")}; }},
        {{"    If A = 1 Then", "    Else", "    ElseIf A = 2 Then", "        B = 2", "    EndIf"},
         [](P f) { return Lines{f.error_line(7, "Misplaced ELSEIF command")}; }},
        {{"    If A = 1 Then B = 1 : Else : B = 2 : Else : B = 3"},
         [](P f) { return Lines{f.error_line(5, "Misplaced ELSE command")}; }},
        // A closing word no statement takes, at the top or inside a block.
        {{"    EndIf"},
         [](P f) {
             return Lines{f.error_line(
                 5, "Misplaced or Incorrect 'ENDIF'. Also check its corresponding IF Command")};
         }},
        {{"    Else"},
         [](P f) {
             return Lines{f.error_line(
                 5, "Misplaced or Incorrect 'ELSE'. Also check its corresponding IF Command")};
         }},
        {{"    If A = 1 Then", "        Wend", "    EndIf"},
         [](P f) {
             return Lines{f.error_line(
                 6, "Misplaced or Incorrect 'WEND'. Also check its corresponding WHILE Command")};
         }},
        {{"    If A = 1 Then", "        Case 2", "    EndIf"},
         [](P f) { return Lines{f.error_line(6, "Misplaced CASE command")}; }},
    };
    for (const Error_case& c : cases) {
        const Lines program = with_declarations(c.program);
        EXPECT_EQ(messages(program), c.report(*this)) << ::testing::PrintToString(c.program);
    }
}

TEST_F(IfErrors, ACommentMayFollowEveryClosingWord) {
    // Both comment signs, ' and ;, are tried. The comment after the single-line EndIf must not
    // count as a command following it, which would be an error.
    EXPECT_EQ(messages(with_declarations({"    If A = 1 Then ' one", "    ElseIf A = 2 Then ; two",
                                          "    Else ' three", "    EndIf ' four",
                                          "    If A = 1 Then B = 1 : EndIf ' five", "    Stop"})),
              (Lines{}));
}

} // namespace
