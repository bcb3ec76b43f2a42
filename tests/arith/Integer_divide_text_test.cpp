// The unsigned division members' table, the refused bit divisors, the 32-bit routine's
// request, and the texts that the special divisors are written as.

#include "compiler/arith/Integer_divide.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/scan/Diagnostics.h"
#include "support/Compile_and_run.h"
#include "support/Compile_fixture.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sixteen names whose second operand kind is BI: four left kinds, each with the four
// destination endings WR, BT, BI and WD. A name reads as operation, left kind, right kind,
// destination.
const char* const bit_divisor_members[] = {
    "DIV__BT__BI__WR", "DIV__BT__BI__BT", "DIV__BT__BI__BI", "DIV__BT__BI__WD",
    "DIV__NM__BI__WR", "DIV__NM__BI__BT", "DIV__NM__BI__BI", "DIV__NM__BI__WD",
    "DIV__BI__BI__WR", "DIV__BI__BI__BT", "DIV__BI__BI__BI", "DIV__BI__BI__WD",
    "DIV__WD__BI__WR", "DIV__WD__BI__BT", "DIV__WD__BI__BI", "DIV__WD__BI__WD"};

// The checks at 0, 20 and 63 pin the row order as well as the count. The left kind changes slowest
// and the destination fastest, in steps of 16, 4 and 1, so DIV__NM__NM__WR stands at 1*16 + 1*4 +
// 0 = 20. Index 64, one past the last row, must give an empty name rather than fail, because a
// caller may walk the table until it meets one.
TEST(DivideTable, OneRowPerMemberEachRegistered) {
    emission_symbols();
    ASSERT_EQ(integer_divide_member_count(), 64u);
    EXPECT_EQ(integer_divide_member_name(0), "DIV__BT__BT__WR");
    EXPECT_EQ(integer_divide_member_name(20), "DIV__NM__NM__WR");
    EXPECT_EQ(integer_divide_member_name(63), "DIV__WD__WD__WD");
    EXPECT_EQ(integer_divide_member_name(64), "");
    for (std::size_t i = 0; i < integer_divide_member_count(); ++i)
        EXPECT_TRUE(member_registered(integer_divide_member_name(i)))
            << integer_divide_member_name(i);
}

// The destination defaults to empty, which is what the tests here pass for members ending in __WR:
// their result stays in W0 and there is no variable to store it in.
Member_arguments arguments(const std::string& left, const std::string& right,
                           const std::string& dest = {}) {
    Member_arguments a;
    a.left = left;
    a.right = right;
    a.dest = dest;
    return a;
}

// Calls the members directly through all four passes. The message list is emptied once per member
// and the assembler lines once per pass, so the message count accumulates while the line check
// looks at a single pass. A count of 1 after pass 4 therefore shows that pass 4 did not add a
// second message.
TEST(DivideErrors, ABitDivisorIsRefusedInPassThreeAndWritesNothing) {
    for (const char* name : bit_divisor_members) {
        emission_symbols();
        passes_running = true;
        message_list.clear();
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            asm_lines.clear();
            call_member(name,
                        arguments("WV", "B1", std::string(name).ends_with("__WR") ? "" : "WV"));
            EXPECT_TRUE(asm_lines.empty()) << name << " in pass " << pass;
            // Reported in pass 3 only.
            EXPECT_EQ(message_list.size(), pass < 3 ? 0u : 1u) << name << " in pass " << pass;
        }
        // This has to stop the test on a mismatch, since the next check reads element 0.
        ASSERT_EQ(message_list.size(), 1u) << name;
        EXPECT_NE(message_list[0].find("*** Unsupported Divide operation! ***"), std::string::npos)
            << message_list[0];
    }
}

// The same refusal reached from source text. The division is third in the list but is reported as
// Line [4], so the expected number is not simply the position in the list; inserting a line ahead
// of the division moves it.
TEST(DivideErrors, ABitDivisorInAStatementReportsTheLine) {
    const Compiled_run r = compile_and_run(
        {"    Dim Nw As Word", "    Dim Nt As Bit", "    Nw = Nw / Nt", "    Stop"}, "24FJ64GA002");
    // Only messages that carry a line number are kept, so other entries in the error list do not
    // disturb the count. Exactly one may remain, although the compiler goes over the statement in
    // several passes.
    std::vector<std::string> located;
    for (const std::string& e : r.errors)
        if (e.find("Error at Line") != std::string::npos) located.push_back(e);
    ASSERT_EQ(located.size(), 1u) << ::testing::PrintToString(r.errors);
    EXPECT_NE(located[0].find("Line [4]"), std::string::npos) << located[0];
    EXPECT_NE(located[0].find("*** Unsupported Divide operation! ***"), std::string::npos)
        << located[0];
}

// The routine is expected when a constant needing more than 16 bits meets a run-time operand and
// the quotient cannot be had more cheaply. 65535 / WV stays with the 16-bit divide while 70000 /
// B1 needs the call; -1 counts as a wide constant too. No call is expected for a byte or bit
// divided by a constant beyond its range, for two constants, for a dividend of 0, or for a word by
// a wide constant into W0 or a bit.
TEST(DivideRoutine, RequestedOnlyWhereACallIsWritten) {
    const struct {
        const char* name;
        const char* left;
        const char* right;
        bool calls;
    } cases[] = {
        {"DIV__WD__NM__WD", "WV", "100000", true},      {"DIV__WD__NM__BT", "WV", "65536", true},
        {"DIV__NM__BT__WR", "70000", "B1", true},       {"DIV__NM__WD__BI", "-1", "WV", true},
        {"DIV__NM__WD__WD", "65535", "WV", false},      {"DIV__WD__NM__WD", "WV", "1000", false},
        {"DIV__WD__NM__WR", "WV", "100000", false},     {"DIV__WD__NM__BI", "WV", "65536", false},
        {"DIV__BT__NM__BI", "B1", "4294967295", false}, {"DIV__BI__NM__WD", "B1", "70000", false},
        {"DIV__NM__NM__WD", "70000", "3", false},       {"DIV__NM__BT__BT", "0", "B1", false},
    };
    for (const auto& c : cases) {
        // The request must come out the same in an early pass and in the last one. The flags are
        // cleared before each call, otherwise a request left by the previous case would hide a
        // missing or unwanted one.
        for (int pass : {1, 4}) {
            emission_symbols();
            current_pass = pass;
            clear_routine_required_flags();
            call_member(c.name, arguments(c.left, c.right,
                                          std::string(c.name).ends_with("__WR") ? "" : "WV"));
            EXPECT_EQ(is_library_routine_required("__unsigned__divide32_"), c.calls)
                << c.name << " " << c.left << " / " << c.right << " in pass " << pass;
        }
    }
}

// The texts the special divisors are written as.
TEST(DivideTexts, TheShapesOfTheEdgeCases) {
    emission_symbols();
    // Wraps one member call in a function that check_emissions can run later. The inner lambda
    // copies the pointers, which stay valid because the arguments are string literals.
    const auto div = [](const char* name, const char* left, const char* right,
                        const char* dest = "") {
        return [=] {
            Member_arguments a = arguments(left, right, dest);
            call_member(name, a);
        };
    };
    // The run-time divide with its zero guard. Cp0 tests the divisor, and on zero the branch jumps
    // over Repeat and Div.U: instructions are 2 address units apart, so $ + 6 is the one after
    // Div.U. W0 then still holds the dividend, which becomes the result. Repeat #17 runs the
    // divide step 18 times, as the hardware needs for a 16-bit quotient.
    const std::vector<std::string> guarded = {"Cp0.w W2", "Bra Z,$ + 6", "Repeat #17",
                                              "Div.U W0,W2"};
    // Joins the three parts in order: operand loading, the guarded divide, the store. The first
    // part is taken by value, so appending to it changes only the local copy.
    auto with = [](std::vector<std::string> front, const std::vector<std::string>& middle,
                   const std::vector<std::string>& back) {
        front.insert(front.end(), middle.begin(), middle.end());
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };
    // Wide constants are split into words: 100000 = 1*65536 + 34464 and 70000 = 1*65536 + 4464.
    // Powers of two become shifts or byte moves: 64 is a shift by 6, 16 a nibble swap masked with
    // 15, and 512 takes the high byte and shifts it once. Two constants are folded, so 1000 / 2 =
    // 500 leaves its low byte 244 in W0. Register operands steer the order: a divisor in W0 is
    // copied to W3 before the dividend is loaded over it, and a dividend in W2 sends the constant
    // divisor to W3.
    check_emissions({
        {"byte by 3 into a byte", div("DIV__BT__NM__BT", "B1", "3", "B2"),
         with({"Mov.w #3,W2", "Mov.b B1,WREG", "Ze W0,W0"}, guarded, {"Mov.b WREG,B2"})},
        {"byte by 64 into a byte",
         div("DIV__BT__NM__BT", "B1", "64", "B2"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#6,W0", "Mov.b WREG,B2"}},
        {"byte by 300 into a byte", div("DIV__BT__NM__BT", "B1", "300", "B2"), {"Clr.b B2"}},
        {"byte by 2 into W0", div("DIV__BT__NM__WR", "B1", "2"), {"Bclr.b SR,#0", "Rrc.b B1,WREG"}},
        {"byte by 256 into W0", div("DIV__BT__NM__WR", "B1", "256"), {"Clr.b WREG0"}},
        {"byte by 65536 into W0", div("DIV__BT__NM__WR", "B1", "65536"), {"Clr.b WREG0"}},
        {"byte by 16 into W0",
         div("DIV__BT__NM__WR", "B1", "16"),
         {"Mov.b B1,WREG", "Swap.b W0", "And.b #15,W0"}},
        {"1000 by a word into a word", div("DIV__NM__WD__WD", "1000", "WV", "WV"),
         with({"Mov.w WV,W2", "Mov.w #1000,W0"}, guarded, {"Mov.w W0,WV"})},
        {"a bit by 0 into a byte: the guard keeps the bit", div("DIV__BI__NM__BT", "B1", "0", "B2"),
         with({"Mov.w #0,W2", "Mov.b B1,WREG", "Ze W0,W0", "And.w W0,#1,W0"}, guarded,
              {"Mov.b WREG,B2"})},
        {"byte by 8 into W5",
         div("DIV__BT__NM__WD", "B1", "8", "WREG5"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#3,W5"}},
        {"word halved in place", div("DIV__WD__NM__WD", "WV", "2", "WV"), {"Lsr.w WV"}},
        {"W3 by 4 into W6", div("DIV__WD__NM__WD", "WREG3", "4", "WREG6"), {"Lsr.w W3,#2,W6"}},
        {"W2 by 1000",
         div("DIV__WD__NM__WD", "WREG2", "1000", "WV"),
         {"Mov.w #1000,W3", "Repeat #17", "Div.U W2,W3", "Mov.w W0,WV"}},
        {"word by 100000",
         div("DIV__WD__NM__WD", "WV", "100000", "WV"),
         {"Mov.w #34464,W2", "Mov.w #1,W3", "Mov.w WV,W0", "Mov.w #0,W1",
          "Call __unsigned__divide32_", "Mov.w W0,WV"}},
        {"word by 512 into a byte",
         div("DIV__WD__NM__BT", "WV", "512", "B1"),
         {"Mov.b WVH,WREG", "Mov.b WREG,B1", "Lsr.b B1"}},
        {"far word by 512 into a far byte",
         div("DIV__WD__NM__BT", "FAR", "512", "FARB"),
         {"Mov.w #FARH,W0", "Mov.b [W0],W0", "Mov.w #FARB,W1", "Mov.b W0,[W1]", "Mov.w #FARB,W0",
          "Lsr.b [W0],[W0]"}},
        {"word by 256 into a byte",
         div("DIV__WD__NM__BT", "WV", "256", "B1"),
         {"Mov.b WVH,WREG", "Mov.b WREG,B1"}},
        {"word by 1 into W0", div("DIV__WD__NM__WR", "WV", "1"), {"Mov.b WV,WREG"}},
        {"word by 256 into W0", div("DIV__WD__NM__WR", "WV", "256"), {"Mov.b WVH,WREG"}},
        {"word by 2 into W0",
         div("DIV__WD__NM__WR", "WV", "2"),
         {"Mov.w WV,W0", "Lsr.w W0, #1, W0"}},
        {"word by 0 into a bit", div("DIV__WD__NM__BI", "WV", "0", "B1"), {"Bset.b B1,#0"}},
        {"word by 65536 into a bit", div("DIV__WD__NM__BI", "WV", "65536", "B1"), {"Bclr.b B1,#0"}},
        {"0 by a byte into a word", div("DIV__NM__BT__WD", "0", "B1", "WV"), {"Clr.w WV"}},
        {"70000 by a byte into a word",
         div("DIV__NM__BT__WD", "70000", "B1", "WV"),
         {"Mov.b B1,WREG", "Ze W0,W2", "Mov.w #0,W3", "Mov.w #4464,W0", "Mov.w #1,W1",
          "Call __unsigned__divide32_", "Mov.w W0,WV"}},
        {"1000 by 0 into a word",
         div("DIV__NM__NM__WD", "1000", "0", "WV"),
         {"Mov.w #1000,W0", "Mov.w W0,WV"}},
        {"7 by 2 into a word",
         div("DIV__NM__NM__WD", "7", "2", "WV"),
         {"Mov.w #3,W0", "Mov.w W0,WV"}},
        {"6 by 3 into a bit: bit 0 of 2", div("DIV__NM__NM__BI", "6", "3", "B1"), {"Bclr.b B1,#0"}},
        {"1000 by 2 into W0", div("DIV__NM__NM__WR", "1000", "2"), {"Mov.b #244,W0"}},
        {"word by a word in W5",
         div("DIV__WD__WD__WD", "WV", "WREG5", "WV"),
         {"Mov.w WV,W0", "Cp0.w W5", "Bra Z,$ + 6", "Repeat #17", "Div.U W0,W5", "Mov.w W0,WV"}},
        {"W2 by W0: the dividend is kept", div("DIV__WD__WD__WD", "WREG2", "WREG0", "WV"),
         with({"Mov.w W0,W3", "Mov.w W2,W0"},
              {"Cp0.w W3", "Bra Z,$ + 6", "Repeat #17", "Div.U W0,W3"}, {"Mov.w W0,WV"})},
    });
}

class DivideProgram : public Compile_fixture, public ::testing::Test {};

// 70000 / Nb and Nw / 100000 each need the 32-bit routine, while Nw / 1000 fits the 16-bit divide,
// hence two calls. The trailing colon in the last pattern picks out the label, which the calls do
// not contain; one label and one .global mean both calls share a single body.
TEST_F(DivideProgram, TheLibraryHoldsTheRoutineOnceBehindItsCalls) {
    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(compile({"    Dim Nw As Word", "    Dim Nb As Byte", "    Nw = 70000 / Nb",
                         "    Nb = Nw / 100000", "    Nw = Nw / 1000", "    Stop"}))
        << report_bytes();
    EXPECT_EQ(asm_file_count("call __unsigned__divide32_"), 2);
    EXPECT_EQ(asm_file_count(".global __unsigned__divide32_"), 1);
    EXPECT_EQ(asm_file_count("__unsigned__divide32_:"), 1);
}

// 65535 and 1000 fit in 16 bits, and a byte divided by 65536 or 70000 is 0 whatever its value. The
// name is searched for in every line of the output, so a routine body written without a call would
// fail here as well.
TEST_F(DivideProgram, NoRoutineWhereNoDivisionNeedsIt) {
    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(
        compile({"    Dim Nw As Word", "    Dim Nb As Byte", "    Nw = 65535 / Nb",
                 "    Nb = Nw / 1000", "    Nb = Nb / 65536", "    Nw = Nb / 70000", "    Stop"}))
        << report_bytes();
    for (const std::string& line : asm_file_lines())
        EXPECT_EQ(line.find("__unsigned__divide32_"), std::string::npos) << line;
}

} // namespace
