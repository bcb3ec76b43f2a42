// The text of the signed EQ, NE, GE and LE members where the text is the contract: a few
// members of each shape with RAM operands, each constant table's forms, what the constants and
// the operands settle while compiling (with the type-overload warnings), the forms an operand
// in a scratch register or behind a pointer takes, the comment lines of the members on the
// way, and the float members' texts and required flags.

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A branch member's call with the label "L" (B1, B2 near bytes; WV a near word; DV a near
// dword; FAR a far word; FARB a far byte; FD a far dword; F1, F2 near floats).
std::function<void()> branch(const std::string& member, const std::string& left,
                             std::uint8_t left_bit, const std::string& right,
                             std::uint8_t right_bit, const std::string& label = "L") {
    // The closure copies the strings it is given, so a table row may keep it after the temporaries
    // are gone, and the member runs when the row is checked, not while the table is built. State
    // such as the pass and the optimiser level must therefore be set by the time of that later
    // call.
    return [=] {
        // The arguments go in as left name, left bit, right name, right bit, then the label in
        // last place. The two fields between the right bit and the label are filled with an empty
        // name and 0.
        call_member(member, Member_arguments{left, left_bit, right, right_bit, "", 0, label});
    };
}
// The short form for operands that are not bits. The number of arguments picks the overload: this
// one takes three or four, the form with bit numbers five or six, so a literal 0 for a bit is
// never mistaken for an operand name.
std::function<void()> branch(const std::string& member, const std::string& left,
                             const std::string& right, const std::string& label = "L") {
    return branch(member, left, 0, right, 0, label);
}

// Leaves the globals as the text tests need them. Variables are declared with the pass at 1, then
// the pass moves to 4, because the members write text in pass 4 and leave asm_lines empty before
// it.
void symbols() {
    emission_symbols();
    current_pass = 1;
    // F1 and F2 lie four bytes apart, the size of one float, so their high words F1HH and F2HH do
    // not overlap the neighbouring variable.
    add_test_variable("F1", type_float, 0x880);
    add_test_variable("F2", type_float, 0x884);
    add_test_variable("SB", type_byte, 0x888, true);
    current_pass = 4;
    // With the optimiser at 1 a jump on a bit is written as a marker line in place of the Btss or
    // Btsc and its Goto, so the tables below hold at level 0.
    optimiser_level = 0;
    // While this is 1 each member puts a comment line before its code, which would add lines to
    // every expected text.
    show_expression_parts = 0;
    register_generator_members();
}

// Both settings that a test here may change are globals that outlive it, so the fixture sets them
// before each test and puts them back after it. The warning tests further down do without the
// fixture and set neither, which makes the second step matter to them as well.
class SignedEqGeText : public ::testing::Test {
  protected:
    void SetUp() override { symbols(); }
    void TearDown() override {
        optimiser_level = 0;
        show_expression_parts = 0;
    }
};

// ---- EQ and NE ----

TEST_F(SignedEqGeText, ByteAgainstAConstant) {
    // Each row gives a name for the failure message, the call, and the whole expected text; an
    // empty list means that no code at all may appear. For = the byte -1 has its own short form:
    // B1 holding 255 plus one is 0 in eight bits, so Inc.b sets Z. With 5 the constant is loaded
    // and subtracted. The constant 255 takes the same form as -1, since the low eight bits are
    // equal.
    check_emissions({
        {"byte = 0", branch("SCMPEQ__BT__NM__DS", "B1", "0"), {"Cp0.b B1", "Bra Z,L"}},
        {"byte = -1", branch("SCMPEQ__BT__NM__DS", "B1", "-1"), {"Inc.b B1,WREG", "Bra Z,L"}},
        {"byte = 5",
         branch("SCMPEQ__BT__NM__DS", "B1", "5"),
         {"Mov.b #5,W0", "Sub.b B1,WREG", "Bra Z,L"}},
        {"byte <> -1, no increment form",
         branch("SCMPNE__BT__NM__DS", "B1", "-1"),
         {"Setm.b WREG0", "Cp.b B1", "Bra NZ,L"}},
        {"byte <> 0", branch("SCMPNE__BT__NM__DS", "B1", "0"), {"Cp0.b B1", "Bra NZ,L"}},
        // Inside the unsigned or the signed range the low 8 bits count: 200 is -56.
        {"byte = 200",
         branch("SCMPEQ__BT__NM__DS", "B1", "200"),
         {"Mov.b #200,W0", "Sub.b B1,WREG", "Bra Z,L"}},
        {"byte = -128",
         branch("SCMPEQ__BT__NM__DS", "B1", "-128"),
         {"Mov.b #128,W0", "Sub.b B1,WREG", "Bra Z,L"}},
        {"byte = 255", branch("SCMPEQ__BT__NM__DS", "B1", "255"), {"Inc.b B1,WREG", "Bra Z,L"}},
        // Outside both ranges no byte equals it.
        {"byte = 256", branch("SCMPEQ__BT__NM__DS", "B1", "256"), {}},
        {"byte = -129", branch("SCMPEQ__BT__NM__DS", "B1", "-129"), {}},
        {"byte <> 256", branch("SCMPNE__BT__NM__DS", "B1", "256"), {"Goto L"}},
        {"byte <> -129", branch("SCMPNE__BT__NM__DS", "B1", "-129"), {"Goto L"}},
        {"-129 = byte, exchanged", branch("SCMPEQ__NM__BT__DS", "-129", "B1"), {}},
        {"300 <> byte, exchanged", branch("SCMPNE__NM__BT__DS", "300", "B1"), {"Goto L"}},
        {"200 = byte, exchanged",
         branch("SCMPEQ__NM__BT__DS", "200", "B1"),
         {"Mov.b #200,W0", "Sub.b B1,WREG", "Bra Z,L"}},
        // A word and a dword take the same rule through their twins.
        {"word = 70000", branch("SCMPEQ__WD__NM__DS", "WV", "70000"), {}},
        {"word <> 70000", branch("SCMPNE__WD__NM__DS", "WV", "70000"), {"Goto L"}},
        {"word = -1",
         branch("SCMPEQ__WD__NM__DS", "WV", "-1"),
         {"Mov.w WV,W1", "Mov.w #65535,W0", "Sub.w W1,W0,[W15]", "Bra Z,L"}},
        {"dword <> 4294967296", branch("SCMPNE__DW__NM__DS", "DV", "4294967296"), {"Goto L"}},
    });
}

// The narrower operand is widened in W0 with its sign: Se turns the byte 0xFE (-2) into 0xFFFE,
// and Asr.w by 15 then fills W1 with 0xFFFF for a dword. The wider operand is fetched first, into
// W1 or W2:W3, because W0 is needed for the widening. For = and <> an exchange of the operands
// leaves the branch condition as it is, unlike GE and LE.
TEST_F(SignedEqGeText, NarrowAgainstWiderSignExtended) {
    check_emissions({
        {"byte = word",
         branch("SCMPEQ__BT__WD__DS", "B1", "WV"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra Z,L"}},
        {"byte <> word",
         branch("SCMPNE__BT__WD__DS", "B1", "WV"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra NZ,L"}},
        {"byte = dword",
         branch("SCMPEQ__BT__DW__DS", "B1", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1",
          "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra Z,L"}},
        {"word <> dword",
         branch("SCMPNE__WD__DW__DS", "WV", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w WV,W0", "Asr.w W0,#15,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra NZ,L"}},
        {"dword = word, exchanged",
         branch("SCMPEQ__DW__WD__DS", "DV", "WV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w WV,W0", "Asr.w W0,#15,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra Z,L"}},
        // The word in W1 already, the byte into W0 beside it.
        {"byte = W1",
         branch("SCMPEQ__BT__WD__DS", "B1", "WREG1"),
         {"Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra Z,L"}},
        // The byte in W1: the word may not go there first.
        {"W1 = word",
         branch("SCMPEQ__BT__WD__DS", "WREG1", "WV"),
         {"Mov.b W1,W0", "Se W0,W0", "Mov.w WV,W1", "Sub.w W0,W1,[W15]", "Bra Z,L"}},
    });
}

// Equality does not depend on the sign when both sides have one width, and a float has one format,
// so these members pass their operands to the CMP member of the same shape. The test compares the
// two emitted texts with each other and holds no text of its own, so a change to the twin's code
// does not break it.
TEST_F(SignedEqGeText, HandOversWriteTheirTwinsCode) {
    for (const auto& [member, twin] : std::vector<std::pair<std::string, std::string>>{
             {"SCMPEQ__BT__BT__DS", "CMPEQ__BT__BT__DS"},
             {"SCMPNE__WD__WD__DS", "CMPNE__WD__WD__DS"},
             {"SCMPEQ__DW__DW__DS", "CMPEQ__DW__DW__DS"},
             {"SCMPEQ__FL__FL__DS", "CMPEQ__FL__FL__DS"},
             {"scmpne__FL__FL__DS", "cmpne__FL__FL__DS"},
             {"SCMPEQ__NM__FL__DS", "CMPEQ__NM__FL__DS"}}) {
        // The operands are picked from the member's name: two floats if FL occurs in it, two
        // dwords if DW does, else B1 and B2, which serve the word pair too because only agreement
        // between the two texts is asked for.
        const bool floats = member.find("FL") != std::string::npos;
        const std::string l = floats ? "F1" : member.find("DW") != std::string::npos ? "DV" : "B1";
        const std::string r = floats ? "F2" : member.find("DW") != std::string::npos ? "FD" : "B2";
        // An NM side needs a constant, so the constant-against-float pair compares 2 with F2.
        const std::string left = member.find("NM") != std::string::npos ? "2" : l;
        // The two texts can agree only without comment lines, since each member's comment line
        // would carry its own name. The member's name is added so that a failure tells which pair
        // differs.
        EXPECT_EQ(emitted(branch(member, left, r)), emitted(branch(twin, left, r))) << member;
    }
}

// ---- GE and LE: the register compares ----

TEST_F(SignedEqGeText, RegisterCompares) {
    // Brings one bit down to a plain 0 or 1. With B2 = 0x0A, Ze clears the upper half of W0, the
    // shift by 3 gives 1, and the mask keeps bit 0, so W0 ends as 1; without the mask the bits
    // above bit 3 would remain.
    const Lines bit_3_of_b2_in_w0 = {"Mov.b B2,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0",
                                     "And.w W0,#1,W0"};
    // Joins two pieces of expected text. The head is taken by value, so a shared piece such as the
    // bit sequence is not changed by the row that uses it, and calls can be nested to join three
    // pieces.
    const auto with = [](Lines head, const Lines& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The branch condition depends on which operand is subtracted from which. For word >= byte the
    // byte stands in W0 and the word in W1, and W0 - W1 is formed, so GE becomes LE: with WV = 5
    // and B1 = 3 the result is -2 and the jump is taken. The destination [W15] is the free word at
    // the stack pointer, so the subtraction sets the flags and changes no operand. For dwords Subb
    // must follow Sub directly, as it takes the borrow of the low words into the signed result.
    check_emissions({
        {"byte >= byte",
         branch("SCMPGE__BT__BT__DS", "B1", "B2"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b B2,WREG", "Sub.b W1,W0,[W15]", "Bra GE,L"}},
        {"byte <= byte",
         branch("SCMPLE__BT__BT__DS", "B1", "B2"),
         {"Mov.b B2,WREG", "Cp.b B1", "Bra LE,L"}},
        {"byte >= word",
         branch("SCMPGE__BT__WD__DS", "B1", "WV"),
         {"Mov.w #B1,W1", "Mov.b [W1],W1", "Se W1,W1", "Mov.w WV,W0", "Sub.w W1,W0,[W15]",
          "Bra GE,L"}},
        {"byte <= word",
         branch("SCMPLE__BT__WD__DS", "B1", "WV"),
         {"Mov.b B1,WREG", "Se W0,W1", "Mov.w WV,W0", "Sub.w W1,W0,[W15]", "Bra LE,L"}},
        {"word >= byte",
         branch("SCMPGE__WD__BT__DS", "WV", "B1"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra LE,L"}},
        {"word <= byte",
         branch("SCMPLE__WD__BT__DS", "WV", "B1"),
         {"Mov.b B1,WREG", "Se W0,W1", "Mov.w WV,W0", "Sub.w W1,W0,[W15]", "Bra GE,L"}},
        {"word >= word",
         branch("SCMPGE__WD__WD__DS", "WV", "EDGE"),
         {"Mov.w WV,W1", "Mov.w EDGE,W0", "Sub.w W1,W0,[W15]", "Bra GE,L"}},
        {"word <= word",
         branch("SCMPLE__WD__WD__DS", "WV", "EDGE"),
         {"Mov.w WV,W1", "Mov.w EDGE,W0", "Sub.w W1,W0,[W15]", "Bra LE,L"}},
        {"byte >= dword",
         branch("SCMPGE__BT__DW__DS", "B1", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1",
          "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra GE,L"}},
        {"byte <= dword",
         branch("SCMPLE__BT__DW__DS", "B1", "DV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1", "Mov.d W0,W2", "Mov.w DV,W0",
          "Mov.w DVHH,W1", "Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", "Bra LE,L"}},
        {"word >= dword",
         branch("SCMPGE__WD__DW__DS", "WV", "DV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w WV,W0", "Asr.w W0,#15,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra GE,L"}},
        {"word <= dword",
         branch("SCMPLE__WD__DW__DS", "WV", "DV"),
         {"Mov.w WV,W0", "mul.su W0,#1,W2", "Mov.w DV,W0", "Mov.w DVHH,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra LE,L"}},
        {"dword >= byte",
         branch("SCMPGE__DW__BT__DS", "DV", "B1"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1",
          "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra LE,L"}},
        {"dword >= word",
         branch("SCMPGE__DW__WD__DS", "DV", "WV"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w WV,W0", "Asr.w W0,#15,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra LE,L"}},
        {"dword >= dword",
         branch("SCMPGE__DW__DW__DS", "DV", "FD"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w FD,W0", "Mov.w FDHH,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra GE,L"}},
        {"dword <= dword",
         branch("SCMPLE__DW__DW__DS", "DV", "FD"),
         {"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w FD,W0", "Mov.w FDHH,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra LE,L"}},
        // A bit against a variable: the bit's 0 or 1 less the other operand, so that -1 is
        // below a set bit; the condition mirrored with the bit on the right.
        {"word >= bit", branch("SCMPGE__WD__BI__DS", "WV", 0, "B2", 3),
         with({"Mov.w WV,W1"}, with(bit_3_of_b2_in_w0, {"Sub.w W0,W1,[W15]", "Bra LE,L"}))},
        {"word <= bit", branch("SCMPLE__WD__BI__DS", "WV", 0, "B2", 3),
         with({"Mov.w WV,W1"}, with(bit_3_of_b2_in_w0, {"Sub.w W0,W1,[W15]", "Bra GE,L"}))},
        {"bit >= word", branch("SCMPGE__BI__WD__DS", "B2", 3, "WV", 0),
         with({"Mov.w WV,W1"}, with(bit_3_of_b2_in_w0, {"Sub.w W0,W1,[W15]", "Bra GE,L"}))},
        {"byte >= bit", branch("SCMPGE__BT__BI__DS", "B1", 0, "B2", 3),
         with({"Mov.w #B1,W1", "Mov.b [W1],W1", "Se W1,W1"},
              with(bit_3_of_b2_in_w0, {"Sub.w W0,W1,[W15]", "Bra LE,L"}))},
        {"bit <= byte", branch("SCMPLE__BI__BT__DS", "B2", 3, "B1", 0),
         with({"Mov.w #B1,W1", "Mov.b [W1],W1", "Se W1,W1"},
              with(bit_3_of_b2_in_w0, {"Sub.w W0,W1,[W15]", "Bra LE,L"}))},
        {"dword >= bit", branch("SCMPGE__DW__BI__DS", "DV", 0, "B2", 3),
         with({"Mov.w DV,W2", "Mov.w DVHH,W3"},
              with(bit_3_of_b2_in_w0,
                   {"Mov.w #0,W1", "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra LE,L"}))},
        {"bit <= dword", branch("SCMPLE__BI__DW__DS", "B2", 3, "DV", 0),
         with({"Mov.w DV,W2", "Mov.w DVHH,W3"},
              with(bit_3_of_b2_in_w0,
                   {"Mov.w #0,W1", "Sub.w W0,W2,[W15]", "Subb.w W1,W3,[W15]", "Bra LE,L"}))},
        // The label a value member passes.
        {"byte <= byte to 1f",
         branch("SCMPLE__BT__BT__DS", "B1", "B2", "1f"),
         {"Mov.b B2,WREG", "Cp.b B1", "Bra LE,1f"}},
    });
}

// A relation of a thing with itself needs no code to decide it: >=, <= and = become a plain jump,
// <> becomes nothing. The rows also fix where this is not done, as with byte >= itself, which is
// still compared. For one pointer used twice the order of loads matters: the first value goes into
// W0, and only the last load may overwrite W1, because W1 is the pointer until then.
TEST_F(SignedEqGeText, OneOperandOnBothSides) {
    // By one address the relation holds; an indirect operand (address -1) may point anywhere.
    check_emissions({
        {"byte <= itself", branch("SCMPLE__BT__BT__DS", "B1", "B1"), {"Goto L"}},
        {"byte >= itself, compared",
         branch("SCMPGE__BT__BT__DS", "B1", "B1"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b B1,WREG", "Sub.b W1,W0,[W15]", "Bra GE,L"}},
        {"two pointers",
         branch("SCMPLE__BT__BT__DS", "[W1]", "[W2]"),
         {"Mov.b [W1],W1", "Se W1,W1", "Mov.b [W2],W0", "Se W0,W0", "Sub.w W1,W0,[W15]",
          "Bra LE,L"}},
        // A dword in W1:W2 on both sides: two pairs cannot both be filled from it.
        {"dword in W1:W2 >= itself", branch("SCMPGE__DW__DW__DS", "WREG1", "WREG1"), {"Goto L"}},
        {"dword in W1:W2 = itself", branch("SCMPEQ__DW__DW__DS", "WREG1", "WREG1"), {"Goto L"}},
        {"dword in W1:W2 <> itself", branch("SCMPNE__DW__DW__DS", "WREG1", "WREG1"), {}},
        {"one pointer twice",
         branch("SCMPLE__BT__BT__DS", "[W1]", "[W1]"),
         {"Mov.b [W1],W0", "Se W0,W0", "Mov.b [W1],W1", "Se W1,W1", "Sub.w W1,W0,[W15]",
          "Bra LE,L"}},
    });
}

// Loading a near byte goes through WREG, which is W0, so an operand already in W0 has to be moved
// away first: in W0 >= byte the word is copied to W1, and the condition becomes LE because the
// byte is then the one subtracted from. Where W1 is both the byte and the pointer to the word, the
// byte is copied to W0 and the word is read straight from [W1] within the Sub, which leaves the
// pointer intact until it is used.
TEST_F(SignedEqGeText, OperandsInTheScratchRegisters) {
    // No load overwrites an operand still to be read: W0 and W1 compared where they stand.
    check_emissions({
        {"W0 >= W1",
         branch("SCMPGE__WD__WD__DS", "WREG0", "WREG1"),
         {"Sub.w W0,W1,[W15]", "Bra GE,L"}},
        {"W1 <= W0",
         branch("SCMPLE__WD__WD__DS", "WREG1", "WREG0"),
         {"Sub.w W1,W0,[W15]", "Bra LE,L"}},
        {"W0 >= byte",
         branch("SCMPGE__WD__BT__DS", "WREG0", "B1"),
         {"Mov.w W0,W1", "Mov.b B1,WREG", "Se W0,W0", "Sub.w W0,W1,[W15]", "Bra LE,L"}},
        {"byte in W1 <= word through W1",
         branch("SCMPLE__BT__WD__DS", "WREG1", "[W1]"),
         {"Mov.b W1,W0", "Se W0,W0", "Sub.w W0,[W1],[W15]", "Bra LE,L"}},
        {"byte <= byte in W0",
         branch("SCMPLE__BT__BT__DS", "WREG0", "B2"),
         {"Se W0,W0", "Mov.w W0,W1", "Mov.b B2,WREG", "Se W0,W0", "Sub.w W1,W0,[W15]", "Bra LE,L"}},
        {"dword in W2:W3 >= dword in W0:W1",
         branch("SCMPGE__DW__DW__DS", "WREG2", "WREG0"),
         {"Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]", "Bra GE,L"}},
        {"bit of W0 <= dword in W2:W3",
         branch("SCMPLE__BI__DW__DS", "WREG0", 5, "WREG2", 0),
         {"Ze W0,W0", "Lsr.w W0,#5,W0", "And.w W0,#1,W0", "Mov.w #0,W1", "Sub.w W0,W2,[W15]",
          "Subb.w W1,W3,[W15]", "Bra LE,L"}},
    });
}

// ---- GE and LE against a constant ----

TEST_F(SignedEqGeText, ByteConstantTables) {
    // The constant's size picks the form. Up to 31 it fits in the instruction as a literal, and a
    // small negative one is tested by adding its magnitude: for -5 the sum W0 + 5 is zero or less
    // exactly when the byte is -5 or less. Beyond that it is loaded into W0, -32 as 256 - 32 =
    // 224, after the byte has moved to W1. A sign test needs bit 7 alone: Btss skips the Goto when
    // the bit is set, so 0 <= byte jumps when it is clear. The limits are -128 and 127; a constant
    // past them settles the relation.
    check_emissions({
        // c >= byte
        {"0 >= byte", branch("SCMPGE__NM__BT__DS", "0", "B1"), {"Cp0.b B1", "Bra LE,L"}},
        {"-5 >= byte",
         branch("SCMPGE__NM__BT__DS", "-5", "B1"),
         {"Mov.b B1,WREG", "Add.b W0,#5,[W15]", "Bra LE,L"}},
        {"-32 >= byte",
         branch("SCMPGE__NM__BT__DS", "-32", "B1"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b #224,W0", "Sub.b W1,W0,[W15]", "Bra LE,L"}},
        {"31 >= byte",
         branch("SCMPGE__NM__BT__DS", "31", "B1"),
         {"Mov.b B1,WREG", "Sub.b W0,#31,[W15]", "Bra LE,L"}},
        {"127 >= byte",
         branch("SCMPGE__NM__BT__DS", "127", "B1"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b #127,W0", "Sub.b W1,W0,[W15]", "Bra LE,L"}},
        {"128 >= byte", branch("SCMPGE__NM__BT__DS", "128", "B1"), {"Goto L"}},
        {"-129 >= byte", branch("SCMPGE__NM__BT__DS", "-129", "B1"), {}},
        // c <= byte
        {"0 <= byte", branch("SCMPLE__NM__BT__DS", "0", "B1"), {"Btss.b B1,#7", "Goto L"}},
        {"1 <= byte", branch("SCMPLE__NM__BT__DS", "1", "B1"), {"Cp0.b B1", "Bra GT,L"}},
        {"2 <= byte",
         branch("SCMPLE__NM__BT__DS", "2", "B1"),
         {"Mov.b B1,WREG", "Sub.b W0,#2,[W15]", "Bra GE,L"}},
        {"-1 <= byte",
         branch("SCMPLE__NM__BT__DS", "-1", "B1"),
         {"Mov.b B1,WREG", "Add.b W0,#1,[W15]", "Bra GE,L"}},
        {"-128 <= byte",
         branch("SCMPLE__NM__BT__DS", "-128", "B1"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b #128,W0", "Sub.b W1,W0,[W15]", "Bra GE,L"}},
        {"128 <= byte", branch("SCMPLE__NM__BT__DS", "128", "B1"), {}},
        {"-129 <= byte", branch("SCMPLE__NM__BT__DS", "-129", "B1"), {"Goto L"}},
        // byte <= c: 0 by itself, any other constant as c >= byte; byte >= c as c <= byte.
        {"byte <= 0", branch("SCMPLE__BT__NM__DS", "B1", "0"), {"Cp0.b B1", "Bra LE,L"}},
        {"byte <= 5",
         branch("SCMPLE__BT__NM__DS", "B1", "5"),
         {"Mov.b B1,WREG", "Sub.b W0,#5,[W15]", "Bra LE,L"}},
        {"byte <= 200, always", branch("SCMPLE__BT__NM__DS", "B1", "200"), {"Goto L"}},
        {"byte >= 128, never", branch("SCMPGE__BT__NM__DS", "B1", "128"), {}},
        {"byte >= -129, always", branch("SCMPGE__BT__NM__DS", "B1", "-129"), {"Goto L"}},
        // Read as atol reads it, in 32 bits.
        {"byte <= 2.5 as 2",
         branch("SCMPLE__BT__NM__DS", "B1", "2.5"),
         {"Mov.b B1,WREG", "Sub.b W0,#2,[W15]", "Bra LE,L"}},
        {"byte <= 4294967295 as -1",
         branch("SCMPLE__BT__NM__DS", "B1", "4294967295"),
         {"Mov.b B1,WREG", "Add.b W0,#1,[W15]", "Bra LE,L"}},
        // A far byte through the far forms; a byte through a pointer has no part to test.
        {"0 <= far byte",
         branch("SCMPLE__NM__BT__DS", "0", "FARB"),
         {"Mov.w #FARB,W0", "Btss.w [W0],#7", "Goto L"}},
        {"0 <= byte through W2",
         branch("SCMPLE__NM__BT__DS", "0", "[W2]"),
         {"Mov.b [W2],W1", "Clr.b WREG0", "Sub.b W1,W0,[W15]", "Bra GE,L"}},
    });
}

// The signed range -32768 to 32767 alone decides whether a constant is in reach. So word >= 65535
// is never true and is not read as word >= -1, although the = and <> members accept a constant
// from the unsigned range as well. Past the range the text is either a bare Goto or nothing.
TEST_F(SignedEqGeText, WordConstantTables) {
    // For word >= c with a positive c the number written is c - 1 and the branch is GT: 256
    // becomes #255. The literal form is chosen by c itself, so 31 gives the literal #30, while 32
    // loads #31 into W0 although 31 would still fit. A negative c keeps GE and its own value, -5
    // as 65536 - 5 = 65531. A sign test of a near word may look at bit 7 of its high byte WVH or
    // bit 15 of the whole word, which is the same bit.
    check_emissions({
        // c <= word
        {"0 <= word", branch("SCMPLE__NM__WD__DS", "0", "WV"), {"Btss.w WV,#15", "Goto L"}},
        {"1 <= word", branch("SCMPLE__NM__WD__DS", "1", "WV"), {"Cp0.w WV", "Bra GT,L"}},
        {"-1000 <= word",
         branch("SCMPLE__NM__WD__DS", "-1000", "WV"),
         {"Mov.w WV,W1", "Mov.w #64536,W0", "Sub.w W1,W0,[W15]", "Bra GE,L"}},
        {"30 <= word",
         branch("SCMPLE__NM__WD__DS", "30", "WV"),
         {"Mov.w WV,W0", "Sub.w W0,#30,[W15]", "Bra GE,L"}},
        {"32768 <= word", branch("SCMPLE__NM__WD__DS", "32768", "WV"), {}},
        {"-32769 <= word", branch("SCMPLE__NM__WD__DS", "-32769", "WV"), {"Goto L"}},
        // word >= c, as word > c - 1 for a positive constant
        {"word >= 0", branch("SCMPGE__WD__NM__DS", "WV", "0"), {"Btss.b WVH,#7", "Goto L"}},
        {"word >= 1",
         branch("SCMPGE__WD__NM__DS", "WV", "1"),
         {"Mov.w WV,W0", "Sub.w W0,#0,[W15]", "Bra GT,L"}},
        {"word >= 31",
         branch("SCMPGE__WD__NM__DS", "WV", "31"),
         {"Mov.w WV,W0", "Sub.w W0,#30,[W15]", "Bra GT,L"}},
        {"word >= 32",
         branch("SCMPGE__WD__NM__DS", "WV", "32"),
         {"Mov.w WV,W1", "Mov.w #31,W0", "Sub.w W1,W0,[W15]", "Bra GT,L"}},
        {"word >= 256",
         branch("SCMPGE__WD__NM__DS", "WV", "256"),
         {"Mov.w WV,W1", "Mov.w #255,W0", "Sub.w W1,W0,[W15]", "Bra GT,L"}},
        {"word >= -5",
         branch("SCMPGE__WD__NM__DS", "WV", "-5"),
         {"Mov.w WV,W1", "Mov.w #65531,W0", "Sub.w W1,W0,[W15]", "Bra GE,L"}},
        {"word >= 32768, never", branch("SCMPGE__WD__NM__DS", "WV", "32768"), {}},
        {"word >= 65535, never", branch("SCMPGE__WD__NM__DS", "WV", "65535"), {}},
        {"word >= -40000, always", branch("SCMPGE__WD__NM__DS", "WV", "-40000"), {"Goto L"}},
        // word <= c, reached also from c >= word
        {"word <= 0", branch("SCMPLE__WD__NM__DS", "WV", "0"), {"Cp0.w WV", "Bra LE,L"}},
        {"word <= -3",
         branch("SCMPLE__WD__NM__DS", "WV", "-3"),
         {"Mov.w WV,W0", "Add.w W0,#3,[W15]", "Bra LE,L"}},
        {"word <= 1000",
         branch("SCMPLE__WD__NM__DS", "WV", "1000"),
         {"Mov.w WV,W1", "Mov.w #1000,W0", "Sub.w W1,W0,[W15]", "Bra LE,L"}},
        {"word <= 40000, always", branch("SCMPLE__WD__NM__DS", "WV", "40000"), {"Goto L"}},
        {"word <= -32769, never", branch("SCMPLE__WD__NM__DS", "WV", "-32769"), {}},
        {"40000 >= word, always", branch("SCMPGE__NM__WD__DS", "40000", "WV"), {"Goto L"}},
        {"7 >= word",
         branch("SCMPGE__NM__WD__DS", "7", "WV"),
         {"Mov.w WV,W0", "Sub.w W0,#7,[W15]", "Bra LE,L"}},
        // The sign tests of a far word, a word in a W register and one through a pointer.
        {"far word >= 0",
         branch("SCMPGE__WD__NM__DS", "FAR", "0"),
         {"Mov.w #FARH-1,W0", "Btss.w [W0],#15", "Goto L"}},
        {"W4 >= 0", branch("SCMPGE__WD__NM__DS", "WREG4", "0"), {"Btss.w WREG4,#15", "Goto L"}},
        {"word through W3 >= 0",
         branch("SCMPGE__WD__NM__DS", "[W3]", "0"),
         {"Mov.w [W3],W1", "Mov.w #0,W0", "Sub.w W1,W0,[W15]", "Bra GE,L"}},
        {"0 <= word through W3",
         branch("SCMPLE__NM__WD__DS", "0", "[W3]"),
         {"Mov.w [W3],W1", "Mov.w #0,W0", "Sub.w W1,W0,[W15]", "Bra GE,L"}},
    });
}

// A dword constant is split into two words, the low one in W0 and the high one in W1: 70000 is 1 *
// 65536 + 4464, and -2 is 65534 below 65535. For dword >= 65536 the constant is first lowered to
// 65535, which gives 65535 and 0 with GT. The relation -1 >= dword holds exactly for negative
// values, so it becomes a test of the top bit, bit 7 of DVHHH, jumping when it is set; through a
// pointer the full compare is made.
TEST_F(SignedEqGeText, DwordConstantTables) {
    // The dword stays in W0:W1 when the constant fits in literals or needs just W2, as for 32,
    // whose lowered low word 31 is loaded into W2 while the high word is the literal 0.
    const Lines dv_in_w0 = {"Mov.w DV,W0", "Mov.w DVHH,W1"};
    // When both words of the constant go into W0:W1, the variable has to be in W2:W3 instead, and
    // it is fetched before the constant is loaded.
    const Lines dv_in_w2 = {"Mov.w DV,W2", "Mov.w DVHH,W3"};
    const auto with = [](Lines head, const Lines& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The low words are subtracted first, as their borrow enters the subtraction of the high
    // words; the branch then reads the sign of the full 32-bit difference.
    const Lines from_w2 = {"Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]"};
    check_emissions({
        // c >= dword
        {"0 >= dword", branch("SCMPGE__NM__DW__DS", "0", "DV"),
         with(dv_in_w0, {"Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra LE,L"})},
        {"-1 >= dword", branch("SCMPGE__NM__DW__DS", "-1", "DV"), {"Btsc.b DVHHH,#7", "Goto L"}},
        {"70000 >= dword", branch("SCMPGE__NM__DW__DS", "70000", "DV"),
         with(dv_in_w2, with({"Mov.w #4464,W0", "Mov.w #1,W1"}, with(from_w2, {"Bra LE,L"})))},
        // c <= dword
        {"0 <= dword", branch("SCMPLE__NM__DW__DS", "0", "DV"), {"Btss.b DVHHH,#7", "Goto L"}},
        {"-2 <= dword", branch("SCMPLE__NM__DW__DS", "-2", "DV"),
         with(dv_in_w2, with({"Mov.w #65534,W0", "Mov.w #65535,W1"}, with(from_w2, {"Bra GE,L"})))},
        // dword >= c, as dword > c - 1 for a positive constant
        {"dword >= 0", branch("SCMPGE__DW__NM__DS", "DV", "0"), {"Btss.b DVHHH,#7", "Goto L"}},
        {"dword >= -7", branch("SCMPGE__DW__NM__DS", "DV", "-7"),
         with(dv_in_w2, with({"Mov.w #65529,W0", "Mov.w #65535,W1"}, with(from_w2, {"Bra GE,L"})))},
        {"dword >= 31", branch("SCMPGE__DW__NM__DS", "DV", "31"),
         with(dv_in_w0, {"Sub.w W0,#30,[W15]", "Subb.w W1,#0,[W15]", "Bra GT,L"})},
        {"dword >= 32", branch("SCMPGE__DW__NM__DS", "DV", "32"),
         with(dv_in_w0, {"Mov.w #31,W2", "Sub.w W0,W2,[W15]", "Subb.w W1,#0,[W15]", "Bra GT,L"})},
        {"dword >= 65536", branch("SCMPGE__DW__NM__DS", "DV", "65536"),
         with(dv_in_w2, with({"Mov.w #65535,W0", "Mov.w #0,W1"}, with(from_w2, {"Bra GT,L"})))},
        // dword <= c
        {"dword <= 0", branch("SCMPLE__DW__NM__DS", "DV", "0"),
         with(dv_in_w0, {"Sub.w W0,#0,[W15]", "Subb.w W1,#0,[W15]", "Bra LE,L"})},
        {"dword <= 2147483647", branch("SCMPLE__DW__NM__DS", "DV", "2147483647"),
         with(dv_in_w2, with({"Mov.w #65535,W0", "Mov.w #32767,W1"}, with(from_w2, {"Bra LE,L"})))},
        // The sign tests of a dword in W registers and through a pointer.
        {"dword in W4:W5 >= 0",
         branch("SCMPGE__DW__NM__DS", "WREG4", "0"),
         {"Btss.w WREG5,#15", "Goto L"}},
        {"-1 >= dword through W3",
         branch("SCMPGE__NM__DW__DS", "-1", "[W3]"),
         {"Mov.d [W3],W2", "Mov.w #65535,W0", "Mov.w #65535,W1", "Sub.w W2,W0,[W15]",
          "Subb.w W3,W1,[W15]", "Bra LE,L"}},
    });
}

// For c >= bit a negative c can never hold, 0 holds when the bit is clear, and 1 always holds; for
// c <= bit the value 1 holds when the bit is set and -1 always. Btss skips the Goto on a set bit
// and Btsc on a clear one, so they stand for a jump on clear and on set. Behind a pointer the bit
// is brought into W0 and tested against zero.
TEST_F(SignedEqGeText, ABitAgainstAConstant) {
    // The bit's two values decide: always, never, or a jump on the bit.
    check_emissions({
        {"-1 >= bit, never", branch("SCMPGE__NM__BI__DS", "-1", 0, "B2", 3), {}},
        {"1 >= bit, always", branch("SCMPGE__NM__BI__DS", "1", 0, "B2", 3), {"Goto L"}},
        {"0 >= bit", branch("SCMPGE__NM__BI__DS", "0", 0, "B2", 3), {"Btss.b B2,#3", "Goto L"}},
        {"1 <= bit", branch("SCMPLE__NM__BI__DS", "1", 0, "B2", 3), {"Btsc.b B2,#3", "Goto L"}},
        {"-1 <= bit, always", branch("SCMPLE__NM__BI__DS", "-1", 0, "B2", 3), {"Goto L"}},
        {"bit >= 1", branch("SCMPGE__BI__NM__DS", "B2", 3, "1", 0), {"Btsc.b B2,#3", "Goto L"}},
        {"bit >= -200, always", branch("SCMPGE__BI__NM__DS", "B2", 3, "-200", 0), {"Goto L"}},
        {"bit <= 0", branch("SCMPLE__BI__NM__DS", "B2", 3, "0", 0), {"Btss.b B2,#3", "Goto L"}},
        {"bit <= 2.5, always", branch("SCMPLE__BI__NM__DS", "B2", 3, "2.5", 0), {"Goto L"}},
        {"bit through W3 >= 1",
         branch("SCMPGE__BI__NM__DS", "[W3]", 3, "1", 0),
         {"Mov.b [W3],W0", "Ze W0,W0", "Lsr.w W0,#3,W0", "And.w W0,#1,W0", "Cp0.w WREG0",
          "Bra NZ,L"}},
    });
}

// The marker stands in place of the skip and the Goto and carries what is needed to write them
// later: the bit value on which to jump, the byte, the bit number and the label.
TEST_F(SignedEqGeText, BitJumpsAreMarkersWithTheOptimiserOn) {
    optimiser_level = 1;
    // The jump for word >= 0 is taken on a clear sign bit, hence the leading 0, with bit 7 of the
    // high byte named. The text is in the stored form, lower case behind four blanks, because it
    // is compared directly here.
    EXPECT_EQ(emitted(branch("SCMPGE__WD__NM__DS", "WV", "0")),
              (Lines{"    nop;__use__tgoto 0,wvh,7,l"}));
    // A dword of -1 or less has its top bit set, hence the leading 1.
    EXPECT_EQ(emitted(branch("SCMPGE__NM__DW__DS", "-1", "DV")),
              (Lines{"    nop;__use__tgoto 1,dvhhh,7,l"}));
    // A bit variable gives its own byte and bit number to the marker.
    EXPECT_EQ(emitted(branch("SCMPLE__NM__BI__DS", "1", 0, "B2", 3)),
              (Lines{"    nop;__use__tgoto 1,b2,3,l"}));
}

// ---- The type-overload warnings ----

struct Warned {
    // Running totals of the message list, not the messages of each single pass: 0, 0, 1, 1 says
    // that one message came in pass 3 and that pass 4 did not repeat it.
    std::vector<std::size_t> messages_after_pass; // passes 1 to 4
    Lines pass_4_lines;
    std::string message;
};

// The member on one line through all four passes (SB an unknown name here: nothing is
// loaded), as the condition compiler calls it.
Warned through_the_passes(const std::string& member, const std::string& left,
                          const std::string& right) {
    // Gives the messages a source line to refer to. The relation under test comes from the call's
    // arguments, not from the text of this line, so one line serves every case. It is loaded anew
    // for each case, and the expected totals start from an empty message list.
    load_marked_lines({"[1,4]IF SB > 200 THEN"});
    register_generator_members();
    Warned w;
    for (int pass = 1; pass <= 4; ++pass) {
        // The member is called inside the pass, under the state that run_pass sets up for that
        // pass number.
        run_pass(pass, [&] {
            // Cleared in each pass, so that the lines kept in pass 4 are those of this one call.
            asm_lines.clear();
            call_member(member, Member_arguments{left, 0, right, 0, "", 0, "L"});
            if (pass == 4) w.pass_4_lines.assign(asm_lines.begin(), asm_lines.end());
        });
        // Counted once the pass has ended, so a message added at any point of it is included.
        w.messages_after_pass.push_back(message_list.size());
    }
    // Stays empty when nothing was reported; front() on an empty list would not be valid.
    if (!message_list.empty()) w.message = message_list.front();
    return w;
}

// Both halves of the contract are checked for each case: the warning is given once, and the code
// is still written as the constant decides it.
TEST(SignedEqGeWarnings, ARelationTheTypeDecidesIsReportedInPassThree) {
    struct Case {
        const char* member;
        const char* left;
        const char* right;
        bool always_true;
    };
    // Each constant lies outside the signed range of the type named in the member, on either side
    // of the relation. For example 200 is above 127, so 200 >= byte and byte <= 200 are true for
    // all values, while 128 <= byte is true for none. SB serves as the operand of the word members
    // too, the width coming from the member's name.
    const Case cases[] = {
        {"SCMPLE__NM__BT__DS", "128", "SB", false},   {"SCMPLE__NM__BT__DS", "-129", "SB", true},
        {"SCMPGE__BT__NM__DS", "SB", "128", false},   {"SCMPGE__BT__NM__DS", "SB", "-129", true},
        {"SCMPGE__NM__BT__DS", "200", "SB", true},    {"SCMPLE__BT__NM__DS", "SB", "200", true},
        {"SCMPGE__NM__BT__DS", "-300", "SB", false},  {"SCMPLE__NM__WD__DS", "32768", "SB", false},
        {"SCMPLE__NM__WD__DS", "-32769", "SB", true}, {"SCMPLE__WD__NM__DS", "SB", "40000", true},
        {"SCMPGE__NM__WD__DS", "40000", "SB", true},  {"SCMPLE__WD__NM__DS", "SB", "-40000", false},
        {"SCMPGE__WD__NM__DS", "SB", "-40000", true}, {"SCMPGE__WD__NM__DS", "SB", "40000", false},
    };
    for (const Case& c : cases) {
        const Warned w = through_the_passes(c.member, c.left, c.right);
        // Names the member and its operands, since all cases fail at the same lines otherwise.
        const std::string what = std::string(c.member) + " " + c.left + "," + c.right;
        // Nothing in passes 1 and 2, the message in pass 3, and no second one in pass 4.
        EXPECT_EQ(w.messages_after_pass, (std::vector<std::size_t>{0, 0, 1, 1})) << what;
        // The wording has to follow the outcome, so a case with the right count but the opposite
        // verdict still fails.
        const std::string text =
            c.always_true ? "Comparison will always be true because of variable type overload"
                          : "Comparison will always be false because of variable type overload";
        // Looks for the sentence within the message, so whatever else the message holds around it
        // does not matter here.
        EXPECT_NE(w.message.find(text), std::string::npos) << what << ": " << w.message;
        // A relation that is always true leaves a plain jump and one that is always false leaves
        // no line at all, so the warning does not replace or suppress the code.
        EXPECT_EQ(w.pass_4_lines, c.always_true ? program({"Goto L"}) : Lines{}) << what;
    }
}

// The first two rows use the outermost values still in range, 127 for a byte and -32768 for a
// word, so a limit that is off by one shows up here. The = and <> rows use 300, which settles the
// relation without a warning.
TEST(SignedEqGeWarnings, NoneInsideTheRangeWithWarningsOffOrAfterAnErrorOnTheLine) {
    // Inside the range, and for EQ and NE outside it, nothing is reported.
    for (const auto& [member, left, right] :
         std::vector<std::tuple<const char*, const char*, const char*>>{
             {"SCMPLE__NM__BT__DS", "127", "SB"},
             {"SCMPGE__WD__NM__DS", "SB", "-32768"},
             {"SCMPEQ__BT__NM__DS", "SB", "300"},
             {"SCMPNE__NM__BT__DS", "300", "SB"}}) {
        const Warned w = through_the_passes(member, left, right);
        // The last total covers all four passes, so one check is enough to show that no pass
        // reported anything.
        EXPECT_EQ(w.messages_after_pass.back(), 0u) << member << " " << left << "," << right;
    }
    // The relation 128 <= byte is one that does warn in pass 3, as the test above shows, so an
    // empty list below can only come from the setting changed in each block.
    const Member_arguments a{"128", 0, "SB", 0, "", 0, "L"};
    load_marked_lines({"[1,4]IF SB > 200 THEN"});
    register_generator_members();
    // Pass 3 alone is run, because it is the pass in which the warning would appear.
    run_pass(3, [&] {
        // Set within the pass and right before the call, so it is in force when the member decides
        // whether to report.
        warnings_enabled = 0;
        call_member("SCMPLE__NM__BT__DS", a);
    });
    // The setting is global, so it goes back to 1 for the tests that expect warnings.
    warnings_enabled = 1;
    // The streamed front() is evaluated only if the assertion fails, that is when the list has an
    // entry, so it is not called on an empty list.
    EXPECT_TRUE(message_list.empty()) << message_list.front();
    // The line is loaded afresh so that the second condition is tried on its own, with warnings
    // enabled again.
    load_marked_lines({"[1,4]IF SB > 200 THEN"});
    register_generator_members();
    run_pass(3, [&] {
        // Marks the line as already in error before the member is called; the overload warning is
        // then held back.
        line_has_error = 1;
        call_member("SCMPLE__NM__BT__DS", a);
    });
    EXPECT_TRUE(message_list.empty()) << message_list.front();
}

// ---- Floats ----

TEST_F(SignedEqGeText, FloatsThroughTheSignedConverters) {
    // The compare routines take the left value in W0:W1 and the right one in W2:W3. A right-hand
    // float is loaded first, because the other side is converted in W0:W1 and is then already in
    // place for the compare.
    const Lines f1_in_w2 = {"Mov.w F1,W2", "Mov.w F1HH,W3"};
    // Used where F1 is the left side. It comes after the other operand has been converted and
    // moved to W2:W3, as the conversion itself works in W0:W1 and would overwrite F1.
    const Lines f1_in_w0 = {"Mov.w F1,W0", "Mov.w F1HH,W1"};
    const auto with = [](Lines head, const Lines& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Constants appear as the two words of their IEEE single form: 2.5 is 0x40200000, so the words
    // are 0 and 16416, and -5 is 0xC0A00000, giving 0 and 49312. The flags left by the routine's
    // result are tested, Z after ___nesf2 and GE after ___gesf2. A <= between a number and a float
    // is turned into >= with the sides exchanged, so it uses ___gesf2 as well. A bit can only be 0
    // or 1, and it goes through the unsigned byte converter.
    check_emissions({
        // An unsigned byte too goes through the signed converter.
        {"byte = float", branch("SCMPEQ__BT__FL__DS", "B1", "F1"),
         with(f1_in_w2, {"Mov.b B1,WREG", "Call __s08_Float32_", "Call ___nesf2", "Bra Z,L"})},
        {"word <> float", branch("scmpne__WD__FL__DS", "WV", "F1"),
         with(f1_in_w2, {"Mov.w WV,W0", "Call __s16_Float32_", "Call ___nesf2", "Bra NZ,L"})},
        {"dword = float", branch("SCMPEQ__DW__FL__DS", "DV", "F1"),
         with(f1_in_w2,
              {"Mov.w DV,W0", "Mov.w DVHH,W1", "Call ___floatsisf", "Call ___nesf2", "Bra Z,L"})},
        {"float = byte, exchanged", branch("SCMPEQ__FL__BT__DS", "F1", "B1"),
         with(f1_in_w2, {"Mov.b B1,WREG", "Call __s08_Float32_", "Call ___nesf2", "Bra Z,L"})},
        {"byte >= float", branch("scmpge__BT__FL__DS", "B1", "F1"),
         with(f1_in_w2, {"Mov.b B1,WREG", "Call __s08_Float32_", "Call ___gesf2", "Bra GE,L"})},
        {"bit >= float", branch("scmpge__BI__FL__DS", "B2", 3, "F1", 0),
         with(f1_in_w2, {"Clr.b WREG0", "Btsc.b B2,#3", "Mov.b #1,W0", "Call __u08_Float32_",
                         "Call ___gesf2", "Bra GE,L"})},
        {"2.5 >= float", branch("scmpge__NM__FL__DS", "2.5", "F1"),
         with(f1_in_w2, {"Mov.w #0,W0", "Mov.w #16416,W1", "Call ___gesf2", "Bra GE,L"})},
        {"float >= byte", branch("scmpge__FL__BT__DS", "F1", "B1"),
         with({"Mov.b B1,WREG", "Call __s08_Float32_", "Mov.d W0,W2"},
              with(f1_in_w0, {"Call ___gesf2", "Bra GE,L"}))},
        // A near float first, then the constant, as in the unsigned member.
        {"float >= -5", branch("scmpge__FL__NM__DS", "F1", "-5"),
         with(f1_in_w0, {"Mov.w #0,W2", "Mov.w #49312,W3", "Call ___gesf2", "Bra GE,L"})},
        {"float >= dword", branch("scmpge__FL__DW__DS", "F1", "DV"),
         with({"Mov.w DV,W0", "Mov.w DVHH,W1", "Call ___floatsisf", "Mov.d W0,W2"},
              with(f1_in_w0, {"Call ___gesf2", "Bra GE,L"}))},
        {"word <= float, as float >= word",
         branch("scmple__WD__FL__DS", "WV", "F1"),
         {"Mov.w WV,W0", "Call __s16_Float32_", "Mov.d W0,W2", "Mov.w F1,W0", "Mov.w F1HH,W1",
          "Call ___gesf2", "Bra GE,L"}},
        // A float in W2:W3 against a word in W0: the float waits on the stack.
        {"float in W2:W3 >= word in W0",
         branch("scmpge__FL__WD__DS", "WREG2", "WREG0"),
         {"Mov.d W2,[W15++]", "Call __s16_Float32_", "Mov.d W0,W2", "Mov.d [--W15],W0",
          "Call ___gesf2", "Bra GE,L"}},
        {"float <= itself", branch("scmple__FL__FL__DS", "F1", "F1"), {"Goto L"}},
    });
}

// A routine's required flag must be raised in passes 2 to 4 alike, even though code is written in
// pass 4 alone; a member that raised it just when writing text would fail in the earlier passes.
TEST_F(SignedEqGeText, FloatRoutinesAreRequiredInEveryPass) {
    // The list also holds routines that no case expects, such as the unsigned word and dword
    // converters and ___lesf2, so that a member picking the wrong converter or compare is noticed.
    const char* const watched[] = {
        "___nesf2",       "___ltsf2",     "___lesf2",       "___gesf2",       "__s08_Float32_",
        "__s16_Float32_", "___floatsisf", "__u08_Float32_", "__u16_Float32_", "___floatuisf"};
    struct Case {
        const char* what;
        std::function<void()> call;
        std::set<std::string> required;
    };
    // A constant needs no converter, as its float form is worked out while compiling, so 7 >=
    // float requires the compare alone. The <= case expects ___gesf2 because it is done as >= with
    // the operands exchanged. A relation settled while compiling calls nothing, and its set is
    // empty.
    const Case cases[] = {
        {"byte = float", branch("SCMPEQ__BT__FL__DS", "B1", "F1"), {"___nesf2", "__s08_Float32_"}},
        {"float <> word", branch("scmpne__FL__WD__DS", "F1", "WV"), {"___nesf2", "__s16_Float32_"}},
        {"dword >= float", branch("scmpge__DW__FL__DS", "DV", "F1"), {"___gesf2", "___floatsisf"}},
        {"float <= dword", branch("scmple__FL__DW__DS", "F1", "DV"), {"___gesf2", "___floatsisf"}},
        {"float >= bit",
         branch("scmpge__FL__BI__DS", "F1", 0, "B2", 3),
         {"___gesf2", "__u08_Float32_"}},
        {"constant >= float", branch("scmpge__NM__FL__DS", "7", "F1"), {"___gesf2"}},
        {"float = float", branch("SCMPEQ__FL__FL__DS", "F1", "F2"), {"___nesf2"}},
        {"float >= float", branch("scmpge__FL__FL__DS", "F1", "F2"), {"___gesf2"}},
        {"float <= itself, settled", branch("scmple__FL__FL__DS", "F1", "F1"), {}},
    };
    for (const Case& c : cases)
        for (int pass = 2; pass <= 4; ++pass) {
            current_pass = pass;
            // The flags are cleared before each call, otherwise one raised by an earlier pass or
            // case would hide that this call did not raise it.
            clear_routine_required_flags();
            asm_lines.clear();
            c.call();
            // Collects the watched routines that are flagged, to be compared as a whole set: a
            // missing routine and a superfluous one both fail.
            std::set<std::string> required;
            for (const char* label : watched)
                if (is_library_routine_required(label)) required.insert(label);
            EXPECT_EQ(required, c.required) << c.what << " in pass " << pass;
            // Before pass 4 the member may raise flags but must not write a line.
            if (pass < 4) {
                EXPECT_TRUE(asm_lines.empty()) << c.what << " in pass " << pass;
            }
        }
    // The loop leaves the pass at 4 in any case; the line states the value that symbols() sets and
    // the text tests rely on.
    current_pass = 4;
}

// ---- Comment lines ----

TEST_F(SignedEqGeText, EveryMemberOnTheWayWritesItsLine) {
    // From here each member puts its name and operands on a comment line before its code, so the
    // texts show the order in which members call one another.
    show_expression_parts = 1;
    // Returns at most n lines, enough to see the chain of members and the start of the code. The
    // count is held to the length of the text, so a text that is too short gives a plain mismatch
    // and no read past its end.
    const auto first_lines = [](const std::function<void()>& call, std::size_t n) {
        // The text is kept in a named variable so that both iterators below belong to the same
        // vector.
        const Lines all = emitted(call);
        return Lines(all.begin(),
                     all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())));
    };
    // An exchange, then the member it calls with the operands exchanged.
    EXPECT_EQ(
        first_lines(branch("SCMPEQ__FL__BT__DS", "F1", "B1"), 3),
        (Lines{"; scmpeq__fl__bt__ds f1,b1,l", "; scmpeq__bt__fl__ds b1,f1,l", "    mov.w f1,w2"}));
    // An exchange, then a hand-over.
    EXPECT_EQ(first_lines(branch("SCMPEQ__FL__NM__DS", "F1", "2"), 4),
              (Lines{"; scmpeq__fl__nm__ds f1,2,l", "; scmpeq__nm__fl__ds 2,f1,l",
                     "; cmpeq__nm__fl__ds 2,f1,l", "    mov.w f1,w2"}));
    // Here the order is the other way round than for =: the member hands over to its twin first,
    // and the twin then exchanges the operands, so the constant comes to the left in the third
    // line.
    EXPECT_EQ(first_lines(branch("scmpne__FL__NM__DS", "F1", "2"), 3),
              (Lines{"; scmpne__fl__nm__ds f1,2,l", "; cmpne__fl__nm__ds f1,2,l",
                     "; cmpne__nm__fl__ds 2,f1,l"}));
    // Two floats: the member's line and its twin's.
    EXPECT_EQ(
        first_lines(branch("SCMPEQ__FL__FL__DS", "F1", "F2"), 3),
        (Lines{"; scmpeq__fl__fl__ds f1,f2,l", "; cmpeq__fl__fl__ds f1,f2,l", "    mov.w f1,w0"}));
    // The chain is <= to >= with the operands exchanged, then to the twin, which finds one address
    // on both sides and writes just the jump.
    EXPECT_EQ(emitted(branch("scmple__FL__FL__DS", "F1", "F1")),
              (Lines{"; scmple__fl__fl__ds f1,f1,l", "; scmpge__fl__fl__ds f1,f1,l",
                     "; cmpge__fl__fl__ds f1,f1,l", "    goto l"}));
    // The names in lower case where a float side makes them so; a bit number behind its bit.
    EXPECT_EQ(first_lines(branch("scmpne__BI__FL__DS", "B2", 3, "F1", 0), 2),
              (Lines{"; scmpne__bi__fl__ds b2,3,f1,l", "; cmpne__bi__fl__ds b2,3,f1,l"}));
    // Only the member's own line comes before the code: a signed word needs its own converter, so
    // there is no hand-over, while the bit above goes to the twin.
    EXPECT_EQ(first_lines(branch("scmpne__WD__FL__DS", "WV", "F1"), 2),
              (Lines{"; scmpne__wd__fl__ds wv,f1,l", "    mov.w f1,w2"}));
    // A single comment line is asked for here, with the bit number following its operand and the
    // label in last place.
    EXPECT_EQ(first_lines(branch("SCMPLE__BI__BT__DS", "B2", 3, "B1", 0), 1),
              (Lines{"; scmple__bi__bt__ds b2,3,b1,l"}));
    // byte >= c as c <= byte; byte <= c as c >= byte, except for 0.
    EXPECT_EQ(emitted(branch("SCMPGE__BT__NM__DS", "B1", "5")),
              (Lines{"; scmpge__bt__nm__ds b1,5,l", "; scmple__nm__bt__ds 5,b1,l",
                     "    mov.b b1,wreg", "    sub.b w0,#5,[w15]", "    bra ge,l"}));
    // With 0 the member writes its code itself, so there is one comment line and no second member.
    EXPECT_EQ(emitted(branch("SCMPLE__BT__NM__DS", "B1", "0")),
              (Lines{"; scmple__bt__nm__ds b1,0,l", "    cp0.b b1", "    bra le,l"}));
    // With 9 the operands change places and the >= member for a constant on the left takes over,
    // as its line shows.
    EXPECT_EQ(first_lines(branch("SCMPLE__BT__NM__DS", "B1", "9"), 2),
              (Lines{"; scmple__bt__nm__ds b1,9,l", "; scmpge__nm__bt__ds 9,b1,l"}));
    // A relation settled to nothing still has its line.
    EXPECT_EQ(emitted(branch("SCMPEQ__NM__BT__DS", "256", "B1")),
              (Lines{"; scmpeq__nm__bt__ds 256,b1,l", "; scmpeq__bt__nm__ds b1,256,l"}));
    // With the setting off again the same call must begin with code at once, which shows that the
    // comment lines depend on this switch and not on the member.
    show_expression_parts = 0;
    EXPECT_EQ(emitted(branch("SCMPEQ__FL__BT__DS", "F1", "B1")).front(), "    mov.w f1,w2");
}

} // namespace
