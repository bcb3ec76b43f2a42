// The texts of the signed addition members where the text is the contract: the widening
// with the sign whatever the operand's declared type, the short forms chosen for the
// constants at the add forms' literal limits, and the negative constants loaded as their
// unsigned 32-bit patterns.

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// B1, B2 bytes, WV word, DV dword (all declared unsigned), W registers.
const auto sadd = [](const auto&... arguments) { return member_call(arguments...); };

// Pins the exact instruction text of the signed addition members. Each case pairs a member call
// with the lines expected from it, in order, and an empty list means that nothing is emitted.
// Bytes are widened with Se before they are added, and a dword sum gets its high words from the
// sign. The remaining differences between cases come from the size of the constant and from where
// the result goes: a W register can often receive it directly, while RAM is mostly reached through
// W0.
class SignedAdditionTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registration comes first because the cases look their members up by name.
        register_generator_members();
        emission_symbols();
    }
};

// "Mov.b B1,WREG" can load W0 alone, so with two different bytes the first is fetched through its
// address into W1 and widened there. The same byte twice needs one load, and W0 is added to
// itself: 200 widens to -56 and the word becomes 65424, which is -112.
TEST_F(SignedAdditionTexts, ByteAndByteIntoAWord) {
    check_emissions({
        {"the same byte twice into W3",
         sadd("SADD__BT__BT__WD", "B1", "B1", "WREG3"),
         {"Mov.b B1,WREG", "Se W0,W0", "Add.w W0,W0,W3"}},
        {"the same byte twice into RAM",
         sadd("SADD__BT__BT__WD", "B1", "B1", "WV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Add.w W0,W0,W0", "Mov.w W0,WV"}},
        {"two bytes into a register",
         sadd("SADD__BT__BT__WD", "B1", "B2", "WREG4"),
         {"Mov.w #B1,W1", "Mov.b [W1],W1", "Se W1,W1", "Mov.b B2,WREG", "Se W0,W0",
          "Add.w W1,W0,W4"}},
    });
}

// The cases sit on both sides of each literal limit. Up to 31 the three-operand add writes W4
// directly; up to 1023 the literal add works in place on W0, so a move must follow; from 1024 on
// the constant goes through W1. Constants count modulo 65536, so -5 loads as 65531, and 65536
// leaves the widening alone.
TEST_F(SignedAdditionTexts, ByteAndConstantIntoAWord) {
    check_emissions({
        {"0: the widening alone",
         sadd("SADD__BT__NM__WD", "B1", "0", "WREG4"),
         {"Mov.w #B1,W4", "Mov.b [W4],W4", "Se W4,W4"}},
        {"0 into RAM: through W0",
         sadd("SADD__BT__NM__WD", "B1", "0", "WV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Mov.w W0,WV"}},
        {"1",
         sadd("SADD__BT__NM__WD", "B1", "1", "WREG4"),
         {"Mov.b B1,WREG", "Se W0,W0", "Inc.w W0,W4"}},
        {"2",
         sadd("SADD__BT__NM__WD", "B1", "2", "WREG4"),
         {"Mov.b B1,WREG", "Se W0,W0", "Inc2.w W0,W4"}},
        {"31",
         sadd("SADD__BT__NM__WD", "B1", "31", "WREG4"),
         {"Mov.b B1,WREG", "Se W0,W0", "Add.w W0,#31,W4"}},
        {"32",
         sadd("SADD__BT__NM__WD", "B1", "32", "WREG4"),
         {"Mov.b B1,WREG", "Se W0,W0", "Add.w #32,W0", "Mov.w W0,W4"}},
        {"1023",
         sadd("SADD__BT__NM__WD", "B1", "1023", "WV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Add.w #1023,W0", "Mov.w W0,WV"}},
        {"1024",
         sadd("SADD__BT__NM__WD", "B1", "1024", "WREG4"),
         {"Mov.b B1,WREG", "Se W0,W0", "Mov.w #1024,W1", "Add.w W0,W1,W4"}},
        {"-5",
         sadd("SADD__BT__NM__WD", "B1", "-5", "WREG4"),
         {"Mov.b B1,WREG", "Se W0,W0", "Mov.w #65531,W1", "Add.w W0,W1,W4"}},
        {"65536 counts as 0",
         sadd("SADD__BT__NM__WD", "B1", "65536", "WREG4"),
         {"Mov.w #B1,W4", "Mov.b [W4],W4", "Se W4,W4"}},
    });
}

// "Add.w WV" writes the sum back to WV, which is right only when WV is the destination; with WREG
// the sum stays in W0 and WV is unchanged. For the bit operand, Btsc skips the increment when bit
// 0 of WV is clear.
TEST_F(SignedAdditionTexts, ByteAndWordIntoAWord) {
    check_emissions({
        {"the word is the destination",
         sadd("SADD__BT__WD__WD", "B1", "WV", "WV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Add.w WV"}},
        {"into a register",
         sadd("SADD__BT__WD__WD", "B1", "WV", "WREG4"),
         {"Mov.b B1,WREG", "Se W0,W0", "Add.w WV,WREG", "Mov.w W0,W4"}},
        {"a byte and a bit",
         sadd("SADD__BT__BI__WD", "B1", "WV", "WREG4"),
         {"Mov.b B1,WREG", "Se W0,W0", "Btsc.b WV,#0", "Inc.w W0,W0", "Mov.w W0,W4"}},
    });
}

// Asr #15 makes the high word 0 or 65535 from the sign of the low word, for W4 as well as for RAM
// operands. Low words are added first so that Addc can take their carry. If WV is 65535, read as
// -1, adding 31 gives low word 30 with a carry, and the high word 65535 + 0 + 1 wraps to 0.
// Negative constants fill both words, -5 being 65531 and 65535. Adding 0 to DV in place needs no
// code.
TEST_F(SignedAdditionTexts, IntoADword) {
    check_emissions({
        {"byte and word",
         sadd("SADD__BT__WD__DW", "B1", "WV", "DV"),
         {"Mov.w #B1,W2", "Mov.b [W2],W2", "Se W2,W2", "Asr.w W2,#15,W3", "Mov.w WV,W0",
          "Asr.w W0,#15,W1", "Add.w W0,W2,W0", "Addc.w W1,W3,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"word and word",
         sadd("SADD__WD__WD__DW", "WV", "WREG4", "DV"),
         {"Mov.w WV,W2", "Asr.w W2,#15,W3", "Mov.w W4,W0", "Asr.w W0,#15,W1", "Add.w W0,W2,W0",
          "Addc.w W1,W3,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"word and dword",
         sadd("SADD__WD__DW__DW", "WV", "DV", "DV"),
         {"Mov.w WV,W0", "Asr.w W0,#15,W1", "Mov.w DV,W2", "Mov.w DVHH,W3", "Add.w W0,W2,W0",
          "Addc.w W1,W3,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"byte and 0",
         sadd("SADD__BT__NM__DW", "B1", "0", "DV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"byte and -5",
         sadd("SADD__BT__NM__DW", "B1", "-5", "DV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Asr.w W0,#15,W1", "Mov.w #65531,W2", "Mov.w #65535,W3",
          "Add.w W2,W0,W2", "Addc.w W3,W1,W3", "Mov.w W2,DV", "Mov.w W3,DVHH"}},
        {"0 and a word",
         sadd("SADD__NM__WD__DW", "0", "WV", "DV"),
         {"Mov.w WV,W0", "Asr.w W0,#15,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"31 and a word",
         sadd("SADD__NM__WD__DW", "31", "WV", "DV"),
         {"Mov.w WV,W0", "Asr.w W0,#15,W1", "Add.w W0,#31,W0", "Addc.w W1,#0,W1", "Mov.w W0,DV",
          "Mov.w W1,DVHH"}},
        {"-1 and a word",
         sadd("SADD__NM__WD__DW", "-1", "WV", "DV"),
         {"Mov.w WV,W0", "Asr.w W0,#15,W1", "Mov.w #65535,W2", "Mov.w #65535,W3", "Add.w W2,W0,W2",
          "Addc.w W3,W1,W3", "Mov.w W2,DV", "Mov.w W3,DVHH"}},
        {"-5 and a dword",
         sadd("SADD__NM__DW__DW", "-5", "DV", "DV"),
         {"Mov.w #65531,W0", "Mov.w #65535,W1", "Mov.w DV,W2", "Mov.w DVHH,W3", "Add.w W0,W2,W2",
          "Addc.w W1,W3,W3", "Mov.w W2,DV", "Mov.w W3,DVHH"}},
        {"0 and the dword into itself", sadd("SADD__NM__DW__DW", "0", "DV", "DV"), {}},
    });
}

} // namespace
