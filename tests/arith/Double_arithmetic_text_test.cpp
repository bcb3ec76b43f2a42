// The texts of the double addition members where the text is the contract: INC's text, the
// load orders, the zero shortcuts, the folds, the register clashes, the routine requested in
// every pass on a calling path and on no other, mirrors and signed twins.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Double_member_texts.h"
#include "support/Emission_fixture.h"
#include "support/Signed_twin_calls.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// The expected texts are put together from pieces in the order of the emitted code: the loads that
// fill W4..W7 and W0..W3 with the two operands, the call, then the store or conversion of the sum,
// which comes back in W0..W3. Which operand goes where, and which is loaded first, is what most
// cases pin down.
class DoubleArithmeticTexts : public Double_member_texts {};

const Lines add_call = {"Call ___adddf3"};

// The constant's highest word goes into W3: 1.0 has the bits 0x3FF0000000000000, and 0x3FF0 is
// 16368, with the three lower words zero.
TEST_F(DoubleArithmeticTexts, IncrementOfADouble) {
    check_emissions({
        {"INC: the variable into W4..W7, 1.0 into W0..W3, the sum back",
         member("ADD__DB__NM__DB", "D1", "1", "D1"),
         joined({d1_into_w4,
                 {"Mov.w #0,W0", "Mov.w #0,W1", "Mov.w #0,W2", "Mov.w #16368,W3"},
                 add_call,
                 w0_into_d1})},
    });
}

// An operand that needs a conversion call gets its double in W0..W3. The one meant for W4..W7 is
// therefore put there first, and the other is converted last, where the addition wants it. When
// both need converting, as for a dword plus a byte, the byte's double is moved by two Mov.d into
// W4..W7 before the dword is loaded into W0:W1. The constant 2.5 is 0x4004000000000000, hence
// 16388 in the highest word.
TEST_F(DoubleArithmeticTexts, LoadOrdersByShape) {
    // The conversion follows a variable's declaration in both units: SW takes __s16_Double_ even
    // under ADD, and B1 takes __u08_Double_ even under SADD. Only where no declaration applies, as
    // for WREG8 or a WR destination, does the unit decide.
    check_emissions({
        {"a word plus a double: the double first, the word converted",
         member("ADD__WD__DB__DB", "WV", "D2", "D1"),
         joined({d2_into_w4, {"Mov.w WV,W0", "Call __u16_Double_"}, add_call, w0_into_d1})},
        {"a word declared signed converts with its sign in the unsigned unit",
         member("ADD__WD__DB__DB", "SW", "D2", "D1"),
         joined({d2_into_w4, {"Mov.w SW,W0", "Call __s16_Double_"}, add_call, w0_into_d1})},
        {"the signed unit converts an unsigned byte variable by its own sign",
         member("SADD__BT__DB__DB", "B1", "D2", "D1"),
         joined({d2_into_w4, {"Mov.b B1,WREG", "Call __u08_Double_"}, add_call, w0_into_d1})},
        {"and a byte in a register with its sign", member("SADD__BT__DB__DB", "WREG8", "D2", "D1"),
         joined({d2_into_w4, {"Mov.b WREG8,WREG", "Call __s08_Double_"}, add_call, w0_into_d1})},
        {"the unsigned unit converts it without", member("ADD__BT__DB__DB", "B1", "D2", "D1"),
         joined({d2_into_w4, {"Mov.b B1,WREG", "Call __u08_Double_"}, add_call, w0_into_d1})},
        {"two doubles into a double: the left into W4..W7",
         member("ADD__DB__DB__DB", "D1", "D2", "D1"),
         joined({d1_into_w4, d2_into_w0, add_call, w0_into_d1})},
        {"two doubles into WR: the right first, truncated unsigned",
         member("ADD__DB__DB__WR", "D1", "D2"),
         joined({d2_into_w4, d1_into_w0, add_call, {"Call ___fixunsdfsi"}})},
        {"the signed unit truncates WR with its sign", member("SADD__DB__DB__WR", "D1", "D2"),
         joined({d2_into_w4, d1_into_w0, add_call, {"Call ___fixdfsi"}})},
        {"a double plus a float into a byte: the double into W4..W7, the float widened",
         member("ADD__DB__FL__BT", "D1", "F1", "B1"),
         joined({d1_into_w4,
                 {"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___extendsfdf2"},
                 add_call,
                 {"Call ___fixunsdfsi", "Mov.b WREG,B1"}})},
        {"a dword plus a byte is taken in double, both converted",
         member("ADD__DW__BT__DB", "DV", "B1", "D1"),
         joined({{"Mov.b B1,WREG", "Call __u08_Double_", "Mov.d W0,W4", "Mov.d W2,W6",
                  "Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 add_call,
                 w0_into_d1})},
        {"a double plus a constant into a float: the double into W4..W7",
         member("ADD__NM__DB__FL", "2.5", "D1", "F1"),
         joined({d1_into_w4,
                 {"Mov.w #0,W0", "Mov.w #0,W1", "Mov.w #0,W2", "Mov.w #16388,W3"},
                 add_call,
                 {"Call ___truncdfsf2", "Mov.w W0,F1", "Mov.w W1,F1HH"}})},
        {"a constant plus a word: the constant into W4..W7",
         member("ADD__NM__WD__DB", "2.5", "WV", "D1"),
         joined({{"Mov.w #0,W4", "Mov.w #0,W5", "Mov.w #0,W6", "Mov.w #16388,W7", "Mov.w WV,W0",
                  "Call __u16_Double_"},
                 add_call,
                 w0_into_d1})},
    });
}

// The integer member's own text into W0 (W0:W1), then the conversion of its result.
TEST_F(DoubleArithmeticTexts, IntegerSumsThatFitAreAddedAsIntegers) {
    // Builds the expectation from the integer member's own output instead of a literal text, so a
    // change to how integers are added does not break this test. What it fixes is the choice of
    // integer member and of the conversion after it.
    const auto with_conversion = [](const char* integer_member, const char* left, const char* right,
                                    const Lines& conversion) {
        // The integer sum is directed to the working registers, where the conversion call takes
        // its argument.
        Lines lines = emitted(member_call(integer_member, left, right, "WREG0"));
        for (const std::string& line : program(conversion)) lines.push_back(line);
        return lines;
    };
    // Two words can reach 65535 + 65535 = 131070, which a word cannot hold, so the sum is taken as
    // a dword and converted from 32 bits.
    EXPECT_EQ(emitted(member_call("ADD__WD__WD__DB", "WV", "WV", "D1")),
              with_conversion("ADD__WD__WD__DW", "WV", "WV",
                              joined({{"Call __u32_Double_"}, w0_into_d1})));
    // Two bytes reach at most 255 + 255 = 510, so a word sum and the 16-bit conversion are enough.
    EXPECT_EQ(emitted(member_call("ADD__BT__BT__DB", "B1", "B2", "D1")),
              with_conversion("ADD__BT__BT__WD", "B1", "B2",
                              joined({{"Call __u16_Double_"}, w0_into_d1})));
    // A byte declared signed makes the integer sum a signed one.
    EXPECT_EQ(emitted(member_call("ADD__BT__BT__DB", "SB", "B2", "D1")),
              with_conversion("ADD__BT__BT__WD", "SB", "B2",
                              joined({{"Call __s16_Double_"}, w0_into_d1})));
    // In the signed unit a byte plus a word is summed as a dword and converted with its sign by
    // ___floatsidf.
    EXPECT_EQ(emitted(member_call("SADD__BT__WD__DB", "B1", "WV", "D1")),
              with_conversion("SADD__BT__WD__DW", "B1", "WV",
                              joined({{"Call ___floatsidf"}, w0_into_d1})));
}

// With a zero constant no addition is called, and only the move or conversion the destination
// needs remains. Both 0 and -0 count as zero, so an operand of -0 keeps its sign. The test for
// zero has to look at the whole value: 0.5, whose integer part is 0, still loads as 0x3FE0 (16352)
// in W7 and is added.
TEST_F(DoubleArithmeticTexts, AZeroConstantPassesTheOtherOperand) {
    check_emissions({
        {"0 plus a double into a double: the move alone",
         member("ADD__NM__DB__DB", "0", "D1", "D2"),
         {"Mov.w D1,W0", "Mov.w W0,D2", "Mov.w D1HH,W0", "Mov.w W0,D2HH", "Mov.w D1HHHH,W0",
          "Mov.w W0,D2HHHH", "Mov.w D1HHHHHH,W0", "Mov.w W0,D2HHHHHH"}},
        {"a double plus -0 onto itself writes nothing",
         member("ADD__DB__NM__DB", "D1", "-0", "D1"),
         {}},
        {"0.0 plus a double into WR: the double truncated", member("ADD__NM__DB__WR", "0.0", "D1"),
         joined({d1_into_w0, {"Call ___fixunsdfsi"}})},
        {"0 plus a double into a word declared signed truncates with its sign",
         member("ADD__NM__DB__WD", "0", "D1", "SW"),
         joined({d1_into_w0, {"Call ___fixdfsi", "Mov.w W0,SW"}})},
        {"a byte plus 0: the byte converted straight into the double",
         member("ADD__BT__NM__DB", "SB", "0", "D1"),
         joined({{"Mov.b SB,WREG", "Call __s08_Double_"}, w0_into_d1})},
        {"0 plus a float: the float widened into the double",
         member("ADD__NM__FL__DB", "0", "F1", "D1"),
         joined({{"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___extendsfdf2"}, w0_into_d1})},
        {"0.5 is no zero", member("ADD__BT__NM__DB", "B1", "0.5", "D1"),
         joined({{"Mov.w #0,W4", "Mov.w #0,W5", "Mov.w #0,W6", "Mov.w #16352,W7", "Mov.b B1,WREG",
                  "Call __u08_Double_"},
                 add_call,
                 w0_into_d1})},
    });
}

// The expected 0.1 + 0.2 is 0x3FD3333333333333, the double of 0.3, while a plain IEEE addition
// gives a last word of 0x3334. The fold thus yields the sum rounded to 15 digits. That rounding
// would turn 1.7976931348623157E308 into 1.79769313486232E308, which is above the largest double,
// so this value must load with its own bits, 0x7FEF (32751) on top. Infinity has 0x7FF0 (32752)
// there, and -0 has 0x8000 (32768).
TEST_F(DoubleArithmeticTexts, TwoConstantsFoldHighestWordFirst) {
    check_emissions({
        {"0.1 + 0.2 is the double nearest 0.3",
         member("ADD__NM__NM__DB", "0.1", "0.2", "WREG4"),
         {"Mov.w #16339,W7", "Mov.w #13107,W6", "Mov.w #13107,W5", "Mov.w #13107,W4"}},
        {"an overflow folds to the infinity, not to 0",
         member("ADD__NM__NM__DB", "1E308", "1E308", "WREG4"),
         {"Mov.w #32752,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"the largest double, whose 15-digit text would overflow, loads itself",
         member("ADD__NM__NM__DB", "1.7976931348623157E308", "0", "WREG4"),
         {"Mov.w #32751,W7", "Mov.w #65535,W6", "Mov.w #65535,W5", "Mov.w #65535,W4"}},
        {"-0 + -0 keeps the sign",
         member("ADD__NM__NM__DB", "-0", "-0", "WREG4"),
         {"Mov.w #32768,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"texts read by their leading number, 0 for none",
         member("ADD__NM__NM__DB", "2.5xyz", "abc", "WREG4"),
         {"Mov.w #16388,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"through a pointer the lowest word first",
         member("ADD__NM__NM__DB", "1E308", "1E308", "[W5]"),
         {"Clr.w [W5]", "Clr.w [W5]", "Clr.w [W5]", "Mov.w #32752,W0", "Mov.w W0,[W5]"}},
    });
}

// Filling W4..W7, or a conversion through W0..W3, destroys whatever operand or pointer was there.
// A value in the way is moved to its final place if that is free and pushed otherwise. Four pushed
// words come back in reverse, W3 first, since the stack returns the last one first. A double
// already in W4..W7 stays there and needs no load. A destination pointer in W2 is popped into W4
// only after the last call, because W0 then holds the result to store.
TEST_F(DoubleArithmeticTexts, OperandsInTheRoutineRegistersAreReadBeforeTheyAreOverwritten) {
    check_emissions({
        {"a byte in W4 waits on the stack while a double in W0..W3 moves into W4..W7",
         member("ADD__BT__DB__DB", "WREG4", "WREG0", "D1"),
         joined({{"Push.w W4", "Mov.d W0,W4", "Mov.d W2,W6", "Pop.w W0", "Call __u08_Double_"},
                 add_call,
                 w0_into_d1})},
        {"a double in W0..W3 moves into W4..W7 before a word is converted over it",
         member("ADD__DB__WD__DB", "WREG0", "WV", "D1"),
         joined({{"Mov.d W0,W4", "Mov.d W2,W6", "Mov.w WV,W0", "Call __u16_Double_"},
                 add_call,
                 w0_into_d1})},
        {"a double in W0..W3 waits on the stack while a float is widened into W4..W7",
         member("ADD__FL__DB__BT", "F1", "WREG0", "B1"),
         {"Push.w W0", "Push.w W1", "Push.w W2", "Push.w W3", "Mov.w F1,W0", "Mov.w F1HH,W1",
          "Call ___extendsfdf2", "Mov.d W0,W4", "Mov.d W2,W6", "Pop.w W3", "Pop.w W2", "Pop.w W1",
          "Pop.w W0", "Call ___adddf3", "Call ___fixunsdfsi", "Mov.b WREG,B1"}},
        {"a double in W4..W7 goes into W0..W3 before the byte is converted",
         member("ADD__BT__DB__DB", "B1", "WREG4", "D1"),
         joined({{"Mov.b B1,WREG", "Call __u08_Double_"}, add_call, w0_into_d1})},
        {"a byte through W3 is read before the double fills W4..W7 and the pointer waits",
         member("ADD__BT__DB__WD", "[W3]", "D1", "[W2]"),
         joined({{"Push.w W2"},
                 d1_into_w4,
                 {"Mov.b [W3],W0", "Call __u08_Double_"},
                 add_call,
                 {"Call ___fixunsdfsi", "Pop.w W4", "Mov.w W0,[W4]"}})},
    });
}

TEST_F(DoubleArithmeticTexts, CallingPathsRequestTheirRoutineInEveryPass) {
    // The flag at the end of each row says whether the call is expected. It is false for a zero
    // constant, for two constants, and for integer sums that fit 32 bits. Two dwords are true:
    // 4294967295 + 4294967295 needs 33 bits, so they are added in double.
    expect_routine_requested_in_every_pass(
        {
            {"ADD__DB__DB__DB", "D1", "D2", "D1", true},
            {"SADD__WD__DB__WD", "WV", "D1", "WV", true},
            {"ADD__DB__NM__DB", "D1", "1", "D1", true},
            {"ADD__DW__DW__DB", "DV", "DV", "D1", true},
            {"ADD__NM__DB__DB", "0", "D1", "D2", false},
            {"SADD__NM__DB__BT", "-0", "D1", "B1", false},
            {"ADD__NM__NM__DB", "1", "2", "D1", false},
            {"ADD__BT__BT__DB", "B1", "B2", "D1", false},
            {"SADD__WD__WD__DB", "WV", "WV", "D1", false},
        },
        "___adddf3");
}

// A mirror writes what its target writes with the operands exchanged.
TEST_F(DoubleArithmeticTexts, EveryMirrorWritesItsTargetsText) {
    // The returned number of mirrors is compared as well, so a row that stops being a mirror, or
    // drops out of a table, fails here instead of going unchecked.
    const int mirrors = expect_mirrors_write_their_targets(
        {double_addition_rows(), signed_double_addition_rows()}, {.right_byte = "SB"});
    // The signed unit has no bit plus a constant, nor a double plus a float, into a double.
    EXPECT_EQ(mirrors, 46 + 44);
}

// Where no operand and no destination is a byte, word, dword or the working registers, a
// signed member writes what its unsigned twin writes.
TEST_F(DoubleArithmeticTexts, SignedTwinsWithoutIntegersWriteTheUnsignedText) {
    // The number after each operand is its bit position, 0 where the operand is not a bit. The
    // last row does have a byte, but a declared variable, which both units convert alike.
    const Twin_call cases[] = {
        {"ADD__BI__DB__DB", "B1", 3, "D1", 0, "D2"},  {"ADD__BI__DB__BI", "B1", 3, "D1", 0, "B2"},
        {"ADD__NM__DB__BI", "2.5", 0, "D1", 0, "B2"}, {"ADD__NM__DB__DB", "2.5", 0, "D1", 0, "D2"},
        {"ADD__NM__DB__FL", "0", 0, "D1", 0, "F1"},   {"ADD__DB__DB__FL", "D1", 0, "D2", 0, "F1"},
        {"ADD__FL__DB__BI", "F1", 0, "D1", 0, "B2"},  {"ADD__NM__FL__DB", "2.5", 0, "F1", 0, "D1"},
        {"ADD__BT__FL__DB", "B1", 0, "F1", 0, "D1"},
    };
    for (const Twin_call& c : cases) {
        // The twin's name is the unsigned name with an S in front, ADD__BI__DB__DB giving
        // SADD__BI__DB__DB, and both are called with the same operands.
        const auto call = [&](const std::string& name) { return twin_call_text(name, c); };
        EXPECT_EQ(call("S" + std::string(c.member)), call(c.member)) << c.member;
    }
    // A byte variable converts by its declaration in both units (above); a byte in a register
    // is what the two units convert apart.
    const Twin_call in_register = {"ADD__BT__FL__DB", "WREG8", 0, "F1", 0, "D1"};
    // The counterpart to the last row above: with WREG8 in place of B1 the same member must differ
    // between the units, which shows that the equality depends on the declaration.
    EXPECT_NE(twin_call_text("SADD__BT__FL__DB", in_register),
              twin_call_text("ADD__BT__FL__DB", in_register));
}

} // namespace
