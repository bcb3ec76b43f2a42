// The SELECT statement: its layout, programs run on the simulator over tables of selector
// values (lists, ranges, a list ending in a range, relational cases, CASE ELSE, signs and
// expressions, BREAK), and its messages.

#include "support/Block_statement_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const Lines declarations = {"    Dim X As Byte", "    Dim B As Byte", "    Dim W As Word",
                            "    Dim F As Float"};

Lines with_declarations(const Lines& lines) {
    return joined(declarations, lines);
}

using SelectLayout = Block_program;

// Each part leaves for the next one when its test fails. In "Case 2, 3" the first value jumps into
// the body on a match (bra z to label 5), and only the last jumps away on a mismatch (bra nz to
// label 6). The range's lower bound 5 is tested as x - 4 with "leu": 4 leaves and 5 goes on, then
// 9 passes and 10 leaves through "gtu". The label numbers are pinned too, so a change in how many
// labels a part takes fails here even when the jumps stay right.
TEST_F(SelectLayout, PartsTestTheSelectorAndJumpToTheEnd) {
    // The end label is 2, the first next-part label 3.
    EXPECT_EQ(layout(with_declarations({"    Select X", "    Case 1", "        B = 1",
                                        "    Case 2, 3", "        B = 2", "    Case Else",
                                        "        B = 3", "    EndSelect"})),
              (Lines{"; select x", "; case 1", "bra nz,_lbl__3", "; b = 1", "goto _lbl__2",
                     "_lbl__3:", "; case 2, 3", "bra z,_lbl__5", "bra nz,_lbl__6",
                     "_lbl__5:", "; b = 2", "; case else", "goto _lbl__8", "_lbl__6:", "; b = 3",
                     "; endselect", "_lbl__8:", "_lbl__2:"}));
    // A range is two tests that leave for the next part; the values listed before it jump
    // past them to the body.
    EXPECT_EQ(
        code(with_declarations(
            {"    Select X", "    Case 1, 5 To 9", "        B = 1", "    EndSelect"})),
        (Lines{"; select x", "; case 1, 5 to 9", "mov.b #1,w0", "sub.b _x,wreg", "bra z,_lbl__4",
               "mov.b _x,wreg", "mov.b #4,w1", "subr.b w1,w0,[w15]", "bra leu,_lbl__3",
               "mov.b #9,w0", "cp.b _x", "bra gtu,_lbl__3", "_lbl__4:", "; b = 1", "mov.b #1,w0",
               "mov.b wreg,_b", "; endselect", "_lbl__3:", "_lbl__2:"}));
}

// The selector must be read from its temporary by every CASE, because code before or inside a part
// may change X or W. The test counts the addition of W in the emitted code, then looks for the
// store of the sum and for one comparison that uses it.
TEST_F(SelectLayout, AnExpressionSelectorIsComputedOnceIntoATemporary) {
    const Lines lines =
        code(with_declarations({"    Select X + W", "    Case 1", "        B = 1",
                                "    Case 2 + 3, X * 2", "        B = 2", "    EndSelect"}));
    int sums = 0;
    for (const std::string& line : lines) {
        // The whole line has to match, so only the addition of the word variable counts. Working
        // the selector out again at the second CASE would bring the count to 2.
        if (line == "add.w _w,wreg") ++sums;
        // A value that is an expression takes the temporary after the selector's.
        EXPECT_EQ(line.find("zrv_var2"), std::string::npos) << line;
    }
    EXPECT_EQ(sums, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "mov.w w0,zrv_var0"), lines.end());
    // "2 + 3" is folded while compiling, so the test compares with the literal 5 and emits no
    // addition for it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "sub.w w1,#5,[w15]"), lines.end());
}

TEST_F(SelectLayout, BreakWithoutALoopLeavesTheSelect) {
    // With no CASE in the SELECT, the next-part label 3 is still placed at ENDSELECT, just before
    // the end label 2 that BREAK jumps to.
    EXPECT_EQ(
        layout(with_declarations({"    Select X", "        Break", "    EndSelect"})),
        (Lines{"; select x", "; break", "goto _lbl__2", "; endselect", "_lbl__3:", "_lbl__2:"}));
    // Inside a loop the same BREAK goes to label 3, the end of the WHILE, and not to label 4, the
    // end of the SELECT. A SELECT therefore never captures a BREAK that a surrounding loop can
    // take.
    EXPECT_EQ(layout(with_declarations({"    While", "        Select X", "        Case 1",
                                        "            Break", "        EndSelect", "    Wend"})),
              (Lines{"; while", "_lbl__2:", "; select x", "; case 1", "bra nz,_lbl__5", "; break",
                     "goto _lbl__3", "; endselect", "_lbl__5:", "_lbl__4:", "; wend",
                     "goto _lbl__2", "_lbl__3:"}));
}

TEST_F(SelectLayout, CaseTestsAreSignedAsARelationWithTheSelectorOnItsLeft) {
    // A test is signed when the selector or the value is a signed variable, or the value is
    // a constant and the selector is signed. An unsigned byte in a signed test is compared
    // from a word copy.
    std::vector<std::string> members;
    // The callback appends to the vector by reference, so the vector is declared first and
    // outlives the spy. The spy is held in a local so that it still exists when code() runs below.
    const Member_override spy([&members](std::string_view name, const Member_arguments&) {
        const std::string n(name);
        // Names are recorded in one pass only; a comparison requested in another pass would
        // otherwise add further entries to the list. The CMP filter leaves out members that do not
        // compare.
        if (current_pass == 4 &&
            (n.find("CMP") != std::string::npos || n.find("cmp") != std::string::npos))
            members.push_back(n);
    });
    // The two selectors cover both directions: a signed byte against a constant, an unsigned byte
    // and a signed word, then an unsigned byte against a constant, a signed byte and a range with
    // one signed bound.
    code(with_declarations({"    Dim Sbv As SByte", "    Dim Swv As SWord", "    Select Sbv",
                            "    Case -1", "    Case X", "    Case Swv", "    EndSelect",
                            "    Select X", "    Case 5", "    Case Sbv", "    Case 1 To Swv",
                            "    EndSelect"}));
    // Seven members answer six CASE lines, because the range needs two. Each name holds the
    // condition for leaving the part, so equality appears as NE and the range as LT and GT. The
    // range also shows that signs are settled bound by bound: the constant 1 gives an unsigned
    // CMPLT, while Swv gives a signed SCMPGT.
    EXPECT_EQ(members, (Lines{"SCMPNE__BT__NM__DS", "SCMPNE__BT__WD__DS", "SCMPNE__BT__WD__DS",
                              "CMPNE__BT__NM__DS", "SCMPNE__WD__BT__DS", "CMPLT__BT__NM__DS",
                              "SCMPGT__WD__WD__DS"}));
}

// A SELECT written once as source lines and once as a C++ function that predicts its result. The
// two must be changed together, since the function is the only source of the expected values.
struct Select_case {
    Lines lines; // with {S} for the selector's variable and {R} for the result
    // Takes the selector as an unsigned byte value, 0 to 255, and returns what the result variable
    // holds after ENDSELECT, including the value left there when no part runs.
    std::function<int(int)> reference;
};

// Each search starts again from the beginning of the line, so a replacement that contained its own
// placeholder would loop for ever. Names such as In7 and R7 hold no braces. The length 3 is that
// of the placeholder.
std::string substituted(std::string line, const std::string& selector, const std::string& result) {
    for (std::size_t at; (at = line.find("{R}")) != std::string::npos;) line.replace(at, 3, result);
    for (std::size_t at; (at = line.find("{S}")) != std::string::npos;)
        line.replace(at, 3, selector);
    return line;
}

// All the SELECTs, one for each pair of statement and input, go into a single program that is run
// once. Each pair has its own selector and result variable, numbered by k, so the results can all
// be read after the run.
TEST(SelectRuns, EachValueRunsThePartOfItsFirstMatchingCase) {
    const std::vector<Select_case> statements = {
        {{"Select {S}", "Case 1, 2", "{R} = 1", "Case 5 To 9", "{R} = 2", "Case 20, 30 To 40",
          "{R} = 3", "Case > 200", "{R} = 4", "Case <= 12", "{R} = 5", "Case <> 100, = 150",
          "{R} = 6", "Case Else", "{R} = 9", "EndSelect"},
         [](int v) {
             // The order of these tests follows the order of the CASE lines, because the first
             // match wins: 5 also satisfies "<= 12" but gives 2, while 10 falls through to it and
             // gives 5.
             if (v == 1 || v == 2) return 1;
             if (v >= 5 && v <= 9) return 2;
             if (v == 20 || (v >= 30 && v <= 40)) return 3;
             if (v > 200) return 4;
             if (v <= 12) return 5;
             // "= 150" needs no test of its own here, since 150 already differs from 100. Only 100
             // fails both conditions and reaches CASE ELSE.
             if (v != 100) return 6;
             return 9;
         }},
        // No CASE ELSE: a value that matches nothing runs no part.
        {{"{R} = 7", "Select Case {S}", "Case 0", "{R} = 1", "Case >= 128", "{R} = 2",
          "Case 70, 50 To 60", "{R} = 3", "EndSelect"},
         [](int v) {
             // The 7 is stored before the SELECT, so it survives when nothing matches: 61 lies
             // just past the range and keeps it, while 60 gives 3.
             return v == 0 ? 1 : v >= 128 ? 2 : (v >= 50 && v <= 60) || v == 70 ? 3 : 7;
         }},
        // Signs: a negative or complemented constant, a sign on the whole of a constant
        // expression's first operand only.
        {{"Select {S}", "Case -1", "{R} = 1", "Case ~1", "{R} = 2", "Case -2 + 5", "{R} = 3",
          "Case Else", "{R} = 4", "EndSelect"},
         [](int v) {
             // In a byte, -1 is 255 and ~1 is 254. "-2 + 5" is (-2) + 5, so the input 3 gives 3; a
             // minus taken over the whole sum would make it -7, and 3 would end in CASE ELSE.
             return v == 255 ? 1 : v == 254 ? 2 : v == 3 ? 3 : 4;
         }},
        // A body that BREAKs leaves the SELECT.
        {{"Select {S}", "Case < 100", "{R} = 1", "If {S} < 50 Then Break", "{R} = 2", "EndSelect"},
         [](int v) { return v < 100 ? (v < 50 ? 1 : 2) : 0; }},
    };
    // The values sit on and beside the bounds used above, such as 12 and 13, 49 and 50, 60 and 61,
    // 127 and 128, 200 and 201. A bound that is off by one, or a byte compared as signed, changes
    // at least one result.
    const int inputs[] = {0,  1,  2,  3,  4,  5,  9,  10,  12,  13,  20,  29,  30,  40,  41,
                          49, 50, 55, 60, 61, 70, 99, 100, 127, 128, 150, 200, 201, 254, 255};
    Lines program;
    std::vector<int> expected;
    int k = 0;
    for (const Select_case& statement : statements)
        for (int input : inputs) {
            const std::string result = "R" + std::to_string(k);
            const std::string selector = "In" + std::to_string(k);
            // Declarations are inserted at the front while statements are appended at the back, so
            // every DIM stands above the first assignment however many pairs are added.
            program.insert(program.begin(), "    Dim " + result + " As Word");
            program.insert(program.begin(), "    Dim " + selector + " As Byte");
            program.push_back("    " + selector + " = " + std::to_string(input));
            // A SELECT may run no part at all. With this line the expected 0 of the last
            // statement, for inputs of 100 and above, does not depend on what the memory held.
            program.push_back("    " + result + " = 0");
            for (const std::string& line : statement.lines)
                program.push_back("    " + substituted(line, selector, result));
            // Pushed in step with k, so expected[i] belongs to the variable R followed by i.
            expected.push_back(statement.reference(input));
            ++k;
        }
    const Program_run run(program);
    // Stops here on failure, because the results below mean nothing unless the program was built
    // and run.
    ASSERT_TRUE(run.ok());
    // The inputs are the inner loop, so the remainder of i gives back the selector value and i
    // divided by the number of inputs gives the statement. With 30 inputs, i = 37 is input 10 of
    // the second statement.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(run.word("R" + std::to_string(i)), static_cast<std::uint32_t>(expected[i]))
            << "case " << i << ": selector " << inputs[i % std::size(inputs)];
}

// One program holds a series of separate SELECTs, each leaving its outcome in a variable of its
// own, so a failing check below points to one form.
TEST(SelectRuns, SelectorsAndValuesOfEveryForm) {
    const Program_run run(
        {"    Dim Sel As Word", "    Dim Y As Word", "    Dim Target As Word",
         "    Dim Big As Dword", "    Dim Flag As Bit", "    Dim Lo As Byte", "    Dim Hi As Byte",
         "    Dim R1 As Byte", "    Dim R2 As Byte", "    Dim R3 As Byte", "    Dim R4 As Byte",
         "    Dim R5 As Byte", "    Dim R6 As Byte", "    Dim R7 As Byte", "    Dim R8 As Byte",
         "    Dim Turns As Byte",
         // The selector is computed once, before the lines above the first CASE change it.
         "    Sel = 5", "    Y = 0", "    Select Sel + Y", "    Y = 100", "    Case 5",
         "        R1 = 1", "    Case 105", "        R1 = 2", "    EndSelect",
         // CASE -Y negates the variable into a temporary; -Y + 5 is (-Y) + 5.
         "    Y = 5", "    Target = 65531", "    Select Target", "    Case -Y", "        R2 = 1",
         "    EndSelect", "    Y = 2", "    Target = 3", "    Select Target", "    Case -Y + 5",
         "        R3 = 1", "    Case Else", "        R3 = 2", "    EndSelect",
         // A dword selector, a bit selector, variables as values and bounds.
         "    Big = 70000", "    Select Big", "    Case 65536 To 69999", "        R4 = 1",
         "    Case 70000", "        R4 = 2", "    EndSelect", "    Flag = 1", "    Select Flag",
         "    Case 0", "        R5 = 1", "    Case 1", "        R5 = 2", "    EndSelect",
         "    Lo = 10", "    Hi = 20", "    Y = 15", "    Select Y", "    Case Lo To Hi",
         "        R6 = 1", "    EndSelect",
         // BREAK in a SELECT inside a loop leaves the loop.
         "    While Turns < 10", "        Turns = Turns + 1", "        Select Turns",
         "        Case 4", "            Break", "        EndSelect", "    Wend",
         // A CASE ELSE body written on its line, an ENDSELECT with a comment.
         "    Select Lo", "    Case 1", "        R7 = 1", "    Case Else R7 = 3",
         "    EndSelect ' done", "    R8 = 1", "    Select Lo", "    EndSelect"});
    ASSERT_TRUE(run.ok());
    // Sel + Y is 5 at the SELECT. Had it been worked out again after Y became 100, it would be 105
    // and R1 would be 2.
    EXPECT_EQ(run.byte("R1"), 1u);
    // Negating 5 in a word gives 65536 - 5 = 65531, the value stored in Target.
    EXPECT_EQ(run.byte("R2"), 1u);
    // -2 + 5 is 3 and matches Target; -(2 + 5) would not, and CASE ELSE would set 2.
    EXPECT_EQ(run.byte("R3"), 1u);
    // 70000 does not fit in a word and lies one above the range, so both the full width and the
    // upper bound are tested.
    EXPECT_EQ(run.byte("R4"), 2u);
    EXPECT_EQ(run.byte("R5"), 2u);
    EXPECT_EQ(run.byte("R6"), 1u);
    // The loop ends on the turn that meets CASE 4. If BREAK left only the SELECT, the count would
    // go on to 10.
    EXPECT_EQ(run.byte("Turns"), 4u);
    EXPECT_EQ(run.byte("R7"), 3u);
    // A SELECT without any CASE is accepted and leaves R8 as it was set just before.
    EXPECT_EQ(run.byte("R8"), 1u);
}

using SelectErrors = Block_program;

// Each row is compiled separately and its complete list of messages is compared, so an extra
// message fails as well as a missing one. Rows that expect a single message thereby also check
// that the lines after the error are accepted.
TEST_F(SelectErrors, EachMessageAtItsLine) {
    using P = const Block_program&;
    // Many refused lines bring a second message, because the ENDSELECT that follows them is then
    // reported as misplaced. Rows without this text are those where the SELECT stays open for its
    // ENDSELECT or has none.
    const std::string misplaced_endselect =
        "Misplaced or Incorrect 'ENDSELECT'. Also check its corresponding SELECT Command";
    const struct {
        Lines program; // after the declarations (lines 1 to 4)
        // A function and not a ready list, because the messages are put together by methods of the
        // fixture, which is passed in when the row is checked.
        std::function<Lines(P)> report;
    } cases[] = {
        {{"    Select X", "    Case 1", "        B = 1"},
         [](P f) {
             return Lines{f.condition_error_line(5, "Select without corresponding EndSelect")};
         }},
        {{"    Select X", "    Case 1", "        If B = 1 Then", "        EndIf", "    Case 2",
          "        While B < 2", "            B = B + 1", "        Wend"},
         [](P f) {
             return Lines{f.condition_error_line(5, "Select without corresponding EndSelect")};
         }},
        {{"    Select X", "    Case ! 1", "    EndSelect"},
         [](P f) { return Lines{f.condition_error_line(5, "Unknown operator for Case")}; }},
        {{"    Select X", "    Case 1, Else", "    EndSelect"},
         [](P f) {
             return Lines{
                 f.condition_error_line(5, "Cannot use Else as part of muliple Conditions")};
         }},
        {{"    Select X", "    Case 1 : B = 1", "    EndSelect"},
         [&](P f) {
             return Lines{f.error_line(6, "Colon not allowed after Case"),
                          f.error_line(7, misplaced_endselect)};
         }},
        {{"    Select X", "    Case 1 To 5 : B = 1", "    EndSelect"},
         [&](P f) {
             return Lines{f.error_line(6, "Colon not allowed after Case"),
                          f.error_line(7, misplaced_endselect)};
         }},
        {{"    Select X", "    Case Else : B = 1", "    EndSelect"},
         [&](P f) {
             return Lines{f.error_line(6, "Colon not allowed after Case Else"),
                          f.error_line(7, misplaced_endselect)};
         }},
        {{"    Select X", "    Case", "    EndSelect"},
         [&](P f) {
             return Lines{f.condition_error_line(5, "Item is Missing"),
                          f.error_line(7, misplaced_endselect)};
         }},
        {{"    Select X", "    Case 1,", "    EndSelect"},
         [&](P f) {
             // A trailing comma promises another value, so it gets the same message as a CASE with
             // no value at all.
             return Lines{f.condition_error_line(5, "Item is Missing"),
                          f.error_line(7, misplaced_endselect)};
         }},
        {{"    Select X", "    Case ~F", "    EndSelect"},
         [&](P f) {
             return Lines{f.condition_error_line(5, "Floating point not supported with complement"),
                          f.error_line(7, misplaced_endselect)};
         }},
        {{"    Select X", "    Case -Here", "    EndSelect", "Here:"},
         [&](P f) {
             // The label is defined only after ENDSELECT, so the message also depends on a forward
             // name being recognised as a label.
             return Lines{
                 f.condition_error_line(5, "Cannot precede a label name with a sign or complement"),
                 f.error_line(7, misplaced_endselect)};
         }},
        {{"    Select X", "    Case Abs(B)", "    EndSelect"},
         [&](P f) {
             return Lines{
                 f.condition_error_line(5, "Cannot use an Inline Command at this position"),
                 f.error_line(7, misplaced_endselect)};
         }},
        {{"    Select X", "    Case 1 2", "    EndSelect"},
         [](P f) {
             return Lines{f.error_line(6, "Comma missing, or command terminated incorrectly")};
         }},
        {{"    Select X B", "    EndSelect"},
         [&](P f) {
             // The error is in the SELECT line itself, so the ENDSELECT one line below it is
             // refused too.
             return Lines{
                 f.error_line(5, "Unrecognised, Illegal or Unresolvable character found ' B '"),
                 f.error_line(6, misplaced_endselect)};
         }},
        {{"    Select X", "    Case 1 To 5, 7", "    EndSelect"},
         [&](P f) {
             // A range has to be the last item of its list: "1, 5 To 9" is accepted elsewhere in
             // these tests, while a comma after the range is left over as unresolvable text.
             return Lines{
                 f.error_line(6, "Unrecognised, Illegal or Unresolvable characters found ' , 7 '"),
                 f.error_line(7, misplaced_endselect)};
         }},
        // No CASE may follow CASE ELSE: each is refused at its line, and the lines after it
        // go on with the ELSE body.
        {{"    Select X", "    Case Else", "        B = 1", "    Case 5", "        B = 2",
          "    Case Else", "        B = 3", "    EndSelect"},
         [](P f) {
             return Lines{f.error_line(8, "Comma missing, or command terminated incorrectly"),
                          f.error_line(10, "Comma missing, or command terminated incorrectly")};
         }},
        {{"    Select X", "    Case 1", "    EndSelect B"},
         [](P f) {
             return Lines{f.error_line(7, "Comma missing, or command terminated incorrectly")};
         }},
        // A selector or value of a type without a letter.
        {{"    Dim Dd As Dword", "    Dim Q As Dd.Qword", "    Select X", "    Case Q",
          "    EndSelect"},
         [&](P f) {
             return Lines{
                 f.error_line(8, "Q is an unsupported variable type/value at this position"),
                 f.error_line(9, misplaced_endselect)};
         }},
        {{"    Dim Dd As Dword", "    Dim Q As Dd.Qword", "    Select Q", "    EndSelect"},
         [&](P f) {
             return Lines{
                 f.error_line(7, "Q is an unsupported variable type/value at this position"),
                 f.error_line(8, misplaced_endselect)};
         }},
        {{"    Case 1"}, [](P f) { return Lines{f.error_line(5, "Misplaced CASE command")}; }},
        {{"    EndSelect"}, [&](P f) { return Lines{f.error_line(5, misplaced_endselect)}; }},
        // A closing word inside a part that no statement there takes.
        {{"    Select X", "    Case 1", "        EndIf", "    EndSelect"},
         [](P f) {
             // Only the stray ENDIF is reported; the SELECT around it remains open and its
             // ENDSELECT is accepted.
             return Lines{f.error_line(
                 7, "Misplaced or Incorrect 'ENDIF'. Also check its corresponding IF Command")};
         }},
        {{"    Select X", "    Case 1", "        If B = 1 Then", "    Case 2", "        EndIf",
          "    EndSelect"},
         [](P f) { return Lines{f.error_line(8, "Misplaced CASE command")}; }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messages(with_declarations(c.program)), c.report(*this))
            << ::testing::PrintToString(c.program);
}

// Both selectors are compared by calling a routine. The messages are checked first, so that a
// refused program shows up as its message and not as a call that cannot be found.
TEST_F(SelectErrors, StringAndDoubleKeysReachTheirMembers) {
    const Lines string_select = with_declarations(
        {"    Dim S As String * 8", "    Select S", "    Case \"ab\"", "    EndSelect"});
    EXPECT_EQ(messages(string_select), Lines{});
    const Lines out = code(string_select);
    EXPECT_NE(std::find(out.begin(), out.end(), "call __code_string_comparison"), out.end());
    // A CASE skips its block when the value differs: the NE member, through ___nedf2.
    const Lines double_select =
        with_declarations({"    Dim D As Double", "    Select D", "    Case 1", "    EndSelect"});
    EXPECT_EQ(messages(double_select), Lines{});
    const Lines double_out = code(double_select);
    EXPECT_NE(std::find(double_out.begin(), double_out.end(), "call ___nedf2"), double_out.end())
        << ::testing::PrintToString(double_out);
}

} // namespace
