// The texts of the float addition and subtraction members where the text is the contract: the
// load orders and the far test, the zero shortcuts, the folds, the register clashes, the
// routine requested in every pass on a calling path and on no other.

#include "compiler/arith/Float_member_frame.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Signed_twin_calls.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each test hands a table of titled cases to a checker: a member call and the exact instruction
// lines it must write, so a harmless-looking reorder of two loads fails here. Across the tables,
// the left operand of a call to ___subsf3 ends in W0:W1 and the right in W2:W3, and a float result
// comes back in W0:W1. SetUp registers the members and declares the variables the operands name.
// Two later tests compare members with each other instead of with fixed lines, and one looks only
// at which library routine was requested.
class FloatArithmeticTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        register_generator_members();
        emission_symbols();
        // The variables are added under pass 1 and pass 4 is set last, so a test body starts in
        // pass 4 unless it sets its own pass, as the request test does.
        current_pass = 1;
        // F1 and F2 are four bytes apart, one float each, and lie in near data memory. FFAR at
        // 0x2010 lies above the 8 KB near space that ends at 0x1FFF, which is what makes the far
        // test choose differently for it. SB is the byte declared signed.
        add_test_variable("F1", type_float, 0x880);
        add_test_variable("F2", type_float, 0x884);
        add_test_variable("FFAR", type_float, 0x2010);
        add_test_variable("SB", type_byte, 0x890, true);
        current_pass = 4;
    }
};

// Takes as many arguments as a case has: the WR members are called with two operands and no
// destination, since their result stays in the working registers.
const auto member = [](const auto&... arguments) { return member_call(arguments...); };

// The constant 1.0 is 0x3F800000, so its high word is 0x3F80 = 16256 and its low word 0. INC needs
// W0:W1 for the constant and must first save the operand to W2:W3; DEC needs the constant in
// W2:W3, so the operand can stay. The destination is where the routine returns, hence no store.
TEST_F(FloatArithmeticTexts, IncrementAndDecrementOfAFloatInTheWorkingRegisters) {
    check_emissions({
        {"INC: W0:W1 copied to W2:W3 before 1.0 is loaded, nothing stored",
         member("ADD__FL__NM__FL", "WREG0", "1", "WREG0"),
         {"Mov.d W0,W2", "Mov.w #0,W0", "Mov.w #16256,W1", "Call ___addsf3"}},
        {"DEC: the left move from W0:W1 to itself writes nothing",
         member("SUB__FL__NM__FL", "WREG0", "1", "WREG0"),
         {"Mov.w #0,W2", "Mov.w #16256,W3", "Call ___subsf3"}},
    });
}

// Both orders leave the same registers filled, because subtraction does not commute and the left
// must reach W0:W1. Only the sequence of the loads differs, and these cases fix which member picks
// which.
TEST_F(FloatArithmeticTexts, SubtractionLoadsTheRightFirstWhenTheLeftIsFar) {
    const std::vector<std::string> near_left = {"Mov.w F1,W0", "Mov.w F1HH,W1", "Mov.w F2,W2",
                                                "Mov.w F2HH,W3"};
    const std::vector<std::string> right_first = {"Mov.w F2,W2", "Mov.w F2HH,W3", "Mov.w F1,W0",
                                                  "Mov.w F1HH,W1"};
    // The lines are taken by value, so the shared load sequences stay unchanged for the next case
    // that appends its own tail.
    const auto with = [](std::vector<std::string> lines, const std::vector<std::string>& tail) {
        lines.insert(lines.end(), tail.begin(), tail.end());
        return lines;
    };
    const std::vector<std::string> to_byte = {"Call ___subsf3", "Call ___fixunssfsi",
                                              "Mov.b WREG,B1"};
    // 2.5 is 0x40200000, giving 0x4020 = 16416 for the high word. A left constant 0 gets no
    // shortcut: 0 minus F1 is not F1, so the call has to remain.
    check_emissions({
        {"near left first", member("SUB__FL__FL__BT", "F1", "F2", "B1"), with(near_left, to_byte)},
        {"far left after the right",
         member("SUB__FL__FL__BT", "FFAR", "F2", "B1"),
         {"Mov.w F2,W2", "Mov.w F2HH,W3", "Mov.w FFAR,W0", "Mov.w FFARHH,W1", "Call ___subsf3",
          "Call ___fixunssfsi", "Mov.b WREG,B1"}},
        {"SUB__FL__FL__WR: the right first, no far test", member("SUB__FL__FL__WR", "F1", "F2"),
         with(right_first, {"Call ___subsf3", "Call ___fixsfsi"})},
        {"SSUB__FL__FL__WR makes the far test", member("SSUB__FL__FL__WR", "F1", "F2"),
         with(near_left, {"Call ___subsf3", "Call ___fixsfsi"})},
        {"a far left minus a constant: the constant first",
         member("SUB__FL__NM__FL", "FFAR", "2.5", "F1"),
         {"Mov.w #0,W2", "Mov.w #16416,W3", "Mov.w FFAR,W0", "Mov.w FFARHH,W1", "Call ___subsf3",
          "Mov.w W0,F1", "Mov.w W1,F1HH"}},
        {"0 minus a float is computed",
         member("SUB__NM__FL__FL", "0", "F1", "F2"),
         {"Mov.w F1,W2", "Mov.w F1HH,W3", "Mov.w #0,W0", "Mov.w #0,W1", "Call ___subsf3",
          "Mov.w W0,F2", "Mov.w W1,F2HH"}},
        {"SUB__BT__NM__FL: the byte before the constant",
         member("SUB__BT__NM__FL", "B1", "2.5", "F1"),
         {"Mov.b B1,WREG", "Call __u08_Float32_", "Mov.w #0,W2", "Mov.w #16416,W3",
          "Call ___subsf3", "Mov.w W0,F1", "Mov.w W1,F1HH"}},
        {"SSUB__BT__NM__FL: the constant before the byte, by its own sign",
         member("SSUB__BT__NM__FL", "B1", "2.5", "F1"),
         {"Mov.w #0,W2", "Mov.w #16416,W3", "Mov.b B1,WREG", "Call __u08_Float32_",
          "Call ___subsf3", "Mov.w W0,F1", "Mov.w W1,F1HH"}},
    });
}

// Addition commutes, so either operand may go into W2:W3, and the choice differs by member. An
// integer is converted through W0:W1, so the float is loaded into W2:W3 before it; this order
// relies on the conversion routine leaving W2:W3 alone.
TEST_F(FloatArithmeticTexts, AdditionPutsTheFloatIntoW2W3) {
    check_emissions({
        {"a byte plus a float: the float first, the byte by its declared type",
         member("ADD__BT__FL__FL", "SB", "F2", "F1"),
         {"Mov.w F2,W2", "Mov.w F2HH,W3", "Mov.b SB,WREG", "Call __s08_Float32_", "Call ___addsf3",
          "Mov.w W0,F1", "Mov.w W1,F1HH"}},
        {"float plus float: the left into W2:W3",
         member("ADD__FL__FL__FL", "F1", "F2", "F1"),
         {"Mov.w F1,W2", "Mov.w F1HH,W3", "Mov.w F2,W0", "Mov.w F2HH,W1", "Call ___addsf3",
          "Mov.w W0,F1", "Mov.w W1,F1HH"}},
        {"into WR the right into W2:W3, then the signed conversion",
         member("ADD__FL__FL__WR", "F1", "F2"),
         {"Mov.w F2,W2", "Mov.w F2HH,W3", "Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___addsf3",
          "Call ___fixsfsi"}},
        {"SADD__FL__FL__WD converts into an unsigned word as any value goes into it",
         member("SADD__FL__FL__WD", "F1", "F2", "WV"),
         {"Mov.w F1,W2", "Mov.w F1HH,W3", "Mov.w F2,W0", "Mov.w F2HH,W1", "Call ___addsf3",
          "Call ___fixunssfsi", "Mov.w W0,WV"}},
    });
}

// No case with a zero constant calls ___addsf3 or ___subsf3; what remains is a move or the
// conversion into the destination's type. Zero is decided by the value and not by the spelling, so
// 0, -0 and 0.0 all qualify.
TEST_F(FloatArithmeticTexts, AZeroConstantPassesTheOtherOperand) {
    // The 0.5 case guards against reading the constant as an integer, which would give 0 and lose
    // the addend; it must load 0x3F00 = 16128. F1 minus 0.0 into F1 has the same source and
    // destination, so nothing is written.
    check_emissions({
        {"float plus 0 into a float: the move alone",
         member("ADD__FL__NM__FL", "F1", "0", "F2"),
         {"Mov.w F1,W0", "Mov.w W0,F2", "Mov.w F1HH,W0", "Mov.w W0,F2HH"}},
        {"-0 is zero: the float converted as a sum would be",
         member("ADD__FL__NM__BT", "F1", "-0", "B1"),
         {"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___fixunssfsi", "Mov.b WREG,B1"}},
        {"0.0 plus a float into WR",
         member("ADD__NM__FL__WR", "0.0", "F1"),
         {"Mov.w F1,W0", "Mov.w F1HH,W1", "Call ___fixsfsi"}},
        {"0 plus a byte declared signed: converted straight into the float",
         member("ADD__NM__BT__FL", "0", "SB", "F1"),
         {"Mov.b SB,WREG", "Call __s08_Float32_", "Mov.w W0,F1", "Mov.w W1,F1HH"}},
        {"the signed unit converts an unsigned byte variable by its own sign",
         member("SADD__BT__NM__FL", "B1", "0", "F1"),
         {"Mov.b B1,WREG", "Call __u08_Float32_", "Mov.w W0,F1", "Mov.w W1,F1HH"}},
        {"and a byte in a register with its sign",
         member("SADD__BT__NM__FL", "WREG8", "0", "F1"),
         {"Mov.b WREG8,WREG", "Call __s08_Float32_", "Mov.w W0,F1", "Mov.w W1,F1HH"}},
        {"float minus 0.0", member("SUB__FL__NM__FL", "F1", "0.0", "F1"), {}},
        {"0.5 is no zero",
         member("ADD__FL__NM__FL", "F1", "0.5", "F2"),
         {"Mov.w F1,W2", "Mov.w F1HH,W3", "Mov.w #0,W0", "Mov.w #16128,W1", "Call ___addsf3",
          "Mov.w W0,F2", "Mov.w W1,F2HH"}},
    });
}

// The result is worked out while the code is generated, leaving two constant moves and no call.
// For 0.1 + 0.2 the single is 0x3E99999A: 0x3E99 = 16025 goes into W3, then 0x999A = 39322 into
// W2.
TEST_F(FloatArithmeticTexts, TwoConstantsFoldHighWordFirst) {
    // 3E38 twice is 6E38, beyond the largest single of about 3.4E38, so the high word is 0x7F80 =
    // 32640. The negative infinity adds the sign bit: 32640 + 32768 = 65408.
    check_emissions({
        {"0.1 + 0.2",
         member("ADD__NM__NM__FL", "0.1", "0.2", "WREG2"),
         {"Mov.w #16025,W3", "Mov.w #39322,W2"}},
        {"1 - 0.1",
         member("SUB__NM__NM__FL", "1", "0.1", "WREG2"),
         {"Mov.w #16230,W3", "Mov.w #26214,W2"}},
        {"the signed fold alike",
         member("SSUB__NM__NM__FL", "1", "0.1", "WREG2"),
         {"Mov.w #16230,W3", "Mov.w #26214,W2"}},
        {"an overflow folds to the infinity, not to 0",
         member("SADD__NM__NM__FL", "3E38", "3E38", "WREG2"),
         {"Mov.w #32640,W3", "Mov.w #0,W2"}},
        {"minus the infinity",
         member("SUB__NM__NM__FL", "-3E38", "3E38", "WREG2"),
         {"Mov.w #65408,W3", "Mov.w #0,W2"}},
        {"texts read by their leading number, 0 for none",
         member("ADD__NM__NM__FL", "2.5xyz", "abc", "WREG2"),
         {"Mov.w #16416,W3", "Mov.w #0,W2"}},
        {"through a pointer the low word first",
         member("ADD__NM__NM__FL", "0.1", "0.2", "[W5]"),
         {"Mov.w #39322,W0", "Mov.w W0,[W5]", "Mov.w #16025,W0", "Mov.w W0,[W5]"}},
    });
}

// Conversions return in W0:W1 and the second operand fills W2:W3, so an operand or pointer already
// there would be lost without a different order or a push.
TEST_F(FloatArithmeticTexts, OperandsInTheRoutineRegistersAreReadBeforeTheyAreOverwritten) {
    // The stack is last in, first out: the low word is pushed first and the high word popped
    // first. Popping into W1 and W0 also brings a left operand from W2:W3 to where the subtraction
    // expects it. The pointer from W2 returns in W4, because W0 then holds the result to store.
    check_emissions({
        {"a byte through W3 is converted before the float fills W2:W3",
         member("ADD__BT__FL__FL", "[W3]", "F2", "F1"),
         {"Mov.b [W3],W0", "Call __u08_Float32_", "Mov.w F2,W2", "Mov.w F2HH,W3", "Call ___addsf3",
          "Mov.w W0,F1", "Mov.w W1,F1HH"}},
        {"a float in W0:W1 waits on the stack while a byte is converted into W2:W3",
         member("SUB__FL__BT__FL", "WREG0", "B1", "F1"),
         {"Push.w W0", "Push.w W1", "Mov.b B1,WREG", "Call __u08_Float32_", "Mov.d W0,W2",
          "Pop.w W1", "Pop.w W0", "Call ___subsf3", "Mov.w W0,F1", "Mov.w W1,F1HH"}},
        {"a float in W2:W3 comes back in W0:W1",
         member("SUB__FL__WD__FL", "WREG2", "WV", "F1"),
         {"Push.w W2", "Push.w W3", "Mov.w WV,W0", "Call __u16_Float32_", "Mov.d W0,W2", "Pop.w W1",
          "Pop.w W0", "Call ___subsf3", "Mov.w W0,F1", "Mov.w W1,F1HH"}},
        {"a destination through W2 keeps its pointer on the stack",
         member("ADD__FL__FL__WD", "F1", "F2", "[W2]"),
         {"Push.w W2", "Mov.w F1,W2", "Mov.w F1HH,W3", "Mov.w F2,W0", "Mov.w F2HH,W1",
          "Call ___addsf3", "Call ___fixunssfsi", "Pop.w W4", "Mov.w W0,[W4]"}},
    });
}

TEST_F(FloatArithmeticTexts, CallingPathsRequestTheirRoutineInEveryPass) {
    struct Request_case {
        const char* member;
        std::string left, right, dest;
        const char* routine; // nullptr: none requested
    };
    // The zero cases differ by side: 0 minus F1 still needs ___subsf3, while F1 minus -0 needs
    // nothing. The folds need no routine either, nor does the sum of two bytes into a float need
    // one of these two.
    const Request_case cases[] = {
        {"ADD__FL__FL__FL", "F1", "F2", "F1", "___addsf3"},
        {"SADD__FL__NM__WD", "F1", "2.5", "WV", "___addsf3"},
        {"SUB__NM__FL__FL", "0", "F1", "F2", "___subsf3"},
        {"SSUB__DW__DW__FL", "DV", "DV", "F1", "___subsf3"},
        {"ADD__FL__NM__FL", "F1", "0", "F2", nullptr},
        {"SUB__FL__NM__BT", "F1", "-0", "B1", nullptr},
        {"ADD__NM__NM__FL", "1", "2", "F1", nullptr},
        {"SSUB__NM__NM__FL", "1", "2", "F1", nullptr},
        {"ADD__BT__BT__FL", "B1", "B2", "F1", nullptr},
    };
    for (const int pass : {2, 3}) {
        for (const Request_case& c : cases) {
            // Cleared before each call, so a request left by an earlier case or pass cannot stand
            // in for a missing one.
            clear_routine_required_flags();
            current_pass = pass;
            call_operator_member(c.member, c.left, c.right, c.dest,
                                 declared_signs(c.left, c.right, c.dest));
            // Both routines are checked for each case, so an addition that also requests ___subsf3
            // fails too. The null test must come first, since a std::string may not be built from
            // a null pointer.
            for (const char* routine : {"___addsf3", "___subsf3"})
                EXPECT_EQ(is_library_routine_required(routine),
                          c.routine != nullptr && std::string(c.routine) == routine)
                    << c.member << " in pass " << pass << ": " << routine;
        }
    }
}

// A mirror writes what its target writes with the operands exchanged.
TEST_F(FloatArithmeticTexts, EveryMirrorWritesItsTargetsText) {
    using namespace float_frame;
    // Bytes, bits, floats and constants get different names or values on the two sides, so
    // operands left unexchanged show in the text. Both constants are nonzero, which keeps the zero
    // shortcut out of the comparison.
    const auto operand = [](Kind kind, bool left) -> std::pair<std::string, std::uint8_t> {
        switch (kind) {
        case Kind::bt:
            return {left ? "B1" : "B2", 0};
        case Kind::wd:
            return {"WV", 0};
        case Kind::dw:
            return {"DV", 0};
        case Kind::bi:
            return {left ? "B1" : "B2", left ? 3 : 5};
        case Kind::fl:
            return {left ? "F1" : "F2", 0};
        default:
            return {left ? "2.5" : "0.1", 0};
        }
    };
    // Counted because a loop that met no swapped row would otherwise pass without comparing
    // anything.
    int mirrors = 0;
    for (const auto rows : {float_addition_rows(), signed_float_addition_rows()})
        for (const Float_row& row : rows) {
            if (row.shape != Shape::swapped) continue;
            ++mirrors;
            const Member_kinds k = kinds_of_member(row.name);
            const auto [l, lb] = operand(k.left, true);
            const auto [r, rb] = operand(k.right, false);
            // WR takes no destination text. A bit destination is bit 7 of WV, apart from the
            // operands' bits 3 and 5.
            const std::string dest = k.dest == Kind::fl ? "F1" : k.dest == Kind::wr ? "" : "WV";
            const std::uint8_t db = k.dest == Kind::bi ? 7 : 0;
            // Each bit number travels with its operand: a mirror called with B1 bit 3 and F2 is
            // compared with its target called with F2 and B1 bit 3.
            EXPECT_EQ(emitted(member_call(std::string(row.name), l, lb, r, rb, dest, db)),
                      emitted(member_call(std::string(row.target), r, rb, l, lb, dest, db)))
                << row.name;
        }
    EXPECT_EQ(mirrors, 37 + 36); // the signed unit has no bit plus constant into a float
}

// Where no operand and no destination is a byte, word or dword, a signed member writes what
// its unsigned twin writes (SSUB__FL__FL__WR aside: it makes the far test).
TEST_F(FloatArithmeticTexts, SignedTwinsWithoutIntegersWriteTheUnsignedText) {
    // Each row gives the unsigned member, then each operand with its bit number, then the
    // destination. Bits may appear here because a bit is 0 or 1 and has no sign to extend. FFAR on
    // the left of a subtraction brings in the far order, and the constant 0 the zero shortcut.
    const Twin_call cases[] = {
        {"SUB__NM__FL__WR", "2.5", 0, "F1", 0, ""},   {"SUB__BI__FL__WR", "B1", 3, "FFAR", 0, ""},
        {"SUB__FL__NM__WR", "FFAR", 0, "2.5", 0, ""}, {"SUB__FL__BI__WR", "F1", 0, "B1", 4, ""},
        {"SUB__NM__NM__FL", "1", 0, "0.1", 0, "F1"},  {"SUB__NM__BI__FL", "2.5", 0, "B1", 2, "F1"},
        {"SUB__NM__FL__BI", "2.5", 0, "F1", 0, "B2"}, {"SUB__FL__NM__BI", "F1", 0, "0", 0, "B2"},
        {"SUB__FL__NM__FL", "FFAR", 0, "1", 0, "F1"}, {"SUB__FL__BI__FL", "F1", 0, "B1", 6, "F2"},
        {"SUB__FL__BI__BI", "F1", 0, "B1", 6, "B2"},  {"SUB__FL__FL__BI", "FFAR", 0, "F2", 0, "B2"},
        {"ADD__NM__FL__WR", "2.5", 0, "F1", 0, ""},   {"ADD__BI__FL__BI", "B1", 1, "F1", 0, "B2"},
        {"ADD__FL__BI__FL", "F1", 0, "B1", 1, "F2"},  {"ADD__NM__NM__FL", "0.1", 0, "0.2", 0, "F1"},
        {"ADD__FL__FL__BI", "F1", 0, "F2", 0, "B2"},  {"ADD__NM__BI__FL", "0", 0, "B1", 1, "F2"},
    };
    expect_signed_twins_write_the_unsigned_text(cases);
}

} // namespace
