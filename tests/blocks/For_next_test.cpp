// The FOR ... NEXT loop: its layout, loops run on the simulator at the edges of each type, and
// its messages.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const Lines declarations = {"    Dim B As Byte",  "    Dim N As Byte",   "    Dim I As Word",
                            "    Dim K As Word",  "    Dim D As Dword",  "    Dim S As SWord",
                            "    Dim F As Float", "    Dim A[4] As Byte"};

Lines with_declarations(const Lines& lines) {
    return joined(declarations, lines);
}

using ForLayout = Block_program;

TEST_F(ForLayout, StartTestBodyNextAndExitLabel) {
    EXPECT_EQ(
        code(with_declarations({"    For I = 1 To 10", "        K = K + I", "    Next"})),
        (Lines{"; for i = 1 to 10", "mov.w #1,w0", "mov.w w0,_i", "_lbl__2:", "mov.w _i,w1",
               "sub.w w1,#10,[w15]", "bra gtu,_lbl__3", "; k = k + i", "mov.w _i,w0", "add.w _k",
               "_lbl__4:", "; next", "inc.w _i", "nop;__use__tgoto 0,sr,0,_lbl__2", "_lbl__3:"}));
}

} // namespace

namespace {

// One loop of a run: the loop variable's declaration, the FOR line's values, and a count after
// which the body leaves by BREAK (0: none).
struct Loop_case {
    const char* type; // Byte, Word, Dword, SByte, SWord
    std::int64_t start;
    std::int64_t end;
    std::int64_t step; // the step's value; written as a constant unless step_type is given
    bool down;
    const char* step_type = nullptr; // a step variable of that type
    int break_at = 0;
};

struct Loop_outcome {
    std::uint32_t count;
    std::uint32_t final_value;
};

int width_of(const std::string& type) {
    if (type == "Byte" || type == "SByte") return 8;
    if (type == "Word" || type == "SWord") return 16;
    return 32;
}

// The loop as the generated code runs it: the test at the top, the body, the step at the
// variable's width, and for unsigned bytes and words (and dwords counting down) a carry or
// borrow that ends the loop, a byte or word step with a wider step's upper part not zero too.
Loop_outcome model(const Loop_case& c) {
    const int width = width_of(c.type);
    const bool is_signed = c.type[0] == 'S';
    const std::uint64_t mask = width == 32 ? 0xFFFFFFFFull : (1ull << width) - 1;
    const std::uint64_t step = static_cast<std::uint64_t>(c.step);
    std::uint64_t v = static_cast<std::uint64_t>(c.start) & mask;
    auto as_signed = [&](std::uint64_t x) {
        return static_cast<std::int64_t>(x << (64 - width)) >> (64 - width);
    };
    std::uint32_t count = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        const std::int64_t current = is_signed ? as_signed(v) : static_cast<std::int64_t>(v);
        if (c.down ? current < c.end : current > c.end) break;
        ++count;
        if (c.break_at != 0 && static_cast<int>(count) == c.break_at) break;
        const std::uint64_t low = step & mask;
        const bool wide_step = (step & ~mask) != 0;
        const std::uint64_t next = c.down ? v - low : v + low;
        const bool carry = c.down ? low > v : next > mask;
        v = next & mask;
        if (is_signed) continue;
        if (width == 32 && !c.down) continue;
        if (wide_step || carry) break;
    }
    return {count, static_cast<std::uint32_t>(v)};
}

TEST(ForRuns, IterationCountsAndFinalValuesAtTheEdges) {
    const std::vector<Loop_case> cases = {
        {"Byte", 250, 255, 1, false},
        {"Byte", 5, 0, 1, true},
        {"Byte", 0, 255, 3, false},
        {"Byte", 10, 0, 4, true},
        {"Byte", 0, 255, 256, false},
        {"Byte", 0, 200, 300, false, "Word"},
        {"Byte", 0, 200, 7, false, "Word"},
        {"Byte", 200, 0, 256, true, "Word"},
        {"Byte", 10, 5, 1, false},
        {"Byte", 0, 10, 0, false, nullptr, 5},
        {"Word", 65530, 65535, 2, false},
        {"Word", 65530, 65535, 1, false},
        {"Word", 3, 0, 1, true},
        {"Word", 1000, 0, 300, true},
        {"Word", 0, 65535, 65536, false},
        {"Word", 0, 10, 65537, false, "Dword"},
        {"Word", 0, 10, 3, false, "Dword"},
        {"Word", 0, 1000, 0, false, "Byte", 7},
        {"Dword", 3, 0, 1, true},
        {"Dword", 100000, 0, 30000, true, "Word"},
        {"Dword", 65534, 65537, 1, false},
        {"SByte", -5, 5, 1, false},
        {"SByte", 5, -5, 1, true},
        {"SWord", -300, 300, 100, false},
        {"SWord", 300, -300, 100, true, "Word"},
        {"SByte", 120, 125, 2, false},
        {"SWord", -32760, -32766, 4, true},
    };
    Lines program;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const std::string n = std::to_string(i);
        program.push_back("    Dim V" + n + " As " + c.type);
        program.push_back("    Dim C" + n + " As Word");
        if (c.step_type != nullptr) program.push_back("    Dim T" + n + " As " + c.step_type);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const std::string n = std::to_string(i);
        std::string step = std::to_string(c.step);
        if (c.step_type != nullptr) {
            program.push_back("    T" + n + " = " + step);
            step = "T" + n;
        }
        program.push_back("    For V" + n + " = " + std::to_string(c.start) + " To " +
                          std::to_string(c.end) + " Step " + (c.down ? "-" : "") + step);
        program.push_back("        C" + n + " = C" + n + " + 1");
        if (c.break_at != 0)
            program.push_back("        If C" + n + " = " + std::to_string(c.break_at) +
                              " Then Break");
        program.push_back("    Next");
    }
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const std::string n = std::to_string(i);
        const Loop_outcome expected = model(c);
        const int width = width_of(c.type);
        const std::uint32_t final_value = width == 8    ? run.byte("V" + n)
                                          : width == 16 ? run.word("V" + n)
                                                        : run.dword("V" + n);
        EXPECT_EQ(run.word("C" + n), expected.count) << "case " << i;
        EXPECT_EQ(final_value, expected.final_value) << "case " << i;
    }
}

} // namespace

namespace {

using ForErrors = Block_program;

// Each program follows the declarations (lines 1 to 8); the messages are listed at the line
// they name.
TEST_F(ForErrors, EachMessageAtItsLine) {
    const struct {
        Lines program;
        int line;
        std::string message;
    } cases[] = {
        {{"    For Print = 1 To 5"},
         9,
         "'PRINT' is a Protected Keyword used by the compiler or assembler, and cannot be used at "
         "this position"},
        {{"    For B + N = 1 To 5"},
         9,
         "Single Byte, Word, Dword, Float or Double type variable Required. Use a Repeat-Until "
         "loop instead"},
        {{"    For 5 = 1 To 5"},
         9,
         "Byte, Word, Dword, Float or Double type variable Required. Use a Repeat-Until loop "
         "instead"},
        {{"    For B.0 = 0 To 1"},
         9,
         "Byte, Word, Dword, Float or Double type variable Required. Use a Repeat-Until loop "
         "instead"},
        {{"    For A = 1 To 5"},
         9,
         "Cannot use an array as first variable in a For-Next statement. Use a Repeat-Until loop "
         "instead"},
        {{"    For B 1 To 5"}, 9, "Equals character '=' missing"},
        // A label is no loop variable and no step.
        {{"    For Here = 1 To 5", "Here:"},
         9,
         "Byte, Word, Dword, Float or Double type variable Required. Use a Repeat-Until loop "
         "instead"},
        {{"    For B = 1 To 5 Step Here", "Here:"},
         9,
         "HERE is an unsupported variable type/value at this position"},
        {{"    For B = N.1 To 5"},
         9,
         "Bit type variables are not valid in For-Next. Use a Repeat-Until loop instead"},
        {{"    For B = 1 Upto 5"}, 9, "To directive missing"},
        {{"    For B = 1 To 5 Step N + 1"}, 9, "Expressions not supported as Step value"},
        {{"    For B = 1 To 5 Step N.2"}, 9, "Bit type variables are not valid for Step"},
        {{"    For B = 1 To ~2.5", "    Next"}, 9, "Cannot complement a float"},
        {{"    For B = 1 To ~F", "    Next"}, 9, "Cannot complement a float"},
        {{"    For B = 1 To 5", "        N = N + 1"}, 9, "] For without Next"},
        {{"    For B = 1 To 5 : N = N + 1"}, 9, "] For without Next"},
        // A FOR without NEXT inside another block: reported at its line, and the enclosing
        // block still takes its own closing word.
        {{"    While N < 3", "        N = N + 1", "        For B = 1 To 5", "            I = I + 1",
          "    Wend"},
         11,
         "] For without Next"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messages(with_declarations(c.program)), Lines{error_line(c.line, c.message)})
            << ::testing::PrintToString(c.program);
}

} // namespace

namespace {

TEST(ForRuns, SignsExpressionsNestingAndTheSingleLineForm) {
    const Program_run run(
        {"    Dim S As SWord", "    Dim N As Word", "    Dim I As Word", "    Dim J As Byte",
         "    Dim E As Word", "    Dim Cnt As Word", "    Dim Down As Word",
         "    Dim Inner As Word", "    Dim Outer As Word", "    Dim One As Byte",
         "    Dim After As Byte", "    Dim Cmp As Byte", "    Dim X As Word", "    Dim Y As Word",
         // The sign before an end variable counts.
         "    N = 3", "    For S = 0 To -N Step -1", "        Down = Down + 1", "    Next",
         "    X = 5", "    Y = 0", "    For I = 65530 To ~X", "        Cmp = Cmp + 1", "    Next",
         // An end expression is computed once; an end variable is read on every pass.
         "    E = 10", "    For I = 1 To E + 0", "        E = 3", "        Cnt = Cnt + 1",
         "    Next", "    E = 10", "    For I = 1 To E", "        E = 3", "        Y = Y + 1",
         "    Next",
         // BREAK and CONTINUE reach the innermost loop through IF and WHILE blocks.
         "    For I = 1 To 4", "        For J = 1 To 10", "            If J = 3 Then",
         "                Continue", "            EndIf", "            If J > 5 Then Break",
         "            Inner = Inner + 1", "        Next", "        While", "            Break",
         "        Wend", "        If I = 2 Then Continue", "        Outer = Outer + 1", "    Next",
         // The single-line form; what follows NEXT runs once, after the loop.
         "    For J = 1 To 8 : One = One + 1 : Next : After = After + 1"});
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.word("Down"), 4u);
    EXPECT_EQ(run.byte("Cmp"), 1u); // 65530 only: ~5 is 65530
    EXPECT_EQ(run.word("Cnt"), 10u);
    EXPECT_EQ(run.word("Y"), 3u);
    EXPECT_EQ(run.word("Inner"), 4u * 4);
    EXPECT_EQ(run.word("Outer"), 3u);
    EXPECT_EQ(run.byte("One"), 8u);
    EXPECT_EQ(run.byte("After"), 1u);
}

} // namespace
namespace {

TEST_F(ForLayout, SignedLoopFloatLoopAndElementStart) {
    EXPECT_EQ(code(with_declarations(
                  {"    Declare Show_Expression_Parts On", "    For S = -5 To 5", "    Next"})),
              (Lines{"; for s = -5 to 5", "mov.w #65531,w0", "mov.w w0,_s",
                     "_lbl__2:", "; scmpgt__wd__nm__ds _s,5,_lbl__3", "mov.w _s,w0",
                     "sub.w w0,#5,[w15]", "bra gt,_lbl__3", "_lbl__4:", "; next",
                     "; snext_word_num_ds _s,1,_lbl__2", "inc.w _s", "goto _lbl__2", "_lbl__3:"}));
    // A float loop steps through the float members; an array element start value compiles.
    EXPECT_EQ(messages(with_declarations({"    For F = 0 To 2.5 Step 0.5", "    Next",
                                          "    For B = A[N] To 3", "    Next"})),
              Lines{});
}

} // namespace
namespace {

// The lines of the code that hold one of the texts.
Lines lines_with(const Lines& code, const std::vector<std::string>& texts) {
    Lines out;
    for (const auto& line : code)
        for (const auto& text : texts)
            if (line.find(text) != std::string::npos) {
                out.push_back(line);
                break;
            }
    return out;
}

TEST_F(ForLayout, EndTemporariesStayReservedForTheBodyAndSizeofIsAConstant) {
    // A nested loop takes a further temporary; after NEXT the next loop takes the first again.
    const Lines text = code(with_declarations(
        {"    For I = 1 To K + 1", "        For B = 1 To N + 1", "        Next", "    Next",
         "    For I = 1 To K + 2", "    Next", "    For B = 0 To Sizeof(A)", "    Next",
         "    For B = 0 To Sizeof I", "    Next"}));
    EXPECT_EQ(lines_with(text, {"zrw_var", "#4,", "#2,"}),
              (Lines{"mov.w w0,zrw_var0", "mov.w zrw_var0,w0", "mov.b wreg,zrw_var1",
                     "mov.b zrw_var1,wreg", "mov.w w0,zrw_var0", "mov.w zrw_var0,w0", "mov.b #4,w0",
                     "mov.b #2,w0"}));
}

} // namespace

// Named, so that the unity build's batch mates keep names of their own.
namespace for_end_values {

// A Double loop variable's end held in a loop temporary (a built-in, an expression, a negated
// variable, a procedure's result) is stored and read in all four words; nested loops hold
// theirs apart.
TEST(ForEndValues, ADoubleLoopKeepsItsEndInATemporaryOfFourWords) {
    expect_bytes_on_every_device(
        {
            "    Dim XA As Double",
            "    Dim XB As Double",
            "    Dim XC As Double",
            "    Dim FA As Float",
            "    Dim N As Byte",
        },
        numbered_results("R", {9, 4, 3, 4, 12, 9}),
        {
            "Proc Three(), Double",
            "    Result = 3.5",
            "EndProc",
            "    XB = 1.5",
            "    N = 3",
            "    For XA = 0 To Dcd 3",
            "        Inc R1",
            "    Next",
            "    For XA = 0 To XB * 2",
            "        Inc R2",
            "    Next",
            "    XC = -2.5",
            "    For XA = 0 To -XC",
            "        Inc R3",
            "    Next",
            "    For XA = 0 To Three()",
            "        Inc R4",
            "    Next",
            "    For XA = 0 To XB * 2",
            "        For XC = 0 To XB + 1",
            "            Inc R5",
            "        Next",
            "    Next",
            "    For FA = 0 To Dcd N",
            "        Inc R6",
            "    Next",
        });
}

// A loop header and the turns its body runs, at most 10.
struct Loop_case {
    std::string header;
    std::uint32_t turns;
};

// Each case's loop after the statements, counting its turns into R1, R2 ...; the turns each
// must count.
std::vector<std::uint32_t> add_loops(Lines& statements, const std::vector<Loop_case>& cases) {
    std::vector<std::uint32_t> turns;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::string result = "R" + std::to_string(k + 1);
        statements.insert(statements.end(),
                          {"    For " + cases[k].header, "        Inc " + result,
                           "        If " + result + " > 9 Then Break", "    Next"});
        turns.push_back(cases[k].turns);
    }
    return turns;
}

// The loop test compares the variable with the end by their values, as a relation does,
// whichever of the two is signed: a signed end below 0 ends an unsigned loop at once, and an
// unsigned end above a signed variable's range never ends it (the body's BREAK does). Counting
// down, an unsigned variable goes on to 0 above a negative end.
TEST(ForEndValues, TheLoopTestReadsTheSignsOfBothSides) {
    const std::vector<Loop_case> cases = {
        {"W = 0 To NW", 0},         {"B = 0 To NB", 0},           {"D = 0 To NL", 0},
        {"W = 3 To NB Step -1", 4}, {"W = 0 To -1", 0},           {"W = 3 To -2 Step -1", 4},
        {"W = 0 To -2 + 1", 0},     {"W = 0 To NW - 1", 0},       {"W = 0 To -One", 0},
        {"B = 0 To NL", 0},         {"D = 0 To NB", 0},           {"D = 3 To NL Step -1", 4},
        {"W = 0 To ISin(192)", 0},  {"SV = 0 To WE", 10},         {"QB = 0 To BE", 10},
        {"SD = 0 To DE", 10},       {"SV = 0 To DE", 10},         {"SV = 3 To WE Step -1", 0},
        {"SV = 0 To Dcd N", 10},    {"SD = 0 To 3000000000", 10}, {"SV = -3 To Two", 6},
    };
    Lines statements = {"    NW = -1",  "    NB = -3",         "    NL = -1",
                        "    One = 1",  "    Two = 2",         "    WE = 40000",
                        "    BE = 200", "    DE = 3000000000", "    N = 15"};
    const std::vector<std::uint32_t> turns = add_loops(statements, cases);
    expect_bytes_on_every_device(
        {
            "    Dim W As Word",
            "    Dim B As Byte",
            "    Dim D As Dword",
            "    Dim SV As SWord",
            "    Dim QB As SByte",
            "    Dim SD As SDword",
            "    Dim NW As SWord",
            "    Dim NB As SByte",
            "    Dim NL As SDword",
            "    Dim One As Word",
            "    Dim Two As Word",
            "    Dim WE As Word",
            "    Dim BE As Byte",
            "    Dim DE As Dword",
            "    Dim N As Byte",
        },
        numbered_results("R", turns), statements);
}

// The start value goes into the loop variable by its own sign: a signed element, which the
// loop first copies into a temporary, is sign-extended into a wider variable, and an unsigned
// one zero-extended, as a view of a variable is.
TEST(ForStartValues, AnElementOrViewStartWidensByItsOwnSign) {
    const std::vector<Loop_case> cases = {
        {"SV = QA[1] To 2", 6},          {"SD = QA[1] To 2", 6},   {"SD = WA[1] To 2", 6},
        {"SD = WA[1] To -1 Step -1", 0}, {"SV = UA[1] To 255", 3}, {"SV = W.SByte0 To 2", 6},
        {"SD = W.SWord To 2", 6},
    };
    Lines statements = {"    QA[1] = -3", "    UA[1] = 253", "    WA[1] = -3", "    W = $FFFD"};
    const std::vector<std::uint32_t> turns = add_loops(statements, cases);
    expect_bytes_on_every_device({"    Dim QA[2] As SByte", "    Dim UA[2] As Byte",
                                  "    Dim WA[2] As SWord", "    Dim SV As SWord",
                                  "    Dim SD As SDword", "    Dim W As Word"},
                                 numbered_results("R", turns), statements);
}

} // namespace for_end_values
