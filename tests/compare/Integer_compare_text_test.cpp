// The text of the byte, constant, bit and word compare members where the text is the
// contract: a few members of each shape with RAM operands, the forms chosen by constant
// ranges and register operands, the relations settled while compiling, the sequences that
// keep an operand held in a scratch register, the comment lines and the bit-jump markers.

#include "compiler/compare/Compare_conventions.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A branch member's call with the label "L" (B1, B2 near bytes; WV near word; EDGE the word
// at 0x1FFE; FAR a far word; FARB a far byte).
std::function<void()> branch(const std::string& member, const std::string& left,
                             std::uint8_t left_bit, const std::string& right,
                             std::uint8_t right_bit, const std::string& label = "L") {
    // The function captures its arguments by value, because the parameters are references to
    // strings that may be gone by the time it runs. Nothing is emitted here: a table can hold many
    // of these functions, and a test can run one of them more than once, as the settled relations
    // do.
    return [=] {
        // The fields are filled by position: each operand is followed by its bit number and the
        // label comes last. Two neighbouring fields swapped would still compile where their types
        // agree, and would then compare the wrong operands.
        call_member(member, Member_arguments{left, left_bit, right, right_bit, "", 0, label});
    };
}
// Shorthand for operands that are whole bytes, words or constants: both bit numbers are 0 and the
// label is the default "L". A row with a bit operand takes the longer overload, and passes 0 for
// the side that is not a bit.
std::function<void()> branch(const std::string& member, const std::string& left,
                             const std::string& right) {
    return branch(member, left, 0, right, 0);
}

// The members read two global settings, so the fixture puts both at 0 around each test. The tables
// below rely on that: they list plain instructions, with no comment lines and no markers.
class IntegerCompareText : public ::testing::Test {
  protected:
    // The members are registered before a test body calls one by its name. The settings are
    // cleared here as well as in TearDown, so that a test does not depend on what ran before it in
    // the same process.
    void SetUp() override {
        register_generator_members();
        emission_symbols();
        // At level 0 a jump on a bit is written as a skip instruction and a Goto, the form the
        // tables expect. At level 1 the same members write marker lines instead, which would break
        // each bit row.
        optimiser_level = 0;
        // With this setting on, a member writes a line with its name and operands before its
        // instructions, and the tables have no such lines.
        show_expression_parts = 0;
    }
    // TearDown also runs after a failed assertion. The marker test leaves optimiser_level at 1 and
    // counts on this reset.
    void TearDown() override {
        optimiser_level = 0;
        show_expression_parts = 0;
    }
};

TEST_F(IntegerCompareText, EqualityForms) {
    // Constants choose the form. For 255 the byte is incremented: 255 + 1 wraps to 0 and sets Z,
    // and -1 gives the same text because its byte pattern is 255. Up to 31 a constant fits the
    // five-bit literal of Sub.w; 32 has to be loaded into a register. Bits with the same number
    // need no shifting: Xor leaves a difference in bit 3, and And.b with 8 (1 shifted by 3) keeps
    // just that bit. With W0 as the word operand the byte goes through W1, since loading it into
    // WREG would overwrite W0.
    check_emissions({
        {"byte = byte",
         branch("CMPEQ__BT__BT__DS", "B1", "B2"),
         {"Mov.b B2,WREG", "Cp.b B1", "Bra Z,L"}},
        {"byte <> byte",
         branch("CMPNE__BT__BT__DS", "B1", "B2"),
         {"Mov.b B1,WREG", "Sub.b B2,WREG", "Bra NZ,L"}},
        {"byte = 255", branch("CMPEQ__BT__NM__DS", "B1", "255"), {"Inc.b B1,WREG", "Bra Z,L"}},
        {"byte = -1 as 255", branch("CMPEQ__BT__NM__DS", "B1", "-1"), {"Inc.b B1,WREG", "Bra Z,L"}},
        {"byte = 0", branch("CMPEQ__BT__NM__DS", "B1", "0"), {"Cp0.b B1", "Bra Z,L"}},
        {"byte = 7",
         branch("CMPEQ__BT__NM__DS", "B1", "7"),
         {"Mov.b #7,W0", "Sub.b B1,WREG", "Bra Z,L"}},
        {"byte <> 255",
         branch("CMPNE__BT__NM__DS", "B1", "255"),
         {"Setm.b WREG0", "Cp.b B1", "Bra NZ,L"}},
        {"byte = bit",
         branch("CMPEQ__BT__BI__DS", "B1", 0, "B2", 3),
         {"Mov.b B2,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0", "And.w W0,#1,W1", "Mov.b B1,WREG",
          "Ze W0,W0", "Sub.w W0,W1,[W15]", "Bra Z,L"}},
        {"byte = indirect word",
         branch("CMPEQ__BT__WD__DS", "B1", "[W3]"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Sub.w W0,[W3],[W15]", "Bra Z,L"}},
        {"byte = W0",
         branch("CMPEQ__BT__WD__DS", "B1", "WREG0"),
         {"Mov.w #B1,W1", "Mov.b [W1],W1", "Ze W1,W1", "Sub.w W1,W0,[W15]", "Bra Z,L"}},
        {"byte = W3",
         branch("CMPEQ__BT__WD__DS", "B1", "WREG3"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Sub.w W0,W3,[W15]", "Bra Z,L"}},
        {"byte <> word",
         branch("CMPNE__BT__WD__DS", "B1", "WV"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Ze W0,W0", "Sub.w W0,W1,[W15]", "Bra NZ,L"}},
        {"0 = bit", branch("CMPEQ__NM__BI__DS", "0", 0, "B2", 3), {"Btss.b B2,#3", "Goto L"}},
        {"1 <> bit", branch("CMPNE__NM__BI__DS", "1", 0, "B2", 3), {"Btss.b B2,#3", "Goto L"}},
        {"31 = word",
         branch("CMPEQ__NM__WD__DS", "31", "WV"),
         {"Mov.w WV,W1", "Sub.w W1,#31,[W15]", "Bra Z,L"}},
        {"32 = word",
         branch("CMPEQ__NM__WD__DS", "32", "WV"),
         {"Mov.w WV,W1", "Mov.w #32,W0", "Sub.w W1,W0,[W15]", "Bra Z,L"}},
        {"0 = word", branch("CMPEQ__NM__WD__DS", "0", "WV"), {"Cp0.w WV", "Bra Z,L"}},
        {"5 = W3", branch("CMPEQ__NM__WD__DS", "5", "WREG3"), {"Sub.w W3,#5,[W15]", "Bra Z,L"}},
        {"40 = W3",
         branch("CMPEQ__NM__WD__DS", "40", "WREG3"),
         {"Mov.w #40,W1", "Sub.w W3,W1,[W15]", "Bra Z,L"}},
        {"-1 = word",
         branch("CMPEQ__NM__WD__DS", "-1", "WV"),
         {"Mov.w WV,W1", "Mov.w #65535,W0", "Sub.w W1,W0,[W15]", "Bra Z,L"}},
        {"bits of one number",
         branch("CMPEQ__BI__BI__DS", "B1", 3, "B2", 3),
         {"Mov.b B1,WREG", "Xor.b B2,WREG", "And.b #8,W0", "Bra Z,L"}},
        {"bits of two numbers",
         branch("CMPNE__BI__BI__DS", "B1", 3, "B2", 5),
         {"Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0", "And.w W0,#1,W1", "Mov.b B2,WREG",
          "Ze W0,W0", "Lsr.w W0,#5,W0", "And.w W0,#1,W0", "Sub.w W1,W0,[W15]", "Bra NZ,L"}},
        {"bit = word",
         branch("CMPEQ__BI__WD__DS", "B1", 3, "WV", 0),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0", "And.w W0,#1,W0",
          "Sub.w W0,W1,[W15]", "Bra Z,L"}},
        {"word = indirect",
         branch("CMPEQ__WD__WD__DS", "WV", "[W3]"),
         {"Mov.w WV,W1", "Sub.w W1,[W3],[W15]", "Bra Z,L"}},
        {"W2 = indirect",
         branch("CMPEQ__WD__WD__DS", "WREG2", "[W3]"),
         {"Sub.w W2,[W3],[W15]", "Bra Z,L"}},
        {"W2 = W3",
         branch("CMPEQ__WD__WD__DS", "WREG2", "WREG3"),
         {"Sub.w W2,W3,[W15]", "Bra Z,L"}},
        {"W2 = word",
         branch("CMPEQ__WD__WD__DS", "WREG2", "WV"),
         {"Mov.w WV,W1", "Sub.w W2,W1,[W15]", "Bra Z,L"}},
        {"word = W3",
         branch("CMPEQ__WD__WD__DS", "WV", "WREG3"),
         {"Mov.w WV,W1", "Sub.w W1,W3,[W15]", "Bra Z,L"}},
        {"word = far word",
         branch("CMPEQ__WD__WD__DS", "WV", "FAR"),
         {"Mov.w WV,W1", "Mov.w #FAR,W0", "Mov.w [W0],W0", "Sub.w W1,W0,[W15]", "Bra Z,L"}},
        {"word with itself at run time",
         branch("CMPEQ__WD__WD__DS", "WV", "WV"),
         {"Mov.w WV,W1", "Mov.w WV,W0", "Sub.w W1,W0,[W15]", "Bra Z,L"}},
    });
}

// The branches are the unsigned ones (GEU, GTU, LEU, LTU or the carry), except for a bit on the
// left against a byte or a bit, where GE and LT are signed: both values are then small and not
// negative, so the two readings agree. A mirrored member swaps the operands and turns the relation
// round: word >= byte subtracts the word from the byte and branches on LEU. In near word <= word
// the right side is loaded first, but a far left side uses W0 for its pointer and so has to come
// before the right value.
TEST_F(IntegerCompareText, OrderingForms) {
    // Some bounds move by one. For 5 >= byte, 6 is subtracted: byte 5 borrows and jumps on NC,
    // byte 6 gives 0 without a borrow and falls through. For word >= 5 the test is word > 4. For
    // word >= 256 the high byte alone decides: 256 has 1 there and 255 has 0. In byte >= bit the
    // carry starts set, so a clear bit jumps at once; for a set bit 255 is added, and 0 + 255
    // gives no carry while 1 + 255 does.
    check_emissions({
        {"byte < far byte",
         branch("CMPLT__BT__BT__DS", "B1", "FARB"),
         {"Mov.w #FARB,W0", "Mov.b [W0],W0", "Cp.b B1", "Bra LTU,L"}},
        {"byte >= 0", branch("CMPGE__BT__NM__DS", "B1", "0"), {"Cp0.b B1", "Bra GEU,L"}},
        {"byte >= 7",
         branch("CMPGE__BT__NM__DS", "B1", "7"),
         {"Mov.b #7,W0", "Sub.b B1,WREG", "Bra GEU,L"}},
        {"W0 >= 5", branch("CMPGE__BT__NM__DS", "WREG0", "5"), {"Cp.b W0,#5", "Bra GEU,L"}},
        {"W0 >= 40",
         branch("CMPGE__BT__NM__DS", "WREG0", "40"),
         {"Mov.b WREG,WREG1", "Sub.b #40,W1", "Bra GEU,L"}},
        {"byte > 0", branch("CMPGT__BT__NM__DS", "B1", "0"), {"Cp0.b B1", "Bra GTU,L"}},
        {"byte > 7",
         branch("CMPGT__BT__NM__DS", "B1", "7"),
         {"Mov.b #7,W0", "Cp.b B1", "Bra GTU,L"}},
        {"byte <= 0", branch("CMPLE__BT__NM__DS", "B1", "0"), {"Cp0.b B1", "Bra LEU,L"}},
        {"0 < byte", branch("CMPLT__NM__BT__DS", "0", "B1"), {"Cp0.b B1", "Bra GTU,L"}},
        {"0 >= byte", branch("CMPGE__NM__BT__DS", "0", "B1"), {"Cp0.b B1", "Bra LEU,L"}},
        {"5 >= byte",
         branch("CMPGE__NM__BT__DS", "5", "B1"),
         {"Mov.b #6,W0", "Sub.b B1,WREG", "Bra NC,L"}},
        {"5 >= W0",
         branch("CMPGE__NM__BT__DS", "5", "WREG0"),
         {"Mov.b #6,W1", "Sub.b W0,W1,W1", "Bra NC,L"}},
        {"5 >= far byte",
         branch("CMPGE__NM__BT__DS", "5", "FARB"),
         {"Mov.b #6,W0", "Mov.w #FARB,W1", "Mov.b [W1],W1", "Sub.b W1,W0,W0", "Bra NC,L"}},
        {"1 > byte", branch("CMPGT__NM__BT__DS", "1", "B1"), {"Mov.b B1", "Bra Z,L"}},
        {"7 > byte",
         branch("CMPGT__NM__BT__DS", "7", "B1"),
         {"Mov.b B1,WREG", "Mov.b #6,W1", "Subr.b W1,W0,[W15]", "Bra LEU,L"}},
        {"byte >= bit",
         branch("CMPGE__BT__BI__DS", "B1", 0, "B2", 3),
         {"Bset.b SR,#0", "Mov.b B1,WREG", "Btsc.b B2,#3", "Add.b #255,W0", "Bra C,L"}},
        {"byte > bit",
         branch("CMPGT__BT__BI__DS", "B1", 0, "B2", 3),
         {"Mov.b B2,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0", "And.w W0,#1,W1", "Mov.b B1,WREG",
          "Ze W0,W0", "Sub.w W0,W1,[W15]", "Bra GTU,L"}},
        {"bit >= byte",
         branch("CMPGE__BI__BT__DS", "B2", 3, "B1", 0),
         {"Mov.b B2,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0", "And.w W0,#1,W1", "Mov.b B1,WREG",
          "Ze W0,W0", "Sub.w W1,W0,[W15]", "Bra GE,L"}},
        {"bit > byte",
         branch("CMPGT__BI__BT__DS", "B2", 3, "B1", 0),
         {"Clr.b WREG0", "Btsc.b B2,#3", "Mov.b #1,W0", "Sub.b B1,WREG", "Bra NC,L"}},
        {"byte <= word",
         branch("CMPLE__BT__WD__DS", "B1", "WV"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Ze W0,W0", "Sub.w W0,W1,[W15]", "Bra LEU,L"}},
        {"byte >= W0",
         branch("CMPGE__BT__WD__DS", "B1", "WREG0"),
         {"Mov.w #B1,W1", "Mov.b [W1],W1", "Ze W1,W1", "Sub.w W1,W0,[W15]", "Bra GEU,L"}},
        {"byte >= W3",
         branch("CMPGE__BT__WD__DS", "B1", "WREG3"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Sub.w W0,W3,[W15]", "Bra GEU,L"}},
        {"word >= byte",
         branch("CMPGE__WD__BT__DS", "WV", "B1"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Ze W0,W0", "Sub.w W0,W1,[W15]", "Bra LEU,L"}},
        {"word > byte",
         branch("CMPGT__WD__BT__DS", "WV", "B1"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Ze W0,W0", "Sub.w W0,W1,[W15]", "Bra LTU,L"}},
        {"0 >= word", branch("CMPGE__NM__WD__DS", "0", "WV"), {"Cp0.w WV", "Bra LEU,L"}},
        {"31 >= word",
         branch("CMPGE__NM__WD__DS", "31", "WV"),
         {"Mov.w WV,W1", "Sub.w W1,#31,[W15]", "Bra LEU,L"}},
        {"31 >= W3",
         branch("CMPGE__NM__WD__DS", "31", "WREG3"),
         {"Sub.w W3,#31,[W15]", "Bra LEU,L"}},
        {"40 >= word",
         branch("CMPGE__NM__WD__DS", "40", "WV"),
         {"Mov.w WV,W1", "Mov.w #40,W0", "Sub.w W1,W0,[W15]", "Bra LEU,L"}},
        {"40 >= W3",
         branch("CMPGE__NM__WD__DS", "40", "WREG3"),
         {"Mov.w #40,W1", "Sub.w W3,W1,[W15]", "Bra LEU,L"}},
        {"32 > word",
         branch("CMPGT__NM__WD__DS", "32", "WV"),
         {"Mov.w WV,W1", "Mov.w #31,W0", "Sub.w W1,W0,[W15]", "Bra LEU,L"}},
        {"word >= 5",
         branch("CMPGE__WD__NM__DS", "WV", "5"),
         {"Mov.w WV,W0", "Sub.w W0,#4,[W15]", "Bra GTU,L"}},
        {"word > 5",
         branch("CMPGT__WD__NM__DS", "WV", "5"),
         {"Mov.w WV,W1", "Sub.w W1,#5,[W15]", "Bra GTU,L"}},
        {"word >= 256", branch("CMPGE__WD__NM__DS", "WV", "256"), {"Mov.b WVH", "Bra NZ,L"}},
        {"word > 255", branch("CMPGT__WD__NM__DS", "WV", "255"), {"Mov.b WVH", "Bra NZ,L"}},
        {"word >= 65535",
         branch("CMPGE__WD__NM__DS", "WV", "65535"),
         {"Mov.w WV,W1", "Mov.w #65534,W0", "Sub.w W1,W0,[W15]", "Bra GTU,L"}},
        {"word > 0", branch("CMPGT__WD__NM__DS", "WV", "0"), {"Cp0.w WV", "Bra GTU,L"}},
        {"word <= 0", branch("CMPLE__WD__NM__DS", "WV", "0"), {"Cp0.w WV", "Bra LEU,L"}},
        {"0 < word", branch("CMPLT__NM__WD__DS", "0", "WV"), {"Cp0.w WV", "Bra GTU,L"}},
        {"0 >= bit", branch("CMPGE__NM__BI__DS", "0", 0, "B2", 3), {"Btss.b B2,#3", "Goto L"}},
        {"1 > bit", branch("CMPGT__NM__BI__DS", "1", 0, "B2", 3), {"Btss.b B2,#3", "Goto L"}},
        {"bit >= 1", branch("CMPGE__BI__NM__DS", "B2", 3, "1", 0), {"Btsc.b B2,#3", "Goto L"}},
        {"bit > 0", branch("CMPGT__BI__NM__DS", "B2", 3, "0", 0), {"Btsc.b B2,#3", "Goto L"}},
        {"bit >= bit",
         branch("CMPGE__BI__BI__DS", "B1", 2, "B2", 5),
         {"Btsc.b B1,#2", "Goto L", "Btss.b B2,#5", "Goto L"}},
        {"bit <= bit",
         branch("CMPLE__BI__BI__DS", "B1", 2, "B2", 5),
         {"Btss.b B1,#2", "Goto L", "Btsc.b B2,#5", "Goto L"}},
        {"bit < bit",
         branch("CMPLT__BI__BI__DS", "B1", 2, "B2", 5),
         {"Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#2,W0", "And.w W0,#1,W1", "Mov.b B2,WREG",
          "Ze W0,W0", "Lsr.w W0,#5,W0", "And.w W0,#1,W0", "Sub.w W1,W0,[W15]", "Bra LT,L"}},
        {"bit > word",
         branch("CMPGT__BI__WD__DS", "B1", 2, "WV", 0),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#2,W0", "And.w W0,#1,W0",
          "Sub.w W0,W1,[W15]", "Bra GTU,L"}},
        {"word >= bit",
         branch("CMPGE__WD__BI__DS", "WV", 0, "B1", 2),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#2,W0", "And.w W0,#1,W0",
          "Sub.w W0,W1,[W15]", "Bra LEU,L"}},
        {"word >= word",
         branch("CMPGE__WD__WD__DS", "WV", "EDGE"),
         {"Mov.w WV,W1", "Mov.w EDGE,W0", "Sub.w W1,W0,[W15]", "Bra GEU,L"}},
        {"near word <= word: the right first",
         branch("CMPLE__WD__WD__DS", "WV", "EDGE"),
         {"Mov.w EDGE,W0", "Mov.w WV,W1", "Sub.w W1,W0,[W15]", "Bra LEU,L"}},
        {"far word <= word: the left first",
         branch("CMPLE__WD__WD__DS", "FAR", "EDGE"),
         {"Mov.w #FAR,W0", "Mov.w [W0],W1", "Mov.w EDGE,W0", "Sub.w W1,W0,[W15]", "Bra LEU,L"}},
    });
}

// What the operands settle while compiling: "Goto L" or nothing at all.
TEST_F(IntegerCompareText, RelationsSettledWhileCompiling) {
    // program turns the instructions as spelled here into the lines the members write, so that the
    // whole output can be compared and an extra instruction beside the jump fails the test.
    const Lines jump = program({"Goto L"});
    // A relation that is false needs no code: control falls through to whatever follows, so the
    // expected output is an empty list.
    const Lines nothing;
    // Both bit numbers are part of a row, because a bit may stand on either side; for the other
    // kinds they are 0.
    struct Case {
        const char* member;
        const char* left;
        std::uint8_t left_bit;
        const char* right;
        std::uint8_t right_bit;
        // True when the relation holds for whatever value the variable has, so that the output is
        // the single jump; false when it holds for none, so that the output is empty.
        bool jumps;
    };
    // Equality and ordering read a constant differently. Equality accepts -128 to 255 for a byte,
    // so 256 and -129 are never equal to one, and 4294967296 is not taken for 0. Ordering uses the
    // unsigned 32-bit value: -1 counts as 4294967295, so -1 > word holds, and 4294967296 wraps to
    // 0, so word < 4294967296 does not. Two constants are compared with their fractions, hence 2.5
    // > 2. W2 and WREG2 are two spellings of one register and count as the same byte.
    const Case cases[] = {
        // One byte on both sides.
        {"CMPEQ__BT__BT__DS", "B1", 0, "B1", 0, true},
        {"CMPNE__BT__BT__DS", "B1", 0, "B1", 0, false},
        {"CMPGE__BT__BT__DS", "B1", 0, "B1", 0, true},
        {"CMPLE__BT__BT__DS", "B1", 0, "B1", 0, true},
        {"CMPGT__BT__BT__DS", "B1", 0, "B1", 0, false},
        {"CMPLT__BT__BT__DS", "B1", 0, "B1", 0, false},
        {"CMPEQ__BT__BT__DS", "W2", 0, "WREG2", 0, true},
        // Two constants, as numbers.
        {"CMPEQ__NM__NM__DS", "3", 0, "3", 0, true},
        {"CMPNE__NM__NM__DS", "3", 0, "3", 0, false},
        {"CMPNE__NM__NM__DS", "3", 0, "4", 0, true},
        {"CMPGT__NM__NM__DS", "2.5", 0, "2", 0, true},
        {"CMPGE__NM__NM__DS", "3", 0, "3", 0, true},
        {"CMPGT__NM__NM__DS", "3", 0, "3", 0, false},
        {"CMPLT__NM__NM__DS", "-1", 0, "1", 0, true},
        // A constant outside both ranges of a byte or word is never equal to it.
        {"CMPEQ__BT__NM__DS", "B1", 0, "256", 0, false},
        {"CMPNE__BT__NM__DS", "B1", 0, "256", 0, true},
        {"CMPNE__BT__NM__DS", "B1", 0, "-129", 0, true},
        {"CMPEQ__NM__BT__DS", "4294967296", 0, "B1", 0, false},
        {"CMPEQ__NM__WD__DS", "65536", 0, "WV", 0, false},
        {"CMPNE__WD__NM__DS", "WV", 0, "-32769", 0, true},
        // A bit is 0 or 1.
        {"CMPEQ__NM__BI__DS", "2", 0, "B2", 3, false},
        {"CMPNE__NM__BI__DS", "2", 0, "B2", 3, true},
        {"CMPEQ__BI__NM__DS", "B2", 3, "256", 0, false},
        {"CMPNE__BI__NM__DS", "B2", 3, "-1", 0, true},
        {"CMPGE__NM__BI__DS", "5", 0, "B2", 3, true},
        {"CMPGT__NM__BI__DS", "0", 0, "B2", 3, false},
        {"CMPGT__NM__BI__DS", "5", 0, "B2", 3, true},
        {"CMPGE__BI__NM__DS", "B2", 3, "0", 0, true},
        {"CMPGE__BI__NM__DS", "B2", 3, "5", 0, false},
        {"CMPGT__BI__NM__DS", "B2", 3, "1", 0, false},
        {"CMPLT__BI__NM__DS", "B2", 3, "2", 0, true},
        {"CMPLE__NM__BI__DS", "2", 0, "B2", 3, false},
        // A constant by its 32-bit value: a negative text lies above every byte and word.
        {"CMPGE__BT__NM__DS", "B1", 0, "300", 0, false},
        {"CMPGT__BT__NM__DS", "B1", 0, "255", 0, false},
        {"CMPGE__NM__BT__DS", "300", 0, "B1", 0, true},
        {"CMPGE__NM__BT__DS", "255", 0, "B1", 0, true},
        {"CMPGT__NM__BT__DS", "0", 0, "B1", 0, false},
        {"CMPGT__NM__BT__DS", "256", 0, "B1", 0, true},
        {"CMPLT__BT__NM__DS", "B1", 0, "0", 0, false},
        {"CMPLE__NM__BT__DS", "0", 0, "B1", 0, true},
        {"CMPGE__BT__NM__DS", "B1", 0, "-1", 0, false},
        {"CMPGE__WD__NM__DS", "WV", 0, "0", 0, true},
        {"CMPGE__WD__NM__DS", "WV", 0, "65536", 0, false},
        {"CMPGT__WD__NM__DS", "WV", 0, "65535", 0, false},
        {"CMPGT__WD__NM__DS", "WV", 0, "-1", 0, false},
        {"CMPGE__NM__WD__DS", "65535", 0, "WV", 0, true},
        {"CMPGT__NM__WD__DS", "0", 0, "WV", 0, false},
        {"CMPGT__NM__WD__DS", "70000", 0, "WV", 0, true},
        {"CMPGT__NM__WD__DS", "-1", 0, "WV", 0, true},
        {"CMPLE__NM__WD__DS", "0", 0, "WV", 0, true},
        {"CMPLT__WD__NM__DS", "WV", 0, "0", 0, false},
        {"CMPLT__WD__NM__DS", "WV", 0, "4294967296", 0, false},
    };
    // The cases share one loop so that each is checked both for its text and for its silence in
    // the earlier passes; a failure names the member, and the text check names its operands too.
    for (const Case& c : cases) {
        const auto call = branch(c.member, c.left, c.left_bit, c.right, c.right_bit);
        // The whole list is compared, not just its first line, so a false relation must write
        // nothing at all and a true one exactly one jump.
        EXPECT_EQ(emitted(call), c.jumps ? jump : nothing)
            << c.member << " " << c.left << "," << c.right;
        // The same call is used again here. A member that settles its relation early must still
        // keep to the pass rule, and one that wrote its Goto before testing the pass would fail at
        // this point.
        EXPECT_TRUE(silent_before_pass_4(call)) << c.member;
    }
}

// An operand held in W0 or W1, or a pointer through them, stays where it is until it is read;
// a far operand's pointer and a bit's loading do not pass over one.
TEST_F(IntegerCompareText, OperandsInTheScratchRegisters) {
    // Each row has an operand that an ordinary load would destroy. Against W1 the other word goes
    // into W0 instead of the usual W1. For W0 = 7 the constant cannot be loaded into W0, so the
    // byte is widened and compared with a literal. For a far bit >= a bit of W0 the two tests
    // change places: W0's bit is read first, and then W0 is free for the far pointer. A far word
    // >= 256 does not use the high-byte form; it is loaded whole and compared with 255.
    check_emissions({
        {"word = W1: the other word into W0",
         branch("CMPEQ__WD__WD__DS", "WV", "WREG1"),
         {"Mov.w WV,W0", "Sub.w W0,W1,[W15]", "Bra Z,L"}},
        {"40 = W1: the constant into W0",
         branch("CMPEQ__NM__WD__DS", "40", "WREG1"),
         {"Mov.w #40,W0", "Sub.w W1,W0,[W15]", "Bra Z,L"}},
        {"40 >= W1",
         branch("CMPGE__NM__WD__DS", "40", "WREG1"),
         {"Mov.w #40,W0", "Sub.w W1,W0,[W15]", "Bra LEU,L"}},
        {"W1 >= 40",
         branch("CMPGE__WD__NM__DS", "WREG1", "40"),
         {"Mov.w #39,W0", "Sub.w W1,W0,[W15]", "Bra GTU,L"}},
        {"W0 = byte: the byte loaded after",
         branch("CMPEQ__BT__BT__DS", "WREG0", "B2"),
         {"Sub.b B2,WREG", "Bra Z,L"}},
        {"indirect byte = byte",
         branch("CMPEQ__BT__BT__DS", "[W3]", "B2"),
         {"Mov.b [W3],W0", "Sub.b B2,WREG", "Bra Z,L"}},
        {"W0 = 7",
         branch("CMPEQ__BT__NM__DS", "WREG0", "7"),
         {"Ze W0,W0", "Sub.w W0,#7,[W15]", "Bra Z,L"}},
        {"byte through W0 > 7",
         branch("CMPGT__BT__NM__DS", "[W0]", "7"),
         {"Mov.b [W0],W0", "Ze W0,W0", "Sub.w W0,#7,[W15]", "Bra GTU,L"}},
        {"byte >= far bit",
         branch("CMPGE__BT__BI__DS", "B1", 0, "FARB", 3),
         {"Mov.w #FARB,W0", "Mov.b [W0],W0", "Ze W0,W0", "Lsr.w W0,#3,W0", "And.w W0,#1,W1",
          "Mov.b B1,WREG", "Ze W0,W0", "Sub.w W0,W1,[W15]", "Bra GEU,L"}},
        {"byte >= bit of W0",
         branch("CMPGE__BT__BI__DS", "B1", 0, "WREG0", 3),
         {"Ze W0,W0", "Lsr.w W0,#3,W0", "And.w W0,#1,W1", "Mov.b B1,WREG", "Ze W0,W0",
          "Sub.w W0,W1,[W15]", "Bra GEU,L"}},
        {"far bit >= bit of W0: W0's bit first",
         branch("CMPGE__BI__BI__DS", "FARB", 1, "WREG0", 3),
         {"Btss.w W0,#3", "Goto L", "Mov.w #FARB,W0", "Btsc.w [W0],#1", "Goto L"}},
        {"word through W1 <= word",
         branch("CMPLE__WD__WD__DS", "[W1]", "WV"),
         {"Mov.w WV,W0", "Mov.w [W1],W1", "Sub.w W1,W0,[W15]", "Bra LEU,L"}},
        {"W1 < word",
         branch("CMPLT__WD__WD__DS", "WV", "WREG1"),
         {"Mov.w WV,W0", "Sub.w W0,W1,[W15]", "Bra LTU,L"}},
        {"far word = word through W0",
         branch("CMPEQ__WD__WD__DS", "FAR", "[W0]"),
         {"Mov.w #FAR,W1", "Mov.w [W1],W1", "Sub.w W1,[W0],[W15]", "Bra Z,L"}},
        {"1 > far byte",
         branch("CMPGT__NM__BT__DS", "1", "FARB"),
         {"Mov.w #FARB,W0", "Cp0.b [W0]", "Bra Z,L"}},
        {"far word >= 256",
         branch("CMPGE__WD__NM__DS", "FAR", "256"),
         {"Mov.w #FAR,W0", "Mov.w [W0],W1", "Mov.w #255,W0", "Sub.w W1,W0,[W15]", "Bra GTU,L"}},
    });
}

// The expected lines are written out as they leave the generator, in lower case and with
// instructions indented by four blanks, so that the comment lines can be checked beside them. Two
// comment lines in a row show that one member handed its work to another.
TEST_F(IntegerCompareText, CommentLines) {
    // This is set after SetUp has cleared it, and before the first member is called, because the
    // members look at it while they write.
    show_expression_parts = 1;
    // A mirrored member's line, then the member it calls with the operands exchanged.
    EXPECT_EQ(emitted(branch("CMPEQ__NM__BT__DS", "7", "B1")),
              (Lines{"; cmpeq__nm__bt__ds 7,b1,l", "; cmpeq__bt__nm__ds b1,7,l", "    mov.b #7,w0",
                     "    sub.b b1,wreg", "    bra z,l"}));
    // Exchanging the operands of an ordering also turns the operator: 7 <= B1 becomes B1 >= 7, so
    // LE calls GE, whereas EQ above called EQ. Had the operator stayed LE, byte 9 would have given
    // the wrong answer.
    EXPECT_EQ(emitted(branch("CMPLE__NM__BT__DS", "7", "B1")),
              (Lines{"; cmple__nm__bt__ds 7,b1,l", "; cmpge__bt__nm__ds b1,7,l", "    mov.b #7,w0",
                     "    sub.b b1,wreg", "    bra geu,l"}));
    // The constant 0 settled by the member itself: one line.
    EXPECT_EQ(emitted(branch("CMPLE__NM__BT__DS", "0", "B1")),
              (Lines{"; cmple__nm__bt__ds 0,b1,l", "    goto l"}));
    // Each bit number travels with its operand.
    EXPECT_EQ(
        emitted(branch("CMPLE__BT__BI__DS", "B1", 0, "B2", 3)),
        (Lines{"; cmple__bt__bi__ds b1,b2,3,l", "; cmpge__bi__bt__ds b2,3,b1,l",
               "    mov.b b2,wreg", "    ze w0,w0", "    lsr.w w0,#3,w0", "    and.w w0,#1,w1",
               "    mov.b b1,wreg", "    ze w0,w0", "    sub.w w1,w0,[w15]", "    bra ge,l"}));
    // Just the first line is checked, since the point is where the 4 stands: it follows b2, the
    // bit's byte, and not wv, which has no bit number.
    EXPECT_EQ(emitted(branch("CMPGT__WD__BI__DS", "WV", 0, "B2", 4)).front(),
              "; cmpgt__wd__bi__ds wv,b2,4,l");
    // A relation settled to nothing still has its line.
    EXPECT_EQ(emitted(branch("CMPNE__BT__BT__DS", "B1", "B1")),
              (Lines{"; cmpne__bt__bt__ds b1,b1,l"}));
    // Switching the setting off in the same test shows that the lines depend on its value at the
    // time of the call and not on its value when the members were registered.
    show_expression_parts = 0;
    // This is the call from the top of the test, now with its three instructions alone: neither
    // the mirrored member nor the one it calls leaves a line behind.
    EXPECT_EQ(emitted(branch("CMPEQ__NM__BT__DS", "7", "B1")),
              program({"Mov.b #7,W0", "Sub.b B1,WREG", "Bra Z,L"}));
}

// The first number in a marker is the bit value on which the jump is taken: 1 jumps when the bit
// is set, 0 when it is clear. The variable, the bit number and the label follow.
TEST_F(IntegerCompareText, BitJumpsAreMarkersWithTheOptimiserOn) {
    // The level is not put back here; TearDown does that, also when an expectation fails.
    optimiser_level = 1;
    // One bit >= another unless the left is 0 and the right is 1. So the first marker jumps when
    // the left bit is set and the second when the right bit is clear, in the same order as the two
    // skips written at level 0.
    EXPECT_EQ(emitted(branch("CMPGE__BI__BI__DS", "B1", 2, "B2", 5)),
              (Lines{"    nop;__use__tgoto 1,b1,2,l", "    nop;__use__tgoto 0,b2,5,l"}));
    // A bit differs from 0 just when it is set, so one marker with a leading 1 is enough. The
    // constant itself does not appear in it.
    EXPECT_EQ(emitted(branch("CMPNE__NM__BI__DS", "0", 0, "B2", 3)),
              (Lines{"    nop;__use__tgoto 1,b2,3,l"}));
    // A bit lies below 1 just when it is clear, which gives the leading 0. Here the constant
    // stands on the right, and the marker has the same shape as when it stands on the left.
    EXPECT_EQ(emitted(branch("CMPLT__BI__NM__DS", "B2", 3, "1", 0)),
              (Lines{"    nop;__use__tgoto 0,b2,3,l"}));
}

// A value member calls the branch member with "1f" and the tail behind it.
TEST_F(IntegerCompareText, TheValueTailBehindABranchMember) {
    // Falling into the tail loads 0, and Bra $+4 then steps over the last move: an instruction
    // takes 2 address units, so $+4 is the second one after the branch. Arriving at the label 1
    // loads 1 instead.
    const Lines tail = program({"Mov.w #0,W0", "Bra $+4", "1:", "Mov.w #1,W0"});
    // A relation that holds puts its jump in front of the same tail. "1f" names the next label 1
    // further on, so many compares can use the same number in one program.
    Lines jump = program({"Goto 1f"});
    jump.insert(jump.end(), tail.begin(), tail.end());
    // B1 <> B1 is false and the branch member writes nothing, so the tail stands alone and W0
    // becomes 0. Both calls share one function because their outputs must follow each other
    // directly.
    EXPECT_EQ(emitted([] {
                  branch("CMPNE__BT__BT__DS", "B1", 0, "B1", 0, "1f")();
                  emit_compare_value_tail();
              }),
              tail);
    // B1 >= B1 holds, so the jump skips the load of 0 and W0 becomes 1.
    EXPECT_EQ(emitted([] {
                  branch("CMPGE__BT__BT__DS", "B1", 0, "B1", 0, "1f")();
                  emit_compare_value_tail();
              }),
              jump);
}

} // namespace
