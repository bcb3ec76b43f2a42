// The texts of the double division members where the text is the contract: the divisor into
// W4..W7 first and the dword dividend's exception, the signed loaders, the zero divisors
// refused and those left to the routine, the folds, the routine requested in every pass on a
// calling path and on no other, and the signed rows that write their twins' text.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_fixture.h"
#include "support/Double_member_texts.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

class DoubleDivideTexts : public Double_member_texts {};

// The words lie lowest first, so the top word of the double ends in W7: 2.0 is 0x4000000000000000,
// whose highest word 0x4000 is 16384 and whose other three are zero.
const Lines two_into_w4 = {"Mov.w #0,W4", "Mov.w #0,W5", "Mov.w #0,W6", "Mov.w #16384,W7"};
const Lines div_call = {"Call ___divdf3"};

TEST_F(DoubleDivideTexts, TheDivisorGoesIntoW4First) {
    check_emissions({
        {"a double by the constant 2: 2.0 into W4..W7, the dividend, the call, the move",
         member("DIV__DB__NM__DB", "D1", "2", "D2"),
         joined({two_into_w4,
                 d1_into_w0,
                 div_call,
                 {"Mov.w W0,D2", "Mov.w W1,D2HH", "Mov.w W2,D2HHHH", "Mov.w W3,D2HHHHHH"}})},
        {"a word by a word into a double: both converted, no integer division",
         member("DIV__WD__WD__DB", "WV", "SW", "D1"),
         joined({{"Mov.w SW,W0", "Call __s16_Double_"},
                 into_w4,
                 {"Mov.w WV,W0", "Call __u16_Double_"},
                 div_call,
                 w0_into_d1})},
        {"two doubles into a double: the divisor into W4..W7",
         member("DIV__DB__DB__DB", "D1", "D2", "D1"),
         joined({d2_into_w4, d1_into_w0, div_call, w0_into_d1})},
        {"a dword by a double into a double keeps the divisor first",
         member("DIV__DW__DB__DB", "DV", "D2", "D1"),
         joined({d2_into_w4,
                 {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 div_call,
                 w0_into_d1})},
        {"a dword by a double into a word: the dword converted before the double moves",
         member("DIV__DW__DB__WD", "DV", "D2", "WV"),
         joined({{"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 d2_into_w4,
                 div_call,
                 {"Call ___fixunsdfsi", "Mov.w W0,WV"}})},
        {"and into a float", member("SDIV__DW__DB__FL", "DV", "D2", "F1"),
         joined({{"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 d2_into_w4,
                 div_call,
                 {"Call ___truncdfsf2", "Mov.w W0,F1", "Mov.w W1,F1HH"}})},
        {"a dword by a double into WR keeps the divisor first",
         member("DIV__DW__DB__WR", "DV", "D2"),
         joined({d2_into_w4,
                 {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 div_call,
                 {"Call ___fixunsdfsi"}})},
        {"a double by a float into a word declared signed truncates by the declaration",
         member("DIV__DB__FL__WD", "D1", "F1", "SW"),
         joined({{"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___extendsfdf2"},
                 into_w4,
                 d1_into_w0,
                 div_call,
                 {"Call ___fixdfsi", "Mov.w W0,SW"}})},
        {"a float by a double into a byte", member("DIV__FL__DB__BT", "F1", "D2", "B1"),
         joined({d2_into_w4,
                 {"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___extendsfdf2"},
                 div_call,
                 {"Call ___fixunsdfsi", "Mov.b WREG,B1"}})},
    });
}

// The unsigned unit converts a byte by its declaration, the signed one with its sign; the
// signed unit's byte by a word into a double converts both with their signs.
TEST_F(DoubleDivideTexts, TheSignedLoaders) {
    // The loader is chosen operand by operand. A variable brings its declared sign, so B1 takes
    // __u08_Double_ and SB takes __s08_Double_ whichever unit runs. A register has no declaration
    // to consult, so WREG8 and WREG10 take the sign of the unit, here the signed one. The last
    // case applies the same idea to the result: WR has no declared sign either, so the signed unit
    // ends with ___fixdfsi, where the unsigned one ends with ___fixunsdfsi.
    check_emissions({
        {"an unsigned byte by a double in an unsigned expression",
         member("DIV__BT__DB__DB", "B1", "D2", "D1"),
         joined({d2_into_w4, {"Mov.b B1,WREG", "Call __u08_Double_"}, div_call, w0_into_d1})},
        {"a byte declared signed in an unsigned expression",
         member("DIV__BT__DB__DB", "SB", "D2", "D1"),
         joined({d2_into_w4, {"Mov.b SB,WREG", "Call __s08_Double_"}, div_call, w0_into_d1})},
        {"the same unsigned byte keeps its own sign in a signed expression",
         member("SDIV__BT__DB__DB", "B1", "D2", "D1"),
         joined({d2_into_w4, {"Mov.b B1,WREG", "Call __u08_Double_"}, div_call, w0_into_d1})},
        {"a byte in a register converts with its sign there",
         member("SDIV__BT__DB__DB", "WREG8", "D2", "D1"),
         joined({d2_into_w4, {"Mov.b WREG8,WREG", "Call __s08_Double_"}, div_call, w0_into_d1})},
        {"a byte by a word into a double, signed", member("SDIV__BT__WD__DB", "B1", "WV", "D1"),
         joined({{"Mov.w WV,W0", "Call __u16_Double_"},
                 into_w4,
                 {"Mov.b B1,WREG", "Call __u08_Double_"},
                 div_call,
                 w0_into_d1})},
        {"and from registers, with their signs",
         member("SDIV__BT__WD__DB", "WREG8", "WREG10", "D1"),
         joined({{"Mov.w W10,W0", "Call __s16_Double_"},
                 into_w4,
                 {"Mov.b WREG8,WREG", "Call __s08_Double_"},
                 div_call,
                 w0_into_d1})},
        {"and unsigned", member("DIV__BT__WD__DB", "B1", "WV", "D1"),
         joined({{"Mov.w WV,W0", "Call __u16_Double_"},
                 into_w4,
                 {"Mov.b B1,WREG", "Call __u08_Double_"},
                 div_call,
                 w0_into_d1})},
        {"the signed unit truncates WR with its sign", member("SDIV__DB__DB__WR", "D1", "D2"),
         joined({d2_into_w4, d1_into_w0, div_call, {"Call ___fixdfsi"}})},
    });
}

// A constant zero divisor is refused once, in pass 3, writing nothing in any pass, whatever the
// member: beside an integer, into an integer, the fold.
TEST_F(DoubleDivideTexts, AConstantZeroDivisorIsRefusedOnce) {
    // The zeros are spelled with and without a sign and a fraction, because the refusal must go by
    // the value and not by the text. The pair 0 and -0.0 shows that a zero dividend does not turn
    // the fold into a NaN: the divisor is tested first. QV is passed as the destination even for
    // the WD and WR members, since nothing is stored.
    const struct {
        const char* member;
        const char* dividend;
        const char* divisor;
    } cases[] = {
        {"DIV__DB__NM__DB", "QV", "0"},   {"DIV__DB__NM__DB", "QV", "-0"},
        {"DIV__FL__NM__DB", "DV", "0.0"}, {"SDIV__DB__NM__DB", "QV", "0"},
        {"SDIV__FL__NM__DB", "DV", "-0"}, {"DIV__NM__NM__DB", "7", "0"},
        {"DIV__NM__NM__DB", "0", "-0.0"}, {"DIV__BT__NM__DB", "B1", "0"},
        {"DIV__DB__NM__WD", "QV", "0"},   {"SDIV__DB__NM__WR", "QV", "-0"},
        {"SDIV__WD__NM__DB", "WV", "0"},
    };
    for (const auto& c : cases) {
        // The flags outlive a case, so they are cleared before each one; otherwise a request left
        // by an earlier division would make the check below fail for the wrong member. A refused
        // division must leave the routine unrequested, or it would be written with nothing calling
        // it.
        clear_routine_required_flags();
        expect_refused_in_pass_3(c.member, c.dividend, 0, c.divisor, 0, "QV", "Divide by zero");
        EXPECT_FALSE(is_library_routine_required("___divdf3")) << c.member;
    }
}

// A zero dividend reaches ___divdf3 at run time.
TEST_F(DoubleDivideTexts, AZeroDividendIsDividedAtRunTime) {
    // A zero dividend has no shortcut, because the quotient still depends on D2: it is NaN when D2
    // is zero or NaN, and a negative D2 gives minus zero. The constant is therefore loaded as four
    // zero words and the call is made as for any other dividend.
    check_emissions({
        {"the constant 0 by a double into a double", member("DIV__NM__DB__DB", "0", "D2", "D1"),
         joined({d2_into_w4,
                 {"Mov.w #0,W0", "Mov.w #0,W1", "Mov.w #0,W2", "Mov.w #0,W3"},
                 div_call,
                 w0_into_d1})},
    });
}

// The fold divides on the host, writes the quotient as a 15-digit text and reads that text back.
// For 1 / 3 the lowest word becomes 21839 (0x554F) instead of 21845 (0x5555), while the negative
// case differs just in the sign bit of the top word: 16341 + 32768 is 49109. The largest double
// would round up to 1.79769313486232E308, which is beyond the range, so it keeps its own bits. In
// a variable the top word goes through W0 and the zero words are cleared directly.
TEST_F(DoubleDivideTexts, TwoConstantsFoldHighestWordFirst) {
    check_emissions({
        {"7 / 2 is 3.5",
         member("DIV__NM__NM__DB", "7", "2", "WREG4"),
         {"Mov.w #16396,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"0 / 5 is 0",
         member("DIV__NM__NM__DB", "0", "5", "WREG4"),
         {"Mov.w #0,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"1 / 3 is 0.333333333333333, not the nearest double",
         member("DIV__NM__NM__DB", "1", "3", "WREG4"),
         {"Mov.w #16341,W7", "Mov.w #21845,W6", "Mov.w #21845,W5", "Mov.w #21839,W4"}},
        {"-1 / 3 keeps its sign",
         member("DIV__NM__NM__DB", "-1", "3", "WREG4"),
         {"Mov.w #49109,W7", "Mov.w #21845,W6", "Mov.w #21845,W5", "Mov.w #21839,W4"}},
        {"a quotient beyond the doubles folds to the infinity",
         member("DIV__NM__NM__DB", "1E308", "0.1", "WREG4"),
         {"Mov.w #32752,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"a quotient below the doubles keeps the sign of zero",
         member("DIV__NM__NM__DB", "-1E-300", "1E300", "WREG4"),
         {"Mov.w #32768,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"the largest double by 1, whose 15-digit text would overflow, loads itself",
         member("DIV__NM__NM__DB", "1.7976931348623157E308", "1", "WREG4"),
         {"Mov.w #32751,W7", "Mov.w #65535,W6", "Mov.w #65535,W5", "Mov.w #65535,W4"}},
        {"into a variable",
         member("DIV__NM__NM__DB", "7", "2", "D1"),
         {"Mov.w #16396,W0", "Mov.w W0,D1HHHHHH", "Clr.w D1HHHH", "Clr.w D1HH", "Clr.w D1"}},
    });
}

TEST_F(DoubleDivideTexts, CallingPathsRequestTheRoutineInEveryPass) {
    // The last field of a case says whether the routine must be requested. It is false where no
    // call is written: for two constants, which fold, and for a constant zero divisor, which is
    // refused.
    expect_routine_requested_in_every_pass(
        {
            {"DIV__DB__DB__DB", "D1", "D2", "D1", true},
            {"SDIV__BT__WD__DB", "B1", "WV", "D1", true},
            {"DIV__DB__NM__DB", "D1", "2", "D1", true},
            {"SDIV__FL__NM__DB", "F1", "0.5", "D1", true},
            {"DIV__BT__NM__DB", "B1", "0", "D1", false},
            {"DIV__DW__DB__WD", "DV", "D1", "WV", true},
            {"DIV__NM__NM__DB", "1", "3", "D1", false},
            {"DIV__DB__NM__DB", "D1", "0", "D1", false},
            {"SDIV__DB__NM__DB", "D1", "-0", "D1", false},
        },
        "___divdf3");
}

// The rows marked as writing their twin's code do, byte for byte; every other signed row
// writes code of its own for its integers in registers (bits have no sign), which it converts
// with their sign (a variable converts by its declaration in both units), or for WR. Into an
// unsigned variable both units convert as any value goes into it.
TEST_F(DoubleDivideTexts, SignedRowsOfTheSameCodeWriteTheUnsignedText) {
    using namespace double_frame;
    // Counted so that the table cannot pass by being empty, and so that a row that loses its mark
    // is noticed even when its text still equals its twin's.
    int same = 0;
    for (const Double_row& row : signed_double_divide_rows()) {
        const Member_kinds k = kinds_of_member(row.name);
        // The destination is picked from the kind in the row's name. WR takes no operand, hence
        // the empty text; a bit and a byte share B2, and the remaining kinds share WV. Both twins
        // get the same destination, so it cannot cause a difference by itself.
        const std::string dest = k.dest == Kind::db   ? "D1"
                                 : k.dest == Kind::fl ? "F1"
                                 : k.dest == Kind::wr ? ""
                                 : k.dest == Kind::bi ? "B2"
                                 : k.dest == Kind::bt ? "B2"
                                                      : "WV";
        // Integers go in registers because a declared variable would select the same loader in
        // both units and hide the difference looked for here. The constant divisor is 0.5 because
        // a zero would be refused, leaving two empty texts that compare equal.
        const auto [mine, theirs] = signed_and_twin_texts(
            row, {.right_constant = "0.5", .integers_in_registers = true}, dest);
        // Bits are left out on purpose: having no sign, they convert alike in both units and
        // cannot make the texts differ.
        const auto integer = [](Kind x) { return x == Kind::bt || x == Kind::wd || x == Kind::dw; };
        if (row.mark == Mark::same_code) {
            ++same;
            EXPECT_EQ(mine, theirs) << row.name;
        } else if (integer(k.left) || integer(k.right) || k.dest == Kind::wr) {
            EXPECT_NE(mine, theirs) << row.name;
        } else {
            // An unmarked row without integers or WR has nothing that depends on the unit's sign,
            // so equal text is expected here too.
            EXPECT_EQ(mine, theirs) << row.name;
        }
    }
    EXPECT_EQ(same, 11);
}

} // namespace

namespace {

class DoubleDivideProgram : public Compile_fixture, public ::testing::Test {};

// Counts lines that contain the text, not occurrences: a line holding it twice adds one.
int count_of(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// A constant 0 divisor is reported once, on its own line: a double, a float or a byte by it.
TEST_F(DoubleDivideProgram, AConstantZeroDivisorIsReportedOnceOnItsLine) {
    prepare("24FJ64GA002");
    EXPECT_FALSE(
        compile({"    Dim Dq As Double", "    Dim Fq As Float", "    Dim Bq As Byte",
                 "    Dq = Dq / 2", "    Dq = Dq / 0", "    Dq = Fq / 0.0", "    Dq = Bq / 0"}));
    const std::vector<std::string> report = report_lines();
    // One heading and three errors: a refusal repeated in another pass would lengthen the report.
    // This must be an ASSERT, because the loop below indexes up to report[3].
    ASSERT_EQ(report.size(), 4u) << testing::PrintToString(report);
    EXPECT_EQ(report[0], "ERROR");
    for (const int line : {1, 2, 3}) {
        EXPECT_NE(report[line].find("Error at Line [" + std::to_string(line + 4) + "]"),
                  std::string::npos)
            << report[line];
        EXPECT_NE(report[line].find("*** Divide by zero! ***"), std::string::npos) << report[line];
    }
}

// A divisor that is zero only at run time divides: the routine is written once behind its calls.
TEST_F(DoubleDivideProgram, TheRoutineIsWrittenOnceBehindItsCalls) {
    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(
        compile({"    Dim Dq As Double", "    Dim Bq As Byte", "    Dim Wq As Word",
                 "    Dq = Dq / Dq", "    Dq = Bq / 3", "    Wq = Dq / Wq", "    Dq = 7.0 / 2.0"}));
    const std::vector<std::string> lines = asm_file_lines();
    // Four divisions give three calls, because 7.0 / 2.0 is folded. The colon in the next search
    // picks out the routine's label and leaves the calls uncounted.
    EXPECT_EQ(count_of(lines, "    Call ___divdf3"), 3);
    EXPECT_EQ(count_of(lines, "___divdf3:"), 1);
}

} // namespace
