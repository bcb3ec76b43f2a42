// The texts of the double multiply members where the text is the contract: the load orders
// (right first, the groups exchanged, by the left operand's address, the float first), the
// zero factors, the folds, the single product of a byte and a float, the integer products,
// the routine requested in every pass on a calling path and on no other, mirrors and signed
// twins.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Declared_signs.h"
#include "support/Double_member_texts.h"
#include "support/Emission_fixture.h"
#include "support/Signed_twin_calls.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// Compares the instruction lines that the double multiply members write, operand shape by operand
// shape, with lists joined from short named load, call and store sequences. Each test starts from
// the variables and pass that SetUp leaves, emits a member call and matches the whole text, so a
// changed order fails as much as a changed instruction. Where a member builds on an integer or
// float member, the expected text is taken from that member's own emission. The last tests check
// the routine requests, then hold mirrors and signed twins to the text of their counterparts.
class DoubleMultiplyTexts : public Double_member_texts {
  protected:
    // The base set-up runs first, as this one adds to its state. The variables are declared under
    // pass 1 and the pass is then moved to 4, the pass in which the text tests emit; a test that
    // changes current_pass must allow for that.
    void SetUp() override {
        Double_member_texts::SetUp();
        current_pass = 1;
        // The last argument declares SD signed. It is the counterpart of DV: the same member must
        // convert SD through ___floatsidf and DV through __u32_Double_.
        add_test_variable("SD", type_dword, 0x89C, true);
        // 0x2010 lies above the 8 KB of near RAM that ends at 0x1FFF, which makes this the far
        // operand of the load order tests. Its eight bytes end at 0x2017, clear of FFAR at 0x2020.
        add_test_variable("DFAR", type_double, 0x2010);
        add_test_variable("FFAR", type_float, 0x2020);
        current_pass = 4;
    }
};

// The lowest word has the bare name and each further HH names the next higher word, so W0 holds
// the lowest word and W3 the one with sign and exponent.
const Lines far_into_w0 = {"Mov.w DFAR,W0", "Mov.w DFARHH,W1", "Mov.w DFARHHHH,W2",
                           "Mov.w DFARHHHHHH,W3"};
// The call takes the single in W0:W1 and leaves the double in W0..W3, so nothing needed later may
// sit in those four registers. Texts that fill W4..W7 before this sequence depend on the call
// leaving that group alone.
const Lines f1_widened = {"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___extendsfdf2"};
const Lines ffar_widened = {"Mov.w FFAR,W0", "Mov.w FFARHH,W1", "Call ___extendsfdf2"};
// 2.5 is 0x4004000000000000 as a double: three zero words and 0x4004, which is 16388, on top.
const Lines two_and_a_half_into_w4 = {"Mov.w #0,W4", "Mov.w #0,W5", "Mov.w #0,W6",
                                      "Mov.w #16388,W7"};
const Lines two_and_a_half_into_w0 = {"Mov.w #0,W0", "Mov.w #0,W1", "Mov.w #0,W2",
                                      "Mov.w #16388,W3"};
// The factors go in as W0..W3 and W4..W7 and the product comes back in W0..W3. Multiplication
// commutes, so a member may put either operand in either group.
const Lines mul_call = {"Call ___muldf3"};

// Each conversion delivers in W0..W3. Of two converted operands, the first must therefore be moved
// on by into_w4 before the second is made, while the second can stay where it arrives.
TEST_F(DoubleMultiplyTexts, LoadOrdersByShape) {
    // The destination matters as well as the operands: D1 times D2 into WR loads the right operand
    // first although D1 is near, whereas the same pair into a double starts with the left. A
    // constant 0 is loaded like any other number here, as neither a byte partner nor an integer
    // destination has the zero shortcut.
    check_emissions({
        {"a word times a double: the double first, the word converted",
         member("MUL__WD__DB__DB", "WV", "D2", "D1"),
         joined({d2_into_w4, {"Mov.w WV,W0", "Call __u16_Double_"}, mul_call, w0_into_d1})},
        {"a dword times a byte is taken in double, both converted",
         member("MUL__DW__BT__DB", "DV", "B1", "D1"),
         joined({{"Mov.b B1,WREG", "Call __u08_Double_"},
                 into_w4,
                 {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 mul_call,
                 w0_into_d1})},
        {"a constant times a word: the constant into W4..W7",
         member("MUL__NM__WD__DB", "2.5", "WV", "D1"),
         joined({two_and_a_half_into_w4,
                 {"Mov.w WV,W0", "Call __u16_Double_"},
                 mul_call,
                 w0_into_d1})},
        {"a byte times a constant: the constant into W4..W7, untested",
         member("MUL__BT__NM__DB", "B1", "0", "D1"),
         joined({{"Mov.w #0,W4", "Mov.w #0,W5", "Mov.w #0,W6", "Mov.w #0,W7", "Mov.b B1,WREG",
                  "Call __u08_Double_"},
                 mul_call,
                 w0_into_d1})},
        {"a dword times a float: the dword into W4..W7, the float widened",
         member("MUL__DW__FL__DB", "DV", "F1", "D1"),
         joined({{"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 into_w4,
                 f1_widened,
                 mul_call,
                 w0_into_d1})},
        {"signed: the float into W4..W7 first, an unsigned dword converted without its sign",
         member("SMUL__DW__FL__DB", "DV", "F1", "D1"),
         joined({f1_widened,
                 into_w4,
                 {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 mul_call,
                 w0_into_d1})},
        {"signed: a dword declared signed converted with it",
         member("SMUL__DW__FL__DB", "SD", "F1", "D1"),
         joined({f1_widened,
                 into_w4,
                 {"Mov.w SD,W0", "Mov.w SDHH,W1", "Call ___floatsidf"},
                 mul_call,
                 w0_into_d1})},
        {"the signed unit converts an unsigned dword of its other members by its own sign",
         member("SMUL__DW__DB__DB", "DV", "D2", "D1"),
         joined({d2_into_w4,
                 {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 mul_call,
                 w0_into_d1})},
        {"and a dword in registers with its sign", member("SMUL__DW__DB__DB", "WREG8", "D2", "D1"),
         joined({d2_into_w4, {"Mov.d W8,W0", "Call ___floatsidf"}, mul_call, w0_into_d1})},
        {"a double times a float into a byte: the double into W4..W7, the float widened",
         member("MUL__DB__FL__BT", "D1", "F1", "B1"),
         joined({d1_into_w4, f1_widened, mul_call, {"Call ___fixunsdfsi", "Mov.b WREG,B1"}})},
        {"a constant times a double into a word: the double first, no zero tested",
         member("MUL__NM__DB__WD", "0", "D1", "WV"),
         joined({d1_into_w4,
                 {"Mov.w #0,W0", "Mov.w #0,W1", "Mov.w #0,W2", "Mov.w #0,W3"},
                 mul_call,
                 {"Call ___fixunsdfsi", "Mov.w W0,WV"}})},
        {"two doubles into WR: the right first, truncated unsigned",
         member("MUL__DB__DB__WR", "D1", "D2"),
         joined({d2_into_w4, d1_into_w0, mul_call, {"Call ___fixunsdfsi"}})},
        {"the signed unit truncates WR with its sign", member("SMUL__DB__DB__WR", "DFAR", "D2"),
         joined({d2_into_w4, far_into_w0, mul_call, {"Call ___fixdfsi"}})},
    });
}

// Two doubles, or a float and a double, take the left operand first unless it lies in far RAM;
// with a float right operand the float is widened first wherever the left operand lies.
TEST_F(DoubleMultiplyTexts, TheLeftOperandsAddressOrdersTheLoads) {
    // Two plain loads fill separate groups and could go either way round, so for them the text
    // alone fixes the order. A float on the right leaves no such choice: widening it after the
    // left double was loaded would overwrite W0..W3, so it is widened and moved to W4..W7 first.
    check_emissions({
        {"near: the left double into W0..W3 first", member("MUL__DB__DB__DB", "D1", "D2", "D1"),
         joined({d1_into_w0, d2_into_w4, mul_call, w0_into_d1})},
        {"far: the right double into W4..W7 first", member("MUL__DB__DB__DB", "DFAR", "D2", "D1"),
         joined({d2_into_w4, far_into_w0, mul_call, w0_into_d1})},
        {"near into a float", member("MUL__DB__DB__FL", "D2", "D1", "F1"),
         joined({d2_into_w0,
                 d1_into_w4,
                 mul_call,
                 {"Call ___truncdfsf2", "Mov.w W0,F1", "Mov.w W1,F1HH"}})},
        {"a near float widened first, then the double", member("MUL__FL__DB__BT", "F1", "D1", "B1"),
         joined({f1_widened, d1_into_w4, mul_call, {"Call ___fixunsdfsi", "Mov.b WREG,B1"}})},
        {"a far float after the double", member("MUL__FL__DB__DB", "FFAR", "D1", "D2"),
         joined({d1_into_w4,
                 ffar_widened,
                 mul_call,
                 {"Mov.w W0,D2", "Mov.w W1,D2HH", "Mov.w W2,D2HHHH", "Mov.w W3,D2HHHHHH"}})},
        {"a double times a float: the float first, near",
         member("MUL__DB__FL__DB", "D1", "F1", "D2"),
         joined({f1_widened,
                 into_w4,
                 d1_into_w0,
                 mul_call,
                 {"Mov.w W0,D2", "Mov.w W1,D2HH", "Mov.w W2,D2HHHH", "Mov.w W3,D2HHHHHH"}})},
        {"a double times a float: the float first, far",
         member("MUL__DB__FL__DB", "DFAR", "F1", "D1"),
         joined({f1_widened, into_w4, far_into_w0, mul_call, w0_into_d1})},
        {"two floats: the right widened first", member("MUL__FL__FL__DB", "F1", "FFAR", "D1"),
         joined({ffar_widened, into_w4, f1_widened, mul_call, w0_into_d1})},
    });
}

// The shortcut neither reads the double nor calls the routine, so the sign of either factor is
// lost: D1 times -0 clears D1 to +0.0 even if D1 was positive and IEEE would give -0.0.
TEST_F(DoubleMultiplyTexts, AZeroFactorBesideADoubleStoresPlusZero) {
    // The spellings 0, -0 and 0.0 must all count as zero. The last two cases mark the limits of
    // the shortcut: a constant other than zero, and a destination that is neither a double nor a
    // float, both go through the call.
    check_emissions({
        {"0 times a double into a double: four words cleared",
         member("MUL__NM__DB__DB", "0", "D1", "D2"),
         {"Clr.w D2", "Clr.w D2HH", "Clr.w D2HHHH", "Clr.w D2HHHHHH"}},
        {"a double times -0 onto itself: +0",
         member("MUL__DB__NM__DB", "D1", "-0", "D1"),
         {"Clr.w D1", "Clr.w D1HH", "Clr.w D1HHHH", "Clr.w D1HHHHHH"}},
        {"0.0 times a double into a float: two words cleared",
         member("MUL__NM__DB__FL", "0.0", "D1", "F1"),
         {"Clr.w F1", "Clr.w F1HH"}},
        {"signed: the same",
         member("SMUL__DB__NM__FL", "D1", "0", "F1"),
         {"Clr.w F1", "Clr.w F1HH"}},
        {"2.5 is no zero: the double into W4..W7, the constant into W0..W3",
         member("MUL__DB__NM__DB", "D1", "2.5", "D2"),
         joined({d1_into_w4,
                 two_and_a_half_into_w0,
                 mul_call,
                 {"Mov.w W0,D2", "Mov.w W1,D2HH", "Mov.w W2,D2HHHH", "Mov.w W3,D2HHHHHH"}})},
        {"0 times a double into WR is computed", member("MUL__NM__DB__WR", "0", "D1"),
         joined({d1_into_w4,
                 {"Mov.w #0,W0", "Mov.w #0,W1", "Mov.w #0,W2", "Mov.w #0,W3"},
                 mul_call,
                 {"Call ___fixunsdfsi"}})},
    });
}

// The product is formed at compile time and rounded to 15 significant digits. In doubles 0.1 * 3
// gives 0.30000000000000004, ending in 0x3334; after rounding it is 0.3, or 0x3FD3333333333333,
// hence 16339 and three times 13107.
TEST_F(DoubleMultiplyTexts, TwoConstantsFoldHighestWordFirst) {
    // The largest double guards the rounding: to 15 digits it would read 1.79769313486232E308,
    // which is beyond the range and would become infinity, yet 0x7FEFFFFFFFFFFFFF is expected.
    // Unlike a zero beside a double variable, a folded -0 keeps its sign word 0x8000. The NaN has
    // all bits set below its top word 0x7FFF, so in RAM only that word needs a literal, passed
    // through W0, and Setm.w writes the rest.
    check_emissions({
        {"0.1 * 3 is the double nearest 0.3",
         member("MUL__NM__NM__DB", "0.1", "3", "WREG4"),
         {"Mov.w #16339,W7", "Mov.w #13107,W6", "Mov.w #13107,W5", "Mov.w #13107,W4"}},
        {"an overflow folds to the infinity",
         member("MUL__NM__NM__DB", "1E200", "-1E200", "WREG4"),
         {"Mov.w #65520,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"the largest double times 1 loads itself",
         member("MUL__NM__NM__DB", "1.7976931348623157E308", "1", "WREG4"),
         {"Mov.w #32751,W7", "Mov.w #65535,W6", "Mov.w #65535,W5", "Mov.w #65535,W4"}},
        {"-0 times 5 keeps the sign",
         member("MUL__NM__NM__DB", "-0", "5", "WREG4"),
         {"Mov.w #32768,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"an infinity times 0 is the default NaN",
         member("MUL__NM__NM__DB", "1E400", "0", "D1"),
         {"Mov.w #32767,W0", "Mov.w W0,D1HHHHHH", "Setm.w D1HHHH", "Setm.w D1HH", "Setm.w D1"}},
    });
}

// The integer member's own text into W0 (W0:W1), then the conversion of its result.
TEST_F(DoubleMultiplyTexts, IntegerProductsThatFitAreTakenAsIntegers) {
    // Emits the integer member with WREG0 as destination, because the conversion routine takes its
    // argument there, and appends the conversion and store. A change to the integer member's text
    // thus carries over to the expectation.
    const auto with_conversion = [](const char* integer_member, const char* left, const char* right,
                                    const Lines& conversion) {
        Lines lines = emitted(member_call(integer_member, left, right, "WREG0"));
        for (const std::string& line : program(conversion)) lines.push_back(line);
        return lines;
    };
    // The full product needs an unsigned dword: 65535 * 65535 is 4294836225, which a signed
    // conversion would turn negative.
    EXPECT_EQ(emitted(member_call("MUL__WD__WD__DB", "WV", "WV", "D1")),
              with_conversion("MUL__WD__WD__DW", "WV", "WV",
                              joined({{"Call __u32_Double_"}, w0_into_d1})));
    // 255 * 255 is 65025, so a word holds every product of two unsigned bytes and the 16-bit
    // conversion is enough.
    EXPECT_EQ(emitted(member_call("MUL__BT__BT__DB", "B1", "B2", "D1")),
              with_conversion("MUL__BT__BT__WD", "B1", "B2",
                              joined({{"Call __u16_Double_"}, w0_into_d1})));
    // With a byte declared signed the product is taken in double, each byte converted by its
    // declaration.
    EXPECT_EQ(emitted(member_call("MUL__BT__BT__DB", "SB", "B2", "D1")),
              program(joined({{"Mov.b B2,WREG", "Call __u08_Double_"},
                              into_w4,
                              {"Mov.b SB,WREG", "Call __s08_Double_"},
                              mul_call,
                              w0_into_d1})));
    // The number after each operand is its bit. The product of two bits is 0 or 1, so it is formed
    // as a byte in WREG0 and converted from there.
    EXPECT_EQ(emitted(member_call("MUL__BI__BI__DB", "B1", 2, "B2", 6, "D1", 0)), [&] {
        Lines lines = emitted(member_call("MUL__BI__BI__BT", "B1", 2, "B2", 6, "WREG0", 0));
        for (const std::string& line : program(joined({{"Call __u08_Double_"}, w0_into_d1})))
            lines.push_back(line);
        return lines;
    }());
    // The signed unit needs the signed conversion: a product of -1 read as an unsigned dword would
    // become 4294967295.0.
    EXPECT_EQ(emitted(member_call("SMUL__BT__WD__DB", "B1", "WV", "D1")),
              with_conversion("SMUL__BT__WD__DW", "B1", "WV",
                              joined({{"Call ___floatsidf"}, w0_into_d1})));
}

// A byte times a float into a double is the float member's single product, widened.
TEST_F(DoubleMultiplyTexts, AByteTimesAFloatIsTheSingleProductWidened) {
    // The single rounding is part of the result. For 3 times the single nearest 0.1 the exact
    // product is about 0.30000000447, but the single product is about 0.30000001192, and widening
    // keeps that value.
    for (const auto& [name, float_member] : {std::pair{"MUL__BT__FL__DB", "MUL__BT__FL__FL"},
                                             std::pair{"SMUL__BT__FL__DB", "SMUL__BT__FL__FL"}}) {
        // With WREG0 as destination the float member leaves its single in W0:W1, just where
        // ___extendsfdf2 takes it, so no move stands between the two.
        Lines expected = emitted(member_call(float_member, "B1", "F1", "WREG0"));
        for (const std::string& line : program(joined({{"Call ___extendsfdf2"}, w0_into_d1})))
            expected.push_back(line);
        EXPECT_EQ(emitted(member_call(name, "B1", "F1", "D1")), expected) << name;
    }
    // The mirror puts the byte on the left.
    EXPECT_EQ(emitted(member_call("MUL__FL__BT__DB", "F1", "B1", "D1")),
              emitted(member_call("MUL__BT__FL__DB", "B1", "F1", "D1")));
    // It asks for the single routine and not the double one.
    for (const int pass : {2, 3}) {
        // Cleared for each pass, so that a request made in pass 2 cannot pass for one made in pass
        // 3. The loop comes after the text comparisons because it leaves current_pass at 3.
        clear_routine_required_flags();
        current_pass = pass;
        call_operator_member("MUL__BT__FL__DB", "B1", "F1", "D1", declared_signs("B1", "F1", "D1"));
        EXPECT_TRUE(is_library_routine_required("___mulsf3")) << pass;
        EXPECT_FALSE(is_library_routine_required("___muldf3")) << pass;
    }
}

TEST_F(DoubleMultiplyTexts, CallingPathsRequestTheirRoutineInEveryPass) {
    // The flag tells whether ___muldf3 must be requested. It depends on the operands and not on
    // the name alone: 0 times a double into a byte is computed and asks for it, into a double it
    // is only cleared and does not. The unsigned bytes B1 and B2 multiply as integers, while a
    // byte declared signed would take the double path.
    expect_routine_requested_in_every_pass(
        {
            {"MUL__DB__DB__DB", "DFAR", "D2", "D1", true},
            {"SMUL__WD__DB__WD", "WV", "D1", "WV", true},
            {"MUL__DB__NM__DB", "D1", "2", "D1", true},
            {"MUL__NM__DB__BT", "0", "D1", "B1", true},
            {"MUL__DW__DW__DB", "DV", "DV", "D1", true},
            {"SMUL__DW__FL__DB", "DV", "F1", "D1", true},
            {"MUL__NM__DB__DB", "0", "D1", "D2", false},
            {"SMUL__NM__DB__FL", "-0", "D1", "F1", false},
            {"MUL__NM__NM__DB", "1", "2", "D1", false},
            {"MUL__BT__BT__DB", "B1", "B2", "D1", false},
            {"SMUL__WD__WD__DB", "WV", "WV", "D1", false},
        },
        "___muldf3");
}

// A mirror writes what its target writes with the operands exchanged.
TEST_F(DoubleMultiplyTexts, EveryMirrorWritesItsTargetsText) {
    // The exchange makes a mirror's right operand its target's left one, where declaration and
    // address choose the path. A signed byte and far variables therefore test that the mirror
    // passes these properties on and not just the names.
    const int mirrors = expect_mirrors_write_their_targets(
        {double_multiply_rows(), signed_double_multiply_rows()},
        {.right_byte = "SB", .right_float = "FFAR", .right_double = "DFAR"});
    // The signed unit has no bit times a constant into a double.
    EXPECT_EQ(mirrors, 45 + 44);
}

// Where no operand and no destination is a byte, word, dword or the working registers, a
// signed member writes what its unsigned twin writes.
TEST_F(DoubleMultiplyTexts, SignedTwinsWithoutIntegersWriteTheUnsignedText) {
    // The number after each operand is its bit, 0 where the operand is no bit. A bit destination
    // may stand in this list because it takes the unsigned conversion in both units. The constant
    // 0 and DFAR bring in the zero shortcut and the far load order.
    const Twin_call cases[] = {
        {"MUL__BI__DB__DB", "B1", 3, "D1", 0, "D2"},  {"MUL__BI__DB__BI", "B1", 3, "D1", 0, "B2"},
        {"MUL__NM__DB__BI", "2.5", 0, "D1", 0, "B2"}, {"MUL__NM__DB__DB", "2.5", 0, "D1", 0, "D2"},
        {"MUL__NM__DB__FL", "0", 0, "D1", 0, "F1"},   {"MUL__DB__DB__FL", "DFAR", 0, "D2", 0, "F1"},
        {"MUL__FL__DB__BI", "F1", 0, "D1", 0, "B2"},  {"MUL__NM__FL__DB", "2.5", 0, "F1", 0, "D1"},
        {"MUL__NM__BI__DB", "2.5", 0, "B1", 4, "D1"},
    };
    expect_signed_twins_write_the_unsigned_text(cases);
}

} // namespace
