// The texts of the subtraction members where the text is the contract: the short forms
// chosen for the edge cases, and the lines mended so that the assembler takes them.

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// B1, B2 bytes, WV word, DV dword, FAR word, FARB byte and FD dword in far RAM, W registers.
const auto sub = [](const auto&... arguments) { return member_call(arguments...); };

// Pins the exact instruction text of the subtraction members. Each case names a member and its
// operands and gives the lines expected from the call, in order, where an empty list means no code
// at all. The expected lines depend on the operand widths, on whether the constant fits an
// instruction's literal field, and on whether the destination is also an operand. A member whose
// output changes, even to an equivalent sequence, needs its expected lines changed here too.
class SubtractionTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        // Googletest runs this before every test on a new fixture object, so the members are
        // registered before a case calls one by name.
        register_generator_members();
        emission_symbols();
    }
};

// Byte arithmetic is modulo 256, so subtracting k equals adding 256 - k, and the shorter side
// wins: 254 becomes an increment by 2, and 250 becomes adding 6. For 200 the complement 56 exceeds
// the 5-bit literal limit of 31 and goes through W1. Subtracting 512 leaves the low byte as it is,
// so the load alone remains.
TEST_F(SubtractionTexts, ByteMinusConstant) {
    check_emissions({
        {"minus 0 in place: nothing", sub("SUB__BT__NM__BT", "B1", "0", "B1"), {}},
        {"minus 1 in place", sub("SUB__BT__NM__BT", "B1", "1", "B1"), {"Dec.b B1"}},
        {"minus 2 in place", sub("SUB__BT__NM__BT", "B1", "2", "B1"), {"Dec2.b B1"}},
        {"minus 254 in place", sub("SUB__BT__NM__BT", "B1", "254", "B1"), {"Inc2.b B1"}},
        {"minus 255 in place", sub("SUB__BT__NM__BT", "B1", "255", "B1"), {"Inc.b B1"}},
        {"minus 100 in place",
         sub("SUB__BT__NM__BT", "B1", "100", "B1"),
         {"Mov.b #100,W0", "Sub.b B1"}},
        {"W0 minus 250", sub("SUB__BT__NM__WR", "WREG0", "250"), {"Add.b W0,#6,W0"}},
        {"W0 minus 200",
         sub("SUB__BT__NM__WR", "WREG0", "200"),
         {"Mov.b #56,W1", "Add.b W0,W1,W0"}},
        {"word minus 512 into W0: the low byte",
         sub("SUB__WD__NM__WR", "WV", "512"),
         {"Mov.b WV,WREG"}},
    });
}

// The byte is widened before the addition, with Ze for the unsigned member and Se for the signed
// one, because the borrow must reach the high byte. Both add the negated constant; #-300 and
// #65236 are the same 16-bit word, since 65536 - 300 = 65236.
TEST_F(SubtractionTexts, ByteMinusConstantIntoAWord) {
    check_emissions({
        {"minus 300",
         sub("SUB__BT__NM__WD", "B1", "300", "WV"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w #-300,W1", "Add.w W0,W1,W0", "Mov.w W0,WV"}},
        // Beyond 32768 the negative literal is out of the assembler's range: the same word
        // as 65536 - k.
        {"minus 40000 into a register",
         sub("SUB__BT__NM__WD", "B1", "40000", "WREG4"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w #25536,W1", "Add.w W0,W1,W4"}},
        {"signed, minus 300",
         sub("SSUB__BT__NM__WD", "B1", "300", "WV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Mov.w #65236,W1", "Add.w W0,W1,W0", "Mov.w W0,WV"}},
    });
}

// The literal form that works on a register in place takes 10 bits, so 1023 is its last value and
// 1024 needs W1. The signed member adds the complement instead, 65536 - 5 = 65531. With WREG as
// second operand the sum lands in W0 and WV keeps its value, which the case storing into EDGE
// relies on.
TEST_F(SubtractionTexts, WordMinusConstant) {
    check_emissions({
        {"minus 2 in place", sub("SUB__WD__NM__WD", "WV", "2", "WV"), {"Dec2.w WV"}},
        {"minus 5 in place", sub("SUB__WD__NM__WD", "WV", "5", "WV"), {"Mov.w #5,W0", "Sub.w WV"}},
        {"W0 minus 1023", sub("SUB__WD__NM__WD", "WREG0", "1023", "WREG0"), {"Sub.w #1023,W0"}},
        {"W0 minus 1024",
         sub("SUB__WD__NM__WD", "WREG0", "1024", "WREG0"),
         {"Mov.w #1024,W1", "Sub.w W0,W1,W0"}},
        {"signed, minus 5 in place",
         sub("SSUB__WD__NM__WD", "WV", "5", "WV"),
         {"Mov.w #65531,W0", "Add.w WV"}},
        {"signed, minus 5 into another word",
         sub("SSUB__WD__NM__WD", "WV", "5", "EDGE"),
         {"Mov.w #65531,W0", "Add.w WV,WREG", "Mov.w W0,EDGE"}},
    });
}

// Subr reverses the operands, so "Subr W0,#31,W4" gives 31 - W0. Its literal has 5 bits, hence the
// constant 32 is loaded into W1 and a plain Sub follows. Btsc skips the next instruction when the
// bit is clear, which leaves the 0 loaded before it. In the signed case the byte is widened in W1,
// leaving W0 free for the 100.
TEST_F(SubtractionTexts, ConstantMinusAWord) {
    check_emissions({
        {"31 minus a word",
         sub("SUB__NM__WD__WD", "31", "WV", "WREG4"),
         {"Mov.w WV,W0", "Subr W0,#31,W4"}},
        {"32 minus a word",
         sub("SUB__NM__WD__WD", "32", "WV", "WREG4"),
         {"Mov.w WV,W0", "Mov.w #32,W1", "Sub.w W1,W0,W4"}},
        {"31 minus a bit",
         sub("SUB__NM__BI__WD", "31", 0, "B1", 3, "WREG4"),
         {"Mov.w #0,W0", "Btsc.b B1,#3", "Mov.w #1,W0", "Subr W0,#31,W4"}},
        {"signed, 100 minus a byte",
         sub("SSUB__NM__BT__WD", "100", "B1", "WV"),
         {"Mov.w #B1,W1", "Mov.b [W1],W1", "Se W1,W1", "Mov.w #100,W0", "Sub.w W0,W1,W0",
          "Mov.w W0,WV"}},
    });
}

// The one-operand "Sub.w WV" computes WV - W0 and stores it in WV, so it serves only when the
// destination is the left operand. With WV on the right it would give the opposite sign; there WV
// goes to W0, EDGE - W0 is formed in W0, and a store follows.
TEST_F(SubtractionTexts, WordMinusWord) {
    check_emissions({
        {"three registers", sub("SUB__WD__WD__WD", "WREG2", "WREG3", "WREG4"), {"Sub.w W2,W3,W4"}},
        {"in place", sub("SUB__WD__WD__WD", "WV", "EDGE", "WV"), {"Mov.w EDGE,W0", "Sub.w WV"}},
        {"the destination on the right",
         sub("SUB__WD__WD__WD", "EDGE", "WV", "WV"),
         {"Mov.w WV,W0", "Sub.w EDGE,WREG", "Mov.w W0,WV"}},
    });
}

// For the bit minus 3, W0 starts at 256 - 3 = 253 and gains 1 if the bit is set, giving 254, which
// is -2 as a byte. The folds depend on the lowest bit of the result: 5 - 3 = 2 clears, 4 - 3 = 1
// sets. In the far case loading the address overwrites the difference in W0, so it has to come
// after Btss has tested it.
TEST_F(SubtractionTexts, BitsAndFolds) {
    check_emissions({
        {"bit minus 3 into a byte",
         sub("SUB__BI__NM__BT", "B1", 2, "3", 0, "B2"),
         {"Mov.b #253,W0", "Btsc.b B1,#2", "Add.b #1,W0", "Mov.b WREG,B2"}},
        // A bit receives bit 0 of the difference, folded or not.
        {"5 - 3 into a bit clears it",
         sub("SUB__NM__NM__BI", "5", 0, "3", 0, "B1", 4),
         {"Bclr.b B1,#4"}},
        {"4 - 3 into a bit sets it",
         sub("SUB__NM__NM__BI", "4", 0, "3", 0, "B1", 4),
         {"Bset.b B1,#4"}},
        // No value in W0 across the far bit's test, no far set after a skip.
        {"bit minus bit into a far bit",
         sub("SUB__BI__BI__BI", "B1", 1, "B2", 2, "FARB", 3),
         {"Mov.w #0,W0", "Btsc.b B1,#1", "Mov.w #1,W0", "Clr.w W1", "Btsc.b B2,#2", "Inc.w W1,W1",
          "Sub.b W0,W1,W0", "Btss.w W0,#0", "Bra 1f", "Mov.w #FARB,W0", "Bset.b [W0],#3", "Bra 2f",
          "1:", "Mov.w #FARB,W0", "Bclr.b [W0],#3", "2:"}},
    });
}

TEST_F(SubtractionTexts, DwordMinusConstant) {
    // DVHH is the high word of DV, so W3:W2 holds the whole dword while W1:W0 holds the negated
    // constant.
    const std::vector<std::string> load_dv = {"Mov.w DV,W2", "Mov.w DVHH,W3"};
    // The low words are added first because Addc takes the carry they leave.
    const std::vector<std::string> add_store = {"Add.w W0,W2,W0", "Addc.w W1,W3,W1", "Mov.w W0,DV",
                                                "Mov.w W1,DVHH"};
    // The list is taken by value, so the shared lines can be appended to the case's own constant
    // loads and the result returned.
    const auto with = [&](std::vector<std::string> lines) {
        lines.insert(lines.end(), load_dv.begin(), load_dv.end());
        lines.insert(lines.end(), add_store.begin(), add_store.end());
        return lines;
    };
    // Up to 31 both words use literal forms, and Subb with #0 passes the borrow on. Beyond that
    // the 32-bit negation is added: for 32 it is 4294967264, low word 65504 and high word 65535.
    // Subtracting -65536 adds 65536, hence low word 0 and high word 1.
    check_emissions({
        {"minus 31, the literal forms",
         sub("SUB__DW__NM__DW", "DV", "31", "DV"),
         {"Mov.w DV,W0", "Mov.w DVHH,W1", "Sub.w W0,#31,W0", "Subb.w W1,#0,W1", "Mov.w W0,DV",
          "Mov.w W1,DVHH"}},
        {"minus 32", sub("SUB__DW__NM__DW", "DV", "32", "DV"),
         with({"Mov.w #65504,W0", "Mov.w #65535,W1"})},
        {"minus 65536", sub("SUB__DW__NM__DW", "DV", "65536", "DV"),
         with({"Mov.w #0,W0", "Mov.w #65535,W1"})},
        {"signed, minus -100", sub("SSUB__DW__NM__DW", "DV", "-100", "DV"),
         with({"Mov.w #100,W0", "Mov.w #0,W1"})},
        {"signed, minus -65536", sub("SSUB__DW__NM__DW", "DV", "-65536", "DV"),
         with({"Mov.w #0,W0", "Mov.w #1,W1"})},
    });
}

// The high word is 0 for an unsigned operand and the sign spread by Asr #15 for a signed one. If
// B1 is 3, subtracting 5 leaves 65534 with a borrow, and Subb turns the high word into 65535,
// together -2. The negation of 70000 is 4294897296, which is 65534 * 65536 + 61072. Subtracting 0
// needs no arithmetic, just a store and a cleared high word.
TEST_F(SubtractionTexts, NarrowMinusConstantIntoADword) {
    check_emissions({
        // The literal forms of the assembler: "#lit10,Wn", not "Wn,#lit10".
        {"byte minus 5",
         sub("SUB__BT__NM__DW", "B1", "5", "DV"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w #0,W1", "Sub.w #5,W0", "Subb.w #0,W1", "Mov.w W0,DV",
          "Mov.w W1,DVHH"}},
        // The high word of the negation as an unsigned literal, which every constant allows.
        {"byte minus 70000",
         sub("SUB__BT__NM__DW", "B1", "70000", "DV"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w #0,W1", "Mov.w #61072,W2", "Mov.w #65534,W3",
          "Add.w W2,W0,W2", "Addc.w W3,W1,W3", "Mov.w W2,DV", "Mov.w W3,DVHH"}},
        {"signed byte minus 70000",
         sub("SSUB__BT__NM__DW", "B1", "70000", "DV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1", "Mov.w #61072,W2", "Mov\t#65534,W3",
          "Add.w W2,W0,W2", "Addc.w W3,W1,W3", "Mov.w W2,DV", "Mov.w W3,DVHH"}},
        {"word minus 0",
         sub("SUB__WD__NM__DW", "WV", "0", "DV"),
         {"Mov.w WV,W0", "Mov.w W0,DV", "Clr.w DVHH"}},
        {"signed word minus -5",
         sub("SSUB__WD__NM__DW", "WV", "-5", "DV"),
         {"Mov.w WV,W0", "Asr.w W0,#15,W1", "Add.w W0,#5,W0", "Addc.w W1,#0,W1", "Mov.w W0,DV",
          "Mov.w W1,DVHH"}},
    });
}

} // namespace
