// The AND, OR and XOR members' texts where the text is the contract: the in-place shortcuts
// of the masks, the literal forms' limits, the folds, the bit forms with their one write of a
// port bit, the complements that the emission layer asks for, and the forms that keep a
// wider operand's upper part or take a byte without its sign.

#include "compiler/arith/Integer_bitwise.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Pin_masks.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

namespace {

// Runs first in each test, before the case list is built. The cases name their operands and
// members as plain text, so a name used in a case has to exist by the time this returns.
void symbols() {
    emission_symbols();
    // The pass number stands at 1 while the two test variables are added and moves to 4 before a
    // member emits anything. A further variable belongs between the two assignments, not after the
    // second.
    current_pass = 1;
    // The only variable here added with the fourth argument true. The case that XORs a word with a
    // signed byte uses it to pin that widening ignores the sign.
    add_test_variable("SB", type_byte, 0x880, true);
    // The dword fills 0x884 to 0x887, clear of the byte at 0x880. Its high word is the D2HH of the
    // expected texts, its second byte D2H.
    add_test_variable("D2", type_dword, 0x884);
    current_pass = 4;
    register_generator_members();
}

// A mask with a single 0 bit turns into one Bclr when source and destination are the same
// variable. 32767 is 0x7FFF, so bit 15 is cleared, written as bit 7 of the high byte WVH; 65279 is
// 0xFEFF, bit 8, hence bit 0 of WVH. With another destination the value has to be moved anyway,
// and the shortcut does not apply.
TEST(BitwiseTexts, AndMasks) {
    symbols();
    // Literal limits are tested in pairs, the last value that fits and the first that does not: 31
    // and 32 for the three-operand form, 1023 and 1024 for the form that works on W0 itself. Byte
    // masks are cut to 8 bits first: 300 is 0x12C, which leaves 0x2C, or 44. The dword mask 65536
    // splits into low word 0 and high word 1, and each word is masked on its own.
    check_emissions({
        {"byte AND 255 in place: nothing", member_call("AND__BT__NM__BT", "B1", "255", "B1"), {}},
        {"byte AND 255 into another byte: a move",
         member_call("AND__BT__NM__BT", "B1", "255", "B2"),
         {"Mov.b B1,WREG", "Mov.b WREG,B2"}},
        {"byte AND 254 in place: one bit cleared",
         member_call("AND__BT__NM__BT", "B1", "254", "B1"),
         {"Bclr.b B1,#0"}},
        {"word AND 32767 in place: bit 7 of the second byte",
         member_call("AND__WD__NM__WD", "WV", "32767", "WV"),
         {"Bclr.b WVH,#7"}},
        {"word AND 65279 in place",
         member_call("AND__WD__NM__WD", "WV", "65279", "WV"),
         {"Bclr.b WVH,#0"}},
        {"word AND 65535 into another word: still the AND",
         member_call("AND__WD__NM__WD", "WV", "65535", "EDGE"),
         {"Mov.w WV,W1", "Mov.w #65535,W0", "And.w W1,W0,W0", "Mov.w W0,EDGE"}},
        {"byte AND 300: the literal is its low byte",
         member_call("AND__BT__NM__BT", "B1", "300", "B2"),
         {"Mov.b #44,W1", "Mov.b B1,WREG", "And.b W1,W0,W0", "Mov.b WREG,B2"}},
        {"a register byte AND 31: the five-bit literal",
         member_call("AND__BT__NM__BT", "WREG2", "31", "B2"),
         {"And.b W2,#31,W0", "Mov.b WREG,B2"}},
        {"a register byte AND 32: the constant in W1",
         member_call("AND__BT__NM__BT", "WREG2", "32", "B2"),
         {"Mov.b #32,W1", "And.b W2,W1,W0", "Mov.b WREG,B2"}},
        {"constant AND dword with 65536: the low word 0 through the file register form",
         member_call("AND__NM__DW__DW", "65536", "DV", "DV"),
         {"Mov.w #0,W0", "And.w DV", "Mov.w DVHH,W1", "And.w W1,#1,W1", "Mov.w W1,DVHH"}},
        {"W0 AND 1023 into W0: the ten-bit literal",
         member_call("AND__WD__NM__WD", "WREG0", "1023", "WREG0"),
         {"And #1023,W0"}},
        {"W0 AND 1024 into W0: the mask in W1",
         member_call("AND__WD__NM__WD", "WREG0", "1024", "WREG0"),
         {"Mov.w #1024,W1", "And.w W0,W1,W0"}},
        {"W0 XOR 1023 into W0",
         member_call("XOR__WD__NM__WD", "WREG0", "1023", "WREG0"),
         {"Xor.w #1023,W0"}},
        {"dword AND dword into A: the low bytes",
         member_call("AND__DW__DW__WR", "DV", "D2", ""),
         {"Mov.b DV,WREG", "And.b D2,WREG"}},
    });
}

// WREG is the low byte of W0, and bytes in memory are loaded and stored through it. When the other
// operand already sits in a register, the loaded byte moves on to W1 so that the register form can
// combine the two. A result formed in W1 has to return to W0 before the byte store.
TEST(BitwiseTexts, TheRegisterCores) {
    symbols();
    // Size suffixes are part of the expected text: the OR into a register is written as plain Ior,
    // while the XOR into a word variable carries .w.
    check_emissions({
        {"byte AND byte in place",
         member_call("AND__BT__BT__BT", "B1", "B2", "B1"),
         {"Mov.b B2,WREG", "And.b B1"}},
        {"a register byte AND a byte into a byte: the result through W0",
         member_call("AND__BT__BT__BT", "WREG2", "B1", "B2"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "And.b W2,W1,W0", "Mov.b WREG,B2"}},
        {"a register byte AND a byte into that byte: the result through W1",
         member_call("AND__BT__BT__BT", "WREG2", "B1", "B1"),
         {"Mov.b B1,WREG", "Mov.b W0,W1", "And.b W2,W1,W1", "Mov.b W1,W0", "Mov.b WREG,B1"}},
        {"word OR word into a register: no size suffix",
         member_call("OR__WD__WD__WD", "WREG2", "WV", "WREG4"),
         {"Mov.w WV,W1", "Ior W2,W1,W4"}},
        {"word XOR a register word into a word: the word form into W1",
         member_call("XOR__WD__WD__WD", "WV", "WREG3", "EDGE"),
         {"Mov.w WV,W1", "Xor.w W1,W3,W1", "Mov.w W1,EDGE"}},
        {"word AND word into another",
         member_call("AND__WD__WD__WD", "WV", "EDGE", "WV"),
         {"Mov.w EDGE,W0", "And.w WV"}},
    });
}

// A bit destination takes bit 0 of the result, in the folds too.
TEST(BitwiseTexts, BitDestinationsTakeBitZero) {
    // Each operand and the destination is followed by its bit number here, with 0 given for
    // constants and whole variables. Constants count only by their bit 0: 6 AND 2 is 2, whose bit
    // 0 is clear, so the destination is cleared although the result is not zero.
    symbols();
    // SR bit 1 is the zero flag. For byte AND 32 the mask becomes 32 AND 1 = 0, the And sets the
    // flag, Btsc lets the Bclr run and Btss skips the Bset. In the last case Clr.w W0 leaves the
    // flags alone, so without the Cp0.b the tests would still see the outcome of the earlier
    // And.b.
    check_emissions({
        {"byte AND 32 into a bit: 0",
         member_call("AND__BT__NM__BI", "B1", 0, "32", 0, "B2", 3),
         {"Mov.b #0,W0", "And.b B1,WREG", "Btsc.b SR,#1", "Bclr.b B2,#3", "Btss.b SR,#1",
          "Bset.b B2,#3"}},
        {"byte AND 1 into a bit: bit 0 copied",
         member_call("AND__BT__NM__BI", "B1", 0, "1", 0, "B2", 3),
         {"Bset.b B2,#3", "Btss.b B1,#0", "Bclr.b B2,#3"}},
        {"byte AND 0 into a bit",
         member_call("AND__BT__NM__BI", "B1", 0, "0", 0, "B2", 3),
         {"Bclr.b B2,#3"}},
        {"6 AND 2 into a bit: cleared",
         member_call("AND__NM__NM__BI", "6", 0, "2", 0, "B2", 3),
         {"Bclr.b B2,#3"}},
        {"bit AND 2 into a bit: cleared",
         member_call("AND__BI__NM__BI", "B1", 1, "2", 0, "B2", 3),
         {"Bclr.b B2,#3"}},
        {"bit AND 3 into a bit: copied",
         member_call("AND__BI__NM__BI", "B1", 1, "3", 0, "B2", 3),
         {"Bset.b B2,#3", "Btss.b B1,#1", "Bclr.b B2,#3"}},
        {"2 OR a word into a bit: bit 0 of the word",
         member_call("OR__NM__WD__BI", "2", 0, "WV", 0, "B2", 3),
         {"Bset.b B2,#3", "Btss.b WV,#0", "Bclr.b B2,#3"}},
        {"3 OR a word into a bit: set",
         member_call("OR__NM__WD__BI", "3", 0, "WV", 0, "B2", 3),
         {"Bset.b B2,#3"}},
        {"6 OR a bit into a bit: copied",
         member_call("OR__NM__BI__BI", "6", 0, "B1", 1, "B2", 3),
         {"Bset.b B2,#3", "Btss.b B1,#1", "Bclr.b B2,#3"}},
        {"5 OR a bit into a bit: set",
         member_call("OR__NM__BI__BI", "5", 0, "B1", 1, "B2", 3),
         {"Bset.b B2,#3"}},
        {"6 XOR a bit into a bit: copied through the zero flag",
         member_call("XOR__NM__BI__BI", "6", 0, "B1", 1, "B2", 3),
         {"Clr.w W0", "Btsc.b B1,#1", "Mov.b #1,W0", "Xor.b #0,W0", "Btsc.b SR,#1", "Bclr.b B2,#3",
          "Btss.b SR,#1", "Bset.b B2,#3"}},
        {"a byte AND a bit into a bit: the zero flag taken from W0 after the gate",
         member_call("AND__BT__BI__BI", "B1", 0, "B2", 2, "WV", 11),
         {"Mov.b B1,WREG", "And.b #1,W0", "Btss.b B2,#2", "Clr.w W0", "Cp0.b W0", "Btsc.b SR,#1",
          "Bclr.w WV,#11", "Btss.b SR,#1", "Bset.w WV,#11"}},
    });
}

// For a port or latch bit the operands are gathered in W0 first, because setting the bit and then
// clearing it, as the RAM form does, would show on the pin. AND counts the operands that are
// clear: with one set and one clear, W0 is 1, the zero flag is off and only the Bclr runs. OR
// marks the operands that are set, so its Bset and Bclr trade places.
TEST(BitwiseTexts, BitsWithBits) {
    symbols();
    // When the destination is also an operand, only the other operand is tested. The opening Bset
    // or Bclr of the general form would overwrite the operand before it was read. XOR builds on a
    // toggle: with both operands 1 the bit is cleared, set, then toggled back to 0.
    check_emissions({
        {"AND into a port bit: counted, the bit written once",
         member_call("AND__BI__BI__BI", "B1", 1, "B2", 2, "PORTB", 3),
         {"Clr.w W0", "Btss.b B1,#1", "Add.b #1,W0", "Btss.b B2,#2", "Add.b #1,W0", "Cp0.b W0",
          "Btsc.b SR,#1", "Bset.b PORTB,#3", "Btss.b SR,#1", "Bclr.b PORTB,#3"}},
        {"OR into a latch bit",
         member_call("OR__BI__BI__BI", "B1", 1, "B2", 2, "LATB", 3),
         {"Clr.w W0", "Btsc.b B1,#1", "Add.b #1,W0", "Btsc.b B2,#2", "Ior.b #1,W0", "Cp0.b W0",
          "Btsc.b SR,#1", "Bclr.b LATB,#3", "Btss.b SR,#1", "Bset.b LATB,#3"}},
        {"AND into a RAM bit",
         member_call("AND__BI__BI__BI", "B1", 1, "B2", 2, "WV", 11),
         {"Bset.w WV,#11", "Btss.b B1,#1", "Bclr.w WV,#11", "Btss.b B2,#2", "Bclr.w WV,#11"}},
        {"AND into the left operand's bit",
         member_call("AND__BI__BI__BI", "B1", 1, "B2", 2, "B1", 1),
         {"Btss.b B2,#2", "Bclr.b B1,#1"}},
        {"AND into the right operand's bit",
         member_call("AND__BI__BI__BI", "B1", 1, "B2", 2, "B2", 2),
         {"Btss.b B1,#1", "Bclr.b B2,#2"}},
        {"OR into the right operand's bit",
         member_call("OR__BI__BI__BI", "B1", 1, "B2", 2, "B2", 2),
         {"Btsc.b B1,#1", "Bset.b B2,#2"}},
        {"XOR into a RAM bit: the destination toggled",
         member_call("XOR__BI__BI__BI", "B1", 1, "WV", 10, "B2", 3),
         {"Bclr.b B2,#3", "Btsc.b B1,#1", "Bset.b B2,#3", "Btsc.w WV,#10", "Btg.b B2,#3"}},
        {"XOR into the left operand's bit 12",
         member_call("XOR__BI__BI__BI", "WV", 12, "B1", 1, "WV", 12),
         {"Btsc.b B1,#1", "Btg.w WV,#12"}},
    });
}

// OR with 0 in place emits nothing, but XOR with 0 in place still loads a zero and writes the
// byte, so the two members do not share that shortcut. A single 1 bit becomes one Bset: 1024 is
// bit 10, written as bit 2 of WVH.
TEST(BitwiseTexts, OrAndXorForms) {
    symbols();
    // Constant pairs fold as 32-bit values: -1 XOR 5 is 0xFFFFFFFA, low word 65530 and high word
    // all ones, which Setm writes. A narrow operand counts as zero above its own width, so OR
    // copies the wider operand's upper bytes unchanged; a signed byte 0x80 widens to 0x0080.
    check_emissions({
        {"byte OR 0 in place: nothing", member_call("OR__BT__NM__BT", "B1", "0", "B1"), {}},
        {"byte OR 128 in place",
         member_call("OR__BT__NM__BT", "B1", "128", "B1"),
         {"Bset.b B1,#7"}},
        {"word OR 1024 in place",
         member_call("OR__WD__NM__WD", "WV", "1024", "WV"),
         {"Bset.b WVH,#2"}},
        {"byte OR 300 into a word: the constant's second byte",
         member_call("OR__BT__NM__WD", "B1", "300", "WV"),
         {"Mov.b #44,W0", "Ior.b B1,WREG", "Mov.b WREG,WV", "Mov.b #1,W0", "Mov.b WREG,WVH"}},
        {"-1 OR 5: unsigned",
         member_call("OR__NM__NM__DW", "-1", "5", "DV"),
         {"Setm.w DV", "Setm.w DVHH"}},
        {"-1 XOR 5",
         member_call("XOR__NM__NM__DW", "-1", "5", "DV"),
         {"Mov.w #65530,W0", "Mov.w W0,DV", "Setm.w DVHH"}},
        {"12 AND 10",
         member_call("AND__NM__NM__WD", "12", "10", "WV"),
         {"Mov.w #8,W0", "Mov.w W0,WV"}},
        {"word OR byte: the byte zero-extended into W2",
         member_call("OR__WD__BT__WD", "WV", "B1", "EDGE"),
         {"Mov.b B1,WREG", "Ze W0,W2", "Mov.w WV,W1", "Ior.w W1,W2,W1", "Mov.w W1,EDGE"}},
        {"word XOR a signed byte: widened with zeros",
         member_call("XOR__WD__BT__WD", "WV", "SB", "EDGE"),
         {"Mov.b SB,WREG", "Ze W0,W0", "Mov.w W0,EDGE", "Mov.w WV,W0", "Xor.w EDGE"}},
        {"5 OR a dword into another: the high word copied",
         member_call("OR__NM__DW__DW", "5", "DV", "D2"),
         {"Mov.w DV,W0", "Ior #5,W0", "Mov.w W0,D2", "Mov.w DVHH,W0", "Mov.w W0,D2HH"}},
        {"a byte OR a dword into a dword: the dword's upper part kept",
         member_call("OR__BT__DW__DW", "B1", "DV", "D2"),
         {"Mov.b B1,WREG", "Ior.b DV,WREG", "Mov.b WREG,D2", "Mov.b DVH,WREG", "Mov.b WREG,D2H",
          "Mov.w DVHH,W0", "Mov.w W0,D2HH"}},
        {"byte XOR 0 in place: still written",
         member_call("XOR__BT__NM__BT", "B1", "0", "B1"),
         {"Clr.b WREG0", "Xor.b B1"}},
    });
}

// These cases call the emitters directly instead of naming a member. XOR with all ones flips each
// bit, and the dword is done as two words, the high one through W1.
TEST(BitwiseTexts, TheComplementsInPlace) {
    symbols();
    // The far word is reached through a pointer register. W0 holds the address and then the value
    // read through it, so the address is loaded a second time, into W1, once the mask there has
    // been used.
    check_emissions({
        {"a byte", [] { emit_byte_xor_255("B1"); }, {"Setm.b WREG0", "Xor.b B1"}},
        {"a word", [] { emit_word_xor_65535("WV"); }, {"Mov.w #65535,W0", "Xor.w WV"}},
        {"a dword",
         [] { emit_dword_xor_4294967295("DV"); },
         {"Mov.w #65535,W0", "Xor.w DV", "Mov.w DVHH,W1", "Mov.w #65535,W0", "Xor.w W0,W1,W1",
          "Mov.w W1,DVHH"}},
        {"a far word",
         [] { emit_word_xor_65535("FAR"); },
         {"Mov.w #FAR,W0", "Mov.w [W0],W0", "Mov.w #65535,W1", "Xor.w W0,W1,W0", "Mov.w #FAR,W1",
          "Mov.w W0,[W1]"}},
    });
}

} // namespace
