// The texts of the addition members where the text is the contract: the short forms chosen
// for the edge cases, and the forms that keep values safe (no word above the stack,
// no far access after a skip, bit destinations receiving bit 0 of the sum).

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// B1, B2 bytes, WV word, DV dword, FAR word, FARB byte and FD dword in far RAM, W registers.
const auto add = [](const auto&... arguments) { return member_call(arguments...); };

// Each case holds a label, one member call and the instruction lines expected from it. An empty
// list means the call must emit nothing, as when 0 is added to a variable in place. The expected
// lines fix register choice and order as well as the result, so a change to a shape's scratch
// registers shows up here even where the sum stays right.
class AdditionTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        // The calls reach their members by name, so the names have to be registered before a test
        // body runs.
        register_generator_members();
        emission_symbols();
    }
};

// With a byte result the constant counts only by its low byte: 300 is 256 + 44 and becomes 44, and
// 254 equals -2 modulo 256 and becomes a Dec2. WREG in a file register form is the low byte of W0,
// so a RAM byte passes through W0 on its way.
TEST_F(AdditionTexts, ByteAndConstant) {
    // The literal 5 fits the five-bit field of the three-operand Add, while 100 does not and is
    // loaded into W0, the byte being in W1. With a word destination 2000 keeps all its bits, and
    // the byte is zero-extended before the word add, so that old contents of W0's upper half
    // cannot enter the sum. The constant can then be loaded into W1, which is also the
    // destination.
    check_emissions({
        {"plus 0 into itself: nothing", add("ADD__BT__NM__BT", "B1", "0", "B1"), {}},
        {"plus 1 into itself", add("ADD__BT__NM__BT", "B1", "1", "B1"), {"Inc.b B1"}},
        {"plus 254 into itself", add("ADD__BT__NM__BT", "B1", "254", "B1"), {"Dec2.b B1"}},
        {"far plus 1 into itself",
         add("ADD__BT__NM__BT", "FARB", "1", "FARB"),
         {"Mov.w #FARB,W0", "Inc.b [W0],[W0]"}},
        {"300 adds 44",
         add("ADD__BT__NM__BT", "B1", "300", "B2"),
         {"Mov.b B1,WREG", "Add.b #44,W0", "Mov.b WREG,B2"}},
        {"registers, a literal", add("ADD__BT__NM__BT", "WREG2", "5", "WREG3"), {"Add.b W2,#5,W3"}},
        {"registers, the constant beside a byte in W1",
         add("ADD__BT__NM__BT", "WREG1", "100", "WREG3"),
         {"Mov.b #100,W0", "Add.b W1,W0,W3"}},
        {"into W0", add("ADD__BT__NM__WR", "B1", "9"), {"Mov.b #9,W0", "Add.b B1,WREG"}},
        {"W0 into W0", add("ADD__BT__NM__WR", "WREG0", "9"), {"Add.b #9,W0"}},
        {"into a word register, the byte before the constant",
         add("ADD__BT__NM__WD", "B1", "2000", "WREG1"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w #2000,W1", "Add.w W0,W1,W1"}},
    });
}

// The W registers are memory mapped from address 0, so address 5 is the upper byte of W2. A byte
// instruction naming W2 works on the lower byte, at address 4, and would therefore add to the
// wrong half of the register.
TEST_F(AdditionTexts, AHighByteOfAWRegisterIsNoRegisterOperand) {
    // "W<n>" names a register's low byte: its high byte is reached as a file register.
    add_test_register("WREG2H", 5);
    current_pass = 4;
    // In place the other operand has to be in W0, because the file register Add takes WREG as its
    // second operand. The constant is loaded there first; a byte that is in W0 already needs no
    // load, which leaves one instruction.
    check_emissions({
        {"into a register",
         add("ADD__BT__NM__BT", "WREG2H", "5", "WREG3"),
         {"Mov.b WREG2H,WREG", "Add.b #5,W0", "Mov.b WREG,WREG3"}},
        {"in place",
         add("ADD__BT__NM__BT", "WREG2H", "5", "WREG2H"),
         {"Mov.b #5,W0", "Add.b WREG2H"}},
        {"plus a byte in W0",
         add("ADD__BT__BT__BT", "WREG2H", "WREG0", "WREG2H"),
         {"Add.b WREG2H"}},
    });
}

// A word result is taken modulo 65536, so -1 and 65535 are the same addend, and 65535 + 2 = 65537
// folds to 1. The largest ten-bit literal is 1023, so 1024 needs a register of its own: W1,
// because loading it into W0 would destroy the operand waiting there.
TEST_F(AdditionTexts, WordAndConstant) {
    // For a byte destination only the constant's low byte decides the form: 256 has low byte 0 and
    // leaves a plain move, 1 gives an increment, and -1 has low byte 255 and gives a decrement.
    // Reading just the low byte of WV is enough, since no carry runs downwards from its upper
    // byte.
    check_emissions({
        // Adding 65535 in a register: a decrement, nothing written above the stack.
        {"register minus 1 in place",
         add("ADD__WD__NM__WD", "WREG2", "-1", "WREG2"),
         {"Dec.w W2,W2"}},
        {"register minus 1 into another",
         add("ADD__WD__NM__WD", "WREG2", "-1", "WREG3"),
         {"Dec.w W2,W3"}},
        {"variable minus 1 in place",
         add("ADD__WD__NM__WD", "WV", "-1", "WV"),
         {"Mov.w #65535,W0", "Add.w WV"}},
        {"variable minus 2 in place", add("ADD__WD__NM__WD", "WV", "-2", "WV"), {"Dec2.w WV"}},
        {"W0 plus a literal", add("ADD__WD__NM__WD", "WREG0", "1023", "WREG0"), {"Add.w #1023,W0"}},
        {"W0 plus a larger constant",
         add("ADD__WD__NM__WD", "WREG0", "1024", "WREG0"),
         {"Mov.w #1024,W1", "Add.w W0,W1,W0"}},
        {"W0 plus a constant into RAM: the constant does not go into W0",
         add("ADD__WD__NM__WD", "WREG0", "500", "WV"),
         {"Add.w #500,W0", "Mov.w W0,WV"}},
        {"far in place",
         add("ADD__WD__NM__WD", "FAR", "7", "FAR"),
         {"Mov.w #7,W0", "Mov.w #FAR,W1", "Add.w W0,[W1],[W1]"}},
        {"constant 1 plus a word into a byte",
         add("ADD__NM__WD__BT", "1", "WV", "B1"),
         {"Inc.b WV,WREG", "Mov.b WREG,B1"}},
        {"constant 256 plus a word into a byte: a move",
         add("ADD__NM__WD__BT", "256", "WV", "B1"),
         {"Mov.b WV,WREG", "Mov.b WREG,B1"}},
        {"constant -1 plus a word into a byte",
         add("ADD__NM__WD__BT", "-1", "WV", "B1"),
         {"Dec.b WV,WREG", "Mov.b WREG,B1"}},
        {"two constants folded",
         add("ADD__NM__NM__WD", "65535", "2", "WV"),
         {"Mov.w #1,W0", "Mov.w W0,WV"}},
    });
}

// Two RAM bytes with a word result are each zero-extended before the add, so the carry out of bit
// 7 is kept: 200 + 200 gives 400, not 144. A byte doubled is loaded and extended once and then
// added to itself.
TEST_F(AdditionTexts, SumsOfVariables) {
    // RAM bytes are loaded through W0, so the first one is extended into W1 before the second load
    // overwrites W0. An operand already in W0 is instead added to directly. In place, the right
    // operand goes to W0 and the file register form adds it to the variable, without a separate
    // store.
    check_emissions({
        {"byte plus byte in place",
         add("ADD__BT__BT__BT", "B1", "B2", "B1"),
         {"Mov.b B2,WREG", "Add.b B1"}},
        {"a byte in W0 is added to, not overwritten",
         add("ADD__BT__BT__BT", "WREG0", "B2", "B1"),
         {"Add.b B2,WREG", "Mov.b WREG,B1"}},
        {"a byte doubled into W0",
         add("ADD__BT__BT__WD", "B1", "B1", "WREG0"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Add.w W0,W0,W0"}},
        {"bytes into W0: no store",
         add("ADD__BT__BT__WD", "B1", "B2", "WREG0"),
         {"Mov.b B1,WREG", "Ze W0,W1", "Mov.b B2,WREG", "Ze W0,W0", "Add.w W1,W0,W0"}},
        {"word registers", add("ADD__WD__WD__WD", "WREG2", "WREG3", "WREG4"), {"Add.w W2,W3,W4"}},
        {"word in place on the left (a NEXT step)",
         add("ADD__WD__WD__WD", "WV", "WREG3", "WV"),
         {"Mov.w W3,W0", "Add.w WV"}},
        {"a dword's low byte into W0",
         add("ADD__DW__BT__WR", "DV", "B1"),
         {"Mov.b DV,WREG", "Add.b B1,WREG"}},
    });
}

// Bit 0 of a sum is the exclusive or of the operands' lowest bits, so an even constant copies the
// other operand's bit and an odd one inverts it. That is why 1 + 1 clears the destination, 1 + 2
// sets it, and adding 1 to a bit in place is a single toggle.
TEST_F(AdditionTexts, Bits) {
    // Btsc and Btss skip exactly one instruction, so the step after them must be complete in
    // itself. A far bit needs its address loaded first, two instructions, hence the branches. With
    // B1 = 4 and the constant 3, the Xor gives 5, bit 0 is set, the Bra is skipped and the far bit
    // is set, as bit 0 of 7 demands.
    check_emissions({
        // 1 + 1 into a bit clears it, as the sum's bit 0 does at run time.
        {"1 + 1 folded into a bit",
         add("ADD__NM__NM__BI", "1", 0, "1", 0, "B1", 3),
         {"Bclr.b B1,#3"}},
        {"1 + 2 folded into a bit",
         add("ADD__NM__NM__BI", "1", 0, "2", 0, "B1", 3),
         {"Bset.b B1,#3"}},
        {"the INC of a bit", add("ADD__BI__NM__BI", "B1", 2, "1", 0, "B1", 2), {"Btg.b B1,#2"}},
        {"2 plus a bit copies it",
         add("ADD__NM__BI__BI", "2", 0, "B1", 1, "B2", 5),
         {"Bset.b B2,#5", "Btss.b B1,#1", "Bclr.b B2,#5"}},
        {"bit plus bit in place toggles",
         add("ADD__BI__BI__BI", "B1", 3, "B2", 4, "B1", 3),
         {"Btsc.b B2,#4", "Btg.b B1,#3"}},
        {"bit plus bit into W0 with a far bit and one in W0",
         add("ADD__BI__BI__WR", "FARB", 1, "WREG0", 2),
         {"Lsr.w W0,#2,W1", "And.w W1,#1,W1", "Mov.w #FARB,W0", "Btsc.w [W0],#1", "Inc.w W1,W1",
          "Mov.w W1,W0"}},
        // The carry of the constant's low byte is not carried across a mover any more.
        {"constant plus bit into a word",
         add("ADD__NM__BI__WD", "255", 0, "B1", 0, "WV"),
         {"Mov.w #255,W0", "Btsc.b B1,#0", "Inc.w W0,W0", "Mov.w W0,WV"}},
        {"an odd constant into a far bit: branched over, never skipped",
         add("ADD__BT__NM__BI", "B1", 0, "3", 0, "FARB", 2),
         {"Mov.b B1,WREG", "Xor.b #1,W0", "Btss.w W0,#0", "Bra 1f", "Mov.w #FARB,W0",
          "Bset.b [W0],#2", "Bra 2f", "1:", "Mov.w #FARB,W0", "Bclr.b [W0],#2", "2:"}},
    });
}

// The word is in place before the bit is tested, and the increment is the one instruction that may
// be skipped. A far bit's address takes W0, so the sum is kept in W1 until the test is over. The
// far word in place is loaded, conditionally incremented and then stored on both paths.
TEST_F(AdditionTexts, BitPlusWordIntoAWord) {
    check_emissions({
        {"into W0: the whole sum there",
         add("ADD__BI__WD__WD", "B1", 2, "WV", 0, "WREG0"),
         {"Mov.w WV,W0", "Btsc.b B1,#2", "Inc.w W0,W0"}},
        {"the word in W0",
         add("ADD__BI__WD__WD", "B1", 2, "WREG0", 0, "WREG4"),
         {"Btsc.b B1,#2", "Inc.w W0,W0", "Mov.w W0,W4"}},
        {"a far bit is tested with the sum in W1",
         add("ADD__BI__WD__WD", "FARB", 3, "WV", 0, "WREG0"),
         {"Mov.w WV,W1", "Mov.w #FARB,W0", "Btsc.w [W0],#3", "Inc.w W1,W1", "Mov.w W1,W0"}},
        {"in place", add("ADD__BI__WD__WD", "B1", 2, "WV", 0, "WV"), {"Btsc.b B1,#2", "Inc.w WV"}},
        {"far in place: no far increment after the skip",
         add("ADD__BI__WD__WD", "B1", 2, "FAR", 0, "FAR"),
         {"Mov.w #FAR,W0", "Mov.w [W0],W0", "Btsc.b B1,#2", "Inc.w W0,W0", "Mov.w #FAR,W1",
          "Mov.w W0,[W1]"}},
    });
}

// A byte result drops the carry, so 200 + 100 = 300 becomes 44, and -1 + 0 is 255, written as all
// ones. Where a far bit joins a byte, its address needs W0, so the byte moves to W1 before the
// address is loaded.
TEST_F(AdditionTexts, BytesAndBitsAndFolds) {
    check_emissions({
        {"byte plus bit",
         add("ADD__BT__BI__BT", "B1", 0, "B2", 3, "B1"),
         {"Mov.b B1,WREG", "Btsc.b B2,#3", "Add.b #1,W0", "Mov.b WREG,B1"}},
        {"byte plus a far bit into W0: the byte waits in W1",
         add("ADD__BT__BI__WR", "B1", 0, "FARB", 2),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.w #FARB,W0", "Btsc.w [W0],#2", "Add.b #1,W1",
          "Mov.b WREG1,WREG"}},
        {"2 plus a word into W0", add("ADD__NM__WD__WR", "2", "WV"), {"Inc2.b WV,WREG"}},
        {"byte plus word in place",
         add("ADD__BT__WD__WD", "B1", "WV", "WV"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Add.w WV"}},
        {"two constants into W0", add("ADD__NM__NM__WR", "200", "100"), {"Mov.b #44,W0"}},
        {"two constants into a byte", add("ADD__NM__NM__BT", "-1", "0", "B1"), {"Setm.b B1"}},
    });
}

// Each Add.w of the low words is directly followed by the Addc.w of the high words, since an
// instruction between them could change the carry. With DV = 65535, adding 1 leaves 0 in the low
// word with a carry, and the high word becomes 1: 65536.
TEST_F(AdditionTexts, Dwords) {
    // A narrower unsigned operand has a high word of 0, which is either loaded or added as the
    // literal 0 in the Addc. The constant 70000 is split into 1 * 65536 + 4464, and -1 into 65535
    // in both halves. A sum bound for another register pair moves there with one Mov.d.
    check_emissions({
        {"plus 1 into itself (INC)",
         add("ADD__DW__NM__DW", "DV", "1", "DV"),
         {"Mov.w DV,W0", "Mov.w DVHH,W1", "Add.w W0,#1,W0", "Addc.w W1,#0,W1", "Mov.w W0,DV",
          "Mov.w W1,DVHH"}},
        {"plus 1 in W2:W3",
         add("ADD__DW__NM__DW", "WREG2", "1", "WREG2"),
         {"Add.w W2,#1,W2", "Addc.w W3,#0,W3"}},
        {"plus 0 into itself: nothing", add("ADD__DW__NM__DW", "DV", "0", "DV"), {}},
        {"a byte plus a literal",
         add("ADD__BT__NM__DW", "B1", "5", "DV"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w #0,W1", "Add.w W0,#5,W0", "Addc.w W1,#0,W1",
          "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"a bit plus a large constant",
         add("ADD__NM__BI__DW", "70000", 0, "B1", 4, "WREG4"),
         {"Mov.w #0,W0", "Btsc.b B1,#4", "Mov.w #1,W0", "Clr.w W1", "Mov.w #4464,W2", "Mov.w #1,W3",
          "Add.w W2,W0,W2", "Addc.w W3,W1,W3", "Mov.d W2,W4"}},
        {"two bytes",
         add("ADD__BT__BT__DW", "B1", "B2", "DV"),
         {"Mov.b B1,WREG", "Ze W0,W2", "Mov.w #0,W3", "Mov.b B2,WREG", "Ze W0,W0", "Mov.w #0,W1",
          "Add.w W0,W2,W0", "Addc.w W1,W3,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"plus -1: all ones in W0:W1",
         add("ADD__DW__NM__DW", "DV", "-1", "DV"),
         {"Mov.w #65535,W0", "Mov.w #65535,W1", "Mov.w DV,W2", "Mov.w DVHH,W3", "Add.w W0,W2,W2",
          "Addc.w W1,W3,W3", "Mov.w W2,DV", "Mov.w W3,DVHH"}},
        {"word plus dword carries into the high word",
         add("ADD__WD__DW__DW", "WV", "DV", "WREG0"),
         {"Mov.w WV,W0", "Mov.w DV,W2", "Mov.w DVHH,W3", "Add.w W2,W0,W0", "Addc.w W3,#0,W1"}},
        {"two dwords into W0:W1: no final move",
         add("ADD__DW__DW__DW", "DV", "FD", "WREG0"),
         {"Mov.w FD,W0", "Mov.w FDHH,W1", "Mov.w DV,W2", "Mov.w DVHH,W3", "Add.w W0,W2,W0",
          "Addc.w W1,W3,W1"}},
        // The right operand would go into W0:W1 first, over the left one: both stay where
        // they are.
        {"two dwords already in W0:W1 and W2:W3",
         add("ADD__DW__DW__DW", "WREG0", "WREG2", "WREG4"),
         {"Add.w W0,W2,W0", "Addc.w W1,W3,W1", "Mov.d W0,W4"}},
    });
}

} // namespace
