// The texts of the double subtraction members where the text is the contract: DEC's text, the
// load orders (the right operand first, the dword of a dword minus a double first into every
// destination but a double and WR), the zero subtrahend, the folds, the routine requested in
// every pass on a calling path and on no other, and the signed members that write their
// unsigned twins' code.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Double_member_texts.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to its base, so the tests share only the inherited operands and helpers. Each text
// row pairs a member call with the whole text expected of it, its pieces joined in emission order.
// Swapping two pieces therefore states a different load order, even where the difference computed
// would be the same.
class DoubleSubtractionTexts : public Double_member_texts {};

// The low word goes into W0 and the high word into W1, then the conversion leaves the double in
// W0..W3. The unsigned routine is expected in the signed unit too, because DV converts by its own
// declaration. The piece stands before d1_into_w4 in some rows and after it in others, so the
// conversion has to leave W4..W7 alone.
const Lines dv_into_w0 = {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"};
// Takes the minuend in W0..W3 and the subtrahend in W4..W7, and leaves the difference in W0..W3,
// where the stores and the final conversions pick it up. Subtraction does not commute, so
// exchanging the two register groups would flip the sign.
const Lines sub_call = {"Call ___subdf3"};

// 1.0 is 0x3FF0000000000000, so only its highest word is set: 0x3FF0 is 16368, in W7. D1 is both
// minuend and destination, which works because it is read in full before the difference is written
// back.
TEST_F(DoubleSubtractionTexts, DecrementOfADouble) {
    check_emissions({
        {"DEC: 1.0 into W4..W7, the variable into W0..W3, the difference back",
         member("SUB__DB__NM__DB", "D1", "1", "D1"),
         joined({{"Mov.w #0,W4", "Mov.w #0,W5", "Mov.w #0,W6", "Mov.w #16368,W7"},
                 d1_into_w0,
                 sub_call,
                 w0_into_d1})},
    });
}

// An operand that needs converting passes through W0..W3. A converted subtrahend must therefore be
// moved on to W4..W7 before the minuend is loaded, or the minuend would be overwritten; this is
// why the right operand normally comes first. A dword minuend can go first against a double, since
// the double is loaded straight into W4..W7 and needs no conversion.
TEST_F(DoubleSubtractionTexts, LoadOrders) {
    // Signs are chosen per operand and per destination. A declared variable follows its
    // declaration: WV takes __u16_Double_ and SW takes __s16_Double_ in the same unit. A register
    // has no declaration and follows the unit, so WREG8 takes __s08_Double_ in the signed one.
    // Results behave alike: SW is stored through ___fixdfsi, WV through ___fixunsdfsi, and WR by
    // the unit.
    check_emissions({
        {"a word minus a double: the double into W4..W7, then the word converted",
         member("SUB__WD__DB__DB", "WV", "D1", "D2"),
         joined({d1_into_w4, {"Mov.w WV,W0", "Call __u16_Double_"}, sub_call, w0_into_d2})},
        {"a word declared signed converts with its sign in the unsigned unit",
         member("SUB__WD__DB__DB", "SW", "D1", "D2"),
         joined({d1_into_w4, {"Mov.w SW,W0", "Call __s16_Double_"}, sub_call, w0_into_d2})},
        {"a double minus a double into a double: the subtrahend into W4..W7",
         member("SUB__DB__DB__DB", "D1", "D2", "D1"),
         joined({d2_into_w4, d1_into_w0, sub_call, w0_into_d1})},
        {"a double minus a float: the float widened into W4..W7 through W0..W3",
         member("SUB__DB__FL__DB", "D1", "F1", "D2"),
         joined(
             {{"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___extendsfdf2", "Mov.d W0,W4", "Mov.d W2,W6"},
              d1_into_w0,
              sub_call,
              w0_into_d2})},
        {"a dword minus a double into a word: the dword first",
         member("SUB__DW__DB__WD", "DV", "D1", "WV"),
         joined({dv_into_w0, d1_into_w4, sub_call, {"Call ___fixunsdfsi", "Mov.w W0,WV"}})},
        {"into a word declared signed it truncates with its sign",
         member("SUB__DW__DB__WD", "DV", "D1", "SW"),
         joined({dv_into_w0, d1_into_w4, sub_call, {"Call ___fixdfsi", "Mov.w W0,SW"}})},
        {"into a float the dword first too", member("SUB__DW__DB__FL", "DV", "D1", "F1"),
         joined({dv_into_w0,
                 d1_into_w4,
                 sub_call,
                 {"Call ___truncdfsf2", "Mov.w W0,F1", "Mov.w W1,F1HH"}})},
        {"a dword minus a double into a double: the double first",
         member("SUB__DW__DB__DB", "DV", "D1", "D2"),
         joined({d1_into_w4, dv_into_w0, sub_call, w0_into_d2})},
        {"and into WR the double first", member("SUB__DW__DB__WR", "DV", "D1"),
         joined({d1_into_w4, dv_into_w0, sub_call, {"Call ___fixunsdfsi"}})},
        {"the signed unit's dword minus a double into a byte: the dword first, by its own sign",
         member("SSUB__DW__DB__BT", "DV", "D1", "B1"),
         joined({{"Mov.w DV,W0", "Mov.w DVHH,W1", "Call __u32_Double_"},
                 d1_into_w4,
                 sub_call,
                 {"Call ___fixunsdfsi", "Mov.b WREG,B1"}})},
        {"two bytes are both converted, never subtracted as integers",
         member("SUB__BT__BT__DB", "B1", "B2", "D1"),
         joined({{"Mov.b B2,WREG", "Call __u08_Double_", "Mov.d W0,W4", "Mov.d W2,W6",
                  "Mov.b B1,WREG", "Call __u08_Double_"},
                 sub_call,
                 w0_into_d1})},
        {"the signed byte minus a word: the word into W4..W7, the byte, each by its own sign",
         member("SSUB__BT__WD__DB", "B1", "WV", "D1"),
         joined({{"Mov.w WV,W0", "Call __u16_Double_", "Mov.d W0,W4", "Mov.d W2,W6",
                  "Mov.b B1,WREG", "Call __u08_Double_"},
                 sub_call,
                 w0_into_d1})},
        {"and from registers, each with its sign",
         member("SSUB__BT__WD__DB", "WREG8", "WREG10", "D1"),
         joined({{"Mov.w W10,W0", "Call __s16_Double_", "Mov.d W0,W4", "Mov.d W2,W6",
                  "Mov.b WREG8,WREG", "Call __s08_Double_"},
                 sub_call,
                 w0_into_d1})},
        {"a double minus a double into WR truncated with its sign in the signed unit",
         member("SSUB__DB__DB__WR", "D1", "D2"),
         joined({d2_into_w4, d1_into_w0, sub_call, {"Call ___fixdfsi"}})},
    });
}

// The copy needs all three conditions: a zero constant on the right, a float or double on the left
// and a double destination. 0 - x cannot become a sign flip, because 0 - 0 is +0 and a flip would
// give -0. The sign of the zero constant is ignored: with D1 holding -0, computing -0 - -0 would
// give +0, while the copy leaves -0.
TEST_F(DoubleSubtractionTexts, OnlyAFloatOrDoubleMinusZeroIntoADoubleIsACopy) {
    // An empty list means that the member emits no text at all, as when the copy's source and
    // destination are the same variable. The 0.5 row guards the zero test: 0.5 is
    // 0x3FE0000000000000, highest word 16352, and must still be subtracted.
    check_emissions({
        {"a double minus 0 into a double: the move alone",
         member("SUB__DB__NM__DB", "D1", "0", "D2"),
         {"Mov.w D1,W0", "Mov.w W0,D2", "Mov.w D1HH,W0", "Mov.w W0,D2HH", "Mov.w D1HHHH,W0",
          "Mov.w W0,D2HHHH", "Mov.w D1HHHHHH,W0", "Mov.w W0,D2HHHHHH"}},
        {"a double minus -0 onto itself writes nothing",
         member("SUB__DB__NM__DB", "D1", "-0", "D1"),
         {}},
        {"the signed twin writes the same", member("SSUB__DB__NM__DB", "D1", "0.0", "D1"), {}},
        {"a float minus 0: the float widened into the double",
         member("SUB__FL__NM__DB", "F1", "0", "D1"),
         joined({{"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___extendsfdf2"}, w0_into_d1})},
        {"0 minus a double is computed: 0 into W0..W3", member("SUB__NM__DB__DB", "0", "D1", "D2"),
         joined({d1_into_w4,
                 {"Mov.w #0,W0", "Mov.w #0,W1", "Mov.w #0,W2", "Mov.w #0,W3"},
                 sub_call,
                 w0_into_d2})},
        {"a double minus 0 into a word is computed", member("SUB__DB__NM__WD", "D1", "0", "WV"),
         joined({zero_into_w4, d1_into_w0, sub_call, {"Call ___fixunsdfsi", "Mov.w W0,WV"}})},
        {"a byte minus 0 into a double is computed", member("SUB__BT__NM__DB", "B1", "0", "D1"),
         joined({zero_into_w4, {"Mov.b B1,WREG", "Call __u08_Double_"}, sub_call, w0_into_d1})},
        {"0.5 is no zero", member("SUB__DB__NM__DB", "D1", "0.5", "D1"),
         joined({{"Mov.w #0,W4", "Mov.w #0,W5", "Mov.w #0,W6", "Mov.w #16352,W7"},
                 d1_into_w0,
                 sub_call,
                 w0_into_d1})},
    });
}

// A fold leaves only four immediate moves, with no call and no use of W0..W3. The plain double
// difference 0.1 - 0.3 ends in 0x9999 (39321); rounded to 15 digits it becomes -0.2,
// 0xBFC999999999999A, whose lowest word is 39322. 1E400 is beyond the double range and reads as
// infinity, hence the NaN row. "abc" - 2.5 becomes 0 - 2.5, and -2.5 has the highest word 0xC004,
// 49156.
TEST_F(DoubleSubtractionTexts, TwoConstantsFoldHighestWordFirst) {
    check_emissions({
        {"0.1 - 0.3 is -0.2, the difference's 15 digits (the lowest word 39322, not 39321)",
         member("SUB__NM__NM__DB", "0.1", "0.3", "WREG4"),
         {"Mov.w #49097,W7", "Mov.w #39321,W6", "Mov.w #39321,W5", "Mov.w #39322,W4"}},
        {"1.5 - 0.25 is 1.25",
         member("SUB__NM__NM__DB", "1.5", "0.25", "WREG4"),
         {"Mov.w #16372,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"an overflow folds to the infinity",
         member("SUB__NM__NM__DB", "-1E308", "1E308", "WREG4"),
         {"Mov.w #65520,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"an infinity minus itself folds to the default NaN",
         member("SUB__NM__NM__DB", "1E400", "1E400", "WREG4"),
         {"Mov.w #32767,W7", "Mov.w #65535,W6", "Mov.w #65535,W5", "Mov.w #65535,W4"}},
        {"a text that is no number reads as 0",
         member("SUB__NM__NM__DB", "abc", "2.5", "WREG4"),
         {"Mov.w #49156,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
        {"-0 - 0 keeps the sign",
         member("SUB__NM__NM__DB", "-0", "0", "WREG4"),
         {"Mov.w #32768,W7", "Mov.w #0,W6", "Mov.w #0,W5", "Mov.w #0,W4"}},
    });
}

// The last field says whether ___subdf3 must be requested. It is false for the zero copies and for
// the fold; a zero on the left, or a zero subtrahend with a word destination, still counts as a
// calling path.
TEST_F(DoubleSubtractionTexts, CallingPathsRequestTheirRoutineInEveryPass) {
    expect_routine_requested_in_every_pass(
        {
            {"SUB__DB__DB__DB", "D1", "D2", "D1", true},
            {"SSUB__WD__DB__WD", "WV", "D1", "WV", true},
            {"SUB__DB__NM__DB", "D1", "1", "D1", true},
            {"SUB__NM__DB__DB", "0", "D1", "D2", true},
            {"SUB__DB__NM__WD", "D1", "0", "WV", true},
            {"SUB__BT__BT__DB", "B1", "B2", "D1", true},
            {"SSUB__BT__WD__DB", "B1", "WV", "D1", true},
            {"SUB__DW__DB__BT", "DV", "D1", "B1", true},
            {"SUB__DB__NM__DB", "D1", "0", "D2", false},
            {"SSUB__FL__NM__DB", "F1", "-0", "D1", false},
            {"SUB__NM__NM__DB", "1", "2", "D1", false},
        },
        "___subdf3");
}

// Where no loader or store has a signed form, the signed member writes its unsigned twin's
// code, and so it does where an integer variable converts by its own declaration; an integer
// in a register, which the signed unit converts with its sign, or an integer destination
// parts the two.
TEST_F(DoubleSubtractionTexts, SignedTwinsWithoutIntegersWriteTheUnsignedText) {
    // The bit numbers matter for bit operands and are 0 for the others. Two members appear twice
    // with opposite expectations: B1 and WV convert by their declarations in both units, while
    // WREG8 and WREG10 take the unit's sign, so only the register rows differ.
    const struct {
        const char* member;
        const char* left;
        std::uint8_t left_bit;
        const char* right;
        std::uint8_t right_bit;
        const char* dest;
        bool same;
    } cases[] = {
        {"SUB__NM__BI__DB", "2.5", 0, "B1", 3, "D1", true},
        {"SUB__NM__DB__BI", "2.5", 0, "D1", 0, "B2", true},
        {"SUB__DB__NM__BI", "D1", 0, "2.5", 0, "B2", true},
        {"SUB__DB__NM__FL", "D1", 0, "2.5", 0, "F1", true},
        {"SUB__DB__NM__DB", "D1", 0, "2.5", 0, "D2", true},
        {"SUB__DB__BI__DB", "D1", 0, "B1", 3, "D2", true},
        {"SUB__DB__BI__BI", "D1", 0, "B1", 3, "B2", true},
        {"SUB__DB__DB__BI", "D1", 0, "D2", 0, "B2", true},
        {"SUB__DB__DB__FL", "D1", 0, "D2", 0, "F1", true},
        {"SUB__FL__DB__BI", "F1", 0, "D1", 0, "B2", true},
        {"SUB__FL__NM__DB", "F1", 0, "2.5", 0, "D1", true},
        {"SUB__BT__DB__BI", "B1", 0, "D1", 0, "B2", true},
        {"SUB__NM__WD__DB", "2.5", 0, "WV", 0, "D1", true},
        {"SUB__BT__DB__BI", "WREG8", 0, "D1", 0, "B2", false},
        // Into an unsigned byte both units convert as any value goes into it.
        {"SUB__DB__DB__BT", "D1", 0, "D2", 0, "B1", true},
        {"SUB__NM__WD__DB", "2.5", 0, "WREG10", 0, "D1", false},
    };
    for (const auto& c : cases) {
        const auto call = [&](const std::string& name) {
            // B2 appears only as a bit destination and gets bit 5, away from bit 0; every other
            // destination is passed 0.
            return emitted(member_call(name, c.left, c.left_bit, c.right, c.right_bit, c.dest,
                                       std::string(c.dest).starts_with("B2") ? 5 : 0));
        };
        if (c.same) {
            EXPECT_EQ(call("S" + std::string(c.member)), call(c.member)) << c.member;
        } else {
            // Inequality shows only that the units part, not how; LoadOrders holds exact signed
            // register conversions.
            EXPECT_NE(call("S" + std::string(c.member)), call(c.member)) << c.member;
        }
    }
}

} // namespace
