// The texts the multiplication members write for their edge cases: a constant 0 as only the
// loader, 1 and 2 in place, the shifts up to 1024 and the multiply from 2048, the literal up
// to 31, the signed byte moves for 256, the 32-bit product sequence; and the folds.

#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Concatenates the parts in the order given, so a case can splice the shared lines below between
// its own loads and stores. An empty part adds nothing.
Lines joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The byte move fills only the low half of W0, so Ze has to clear the upper half before a 16-bit
// multiply or shift reads the whole register.
const Lines byte_b1_into_w0 = {"Mov.b B1,WREG", "Ze W0,W0"};
// Multiplies W1:W0 by W3:W2 and leaves the product modulo 2^32 in W1:W0. W0 is saved in W5 because
// the second multiply overwrites it; the upper half of the first cross product, lost by that, lies
// above bit 31 anyway, as does W1 times W3, which is not formed. With 65536 (W1 = 1, W0 = 0) times
// a word n in W2, W4 becomes n, the low product is 0, and the result is n in W1 over 0 in W0.
const Lines sequence = {"Mul.UU W1,W2,W4", "Mov.w W0,W5",     "Mul.UU W0,W2,W0",
                        "Add.w W4,W1,W1",  "Mul.UU W5,W3,W4", "Add.w W4,W1,W1"};

TEST(MultiplyTexts, TheUnsignedShapes) {
    // Each test makes both set-up calls itself, so it does not lean on an earlier test for them.
    emission_symbols();
    register_generator_members();
    // An entry is a label, the call and the exact lines expected; an empty list means the call
    // writes nothing, as for a word times 1 in place. In calls that name bits, a position follows
    // each operand. The clear for 4 times a bit holds for both bit values, since bit 0 of 0 and of
    // 4 is 0.
    check_emissions({
        {"word by 0", member_call("MUL__WD__NM__WD", "WV", "0", "WV"), {"Clr.w WV"}},
        {"word by 1 in place", member_call("MUL__WD__NM__WD", "WV", "1", "WV"), {}},
        {"word by 2 in place", member_call("MUL__WD__NM__WD", "WV", "2", "WV"), {"Sl.w WV"}},
        {"word by 2 into W3",
         member_call("MUL__WD__NM__WD", "WV", "2", "WREG3"),
         {"Sl.w WV,WREG", "Mov.w W0,W3"}},
        {"word by 1024",
         member_call("MUL__WD__NM__WD", "WV", "1024", "WV"),
         {"Mov.w WV,W0", "Sl.w W0,#10,W0", "Mov.w W0,WV"}},
        {"W3 by 1024 into W6",
         member_call("MUL__WD__NM__WD", "WREG3", "1024", "WREG6"),
         {"Sl.w W3,#10,W6"}},
        {"word by 2048 through W2",
         member_call("MUL__WD__NM__WD", "WV", "2048", "WV"),
         {"Mov.w WV,W0", "Mov.w #2048,W2", "Mul.UU W0,W2,W0", "Mov.w W0,WV"}},
        {"W5 by 31 into W4",
         member_call("MUL__WD__NM__WD", "WREG5", "31", "WREG4"),
         {"Mul.UU W5,#31,W4"}},
        {"byte by 31 into W0", member_call("MUL__BT__NM__WR", "B1", "31"),
         joined({byte_b1_into_w0, {"Mul.UU W0,#31,W0"}})},
        {"byte by 32 into W0: the constant in W1", member_call("MUL__BT__NM__WR", "B1", "32"),
         joined({{"Mov.w #32,W1"}, byte_b1_into_w0, {"Mul.UU W0,W1,W0"}})},
        {"byte by 2 into a byte: a shift", member_call("MUL__BT__NM__BT", "B1", "2", "B2"),
         joined({byte_b1_into_w0, {"Sl.w W0,W0", "Mov.b WREG,B2"}})},
        {"byte by 2 into W2: the literal multiply",
         member_call("MUL__BT__NM__WD", "B1", "2", "WREG2"),
         joined({byte_b1_into_w0, {"Mul.UU W0,#2,W2"}})},
        {"byte by 40 into W3 through W0", member_call("MUL__BT__NM__WD", "B1", "40", "WREG3"),
         joined({byte_b1_into_w0, {"Mov.w #40,W2", "Mul.UU W0,W2,W0", "Mov.w W0,W3"}})},
        {"byte by 0 into a word", member_call("MUL__BT__NM__WD", "B1", "0", "WV"), {"Clr.w WV"}},
        {"byte by byte into a word",
         member_call("MUL__BT__BT__WD", "B1", "B2", "WV"),
         {"Mov.b B1,WREG", "Ze W0,W1", "Mov.b B2,WREG", "Ze W0,W0", "Mul WREG1", "Mov.w W2,WV"}},
        {"word by word in registers into W4",
         member_call("MUL__WD__WD__WD", "WREG5", "WREG6", "WREG4"),
         {"mul.UU W5,W6,W4"}},
        {"word by word in RAM",
         member_call("MUL__WD__WD__WD", "WV", "WV", "WV"),
         {"Mov.w WV,W0", "Mul.w WV", "Mov.w W2,WV"}},
        {"an even constant times a bit clears it",
         member_call("MUL__NM__BI__BI", "4", 0, "B1", 3, "B2", 0),
         {"Bclr.b B2,#0"}},
    });
}

// The shift by 2 carries the top two bits of W4 into the high word, and W2 may take the low result
// only after Ior has used those bits. For W5 = 1 and W4 = 0x8001, W2 is 2 and W5 shifted is 4,
// giving 6 over 0x0004, which is 0x18001 * 4. The pair 65535 and 65536 marks where the constant no
// longer fits one word and a single multiply gives way to the full sequence.
TEST(MultiplyTexts, TheDwordShapes) {
    emission_symbols();
    register_generator_members();
    check_emissions({
        {"dword by dword: the 32-bit product sequence",
         member_call("MUL__DW__DW__DW", "DV", "DV", "DV"),
         joined({{"Mov.w DV,W2", "Mov.w DVHH,W3", "Mov.w DV,W0", "Mov.w DVHH,W1"},
                 sequence,
                 {"Mov.w W0,DV", "Mov.w W1,DVHH"}})},
        {"4 times a dword in W5:W4 into RAM: a shift through W3:W2",
         member_call("MUL__NM__DW__DW", "4", "WREG4", "DV"),
         {"Lsr.w W4,#14,W2", "Sl.w W5,#2,W3", "Ior.w W3,W2,W3", "Sl.w W4,#2,W2", "Mov.w W2,DV",
          "Mov.w W3,DVHH"}},
        {"word by 65535 into a dword: 16 bits",
         member_call("MUL__NM__WD__DW", "65535", "WV", "DV"),
         {"Mov.w #65535,W2", "Mov.w WV,W0", "Mul.UU W0,W2,W0", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"word by 65536 into a dword: 32 bits", member_call("MUL__NM__WD__DW", "65536", "WV", "DV"),
         joined({{"Mov.w WV,W2", "Mov.w #0,W3", "Mov.w #0,W0", "Mov.w #1,W1"},
                 sequence,
                 {"Mov.w W0,DV", "Mov.w W1,DVHH"}})},
    });
}

// For 256 the low byte must reach WVH before WV is cleared: 0x1234 becomes 0x3400, whatever the
// sign. For two bytes into a dword, Mul.SU reads W1 as unsigned, so only the low word of its
// product can be kept: -1 times -1 gives 0xFFFF0001, and Asr by 15 replaces the wrong high word
// with 0, the sign of 0x0001. The 16 bits suffice, as the largest product, -128 times -128, is
// 16384.
TEST(MultiplyTexts, TheSignedShapes) {
    emission_symbols();
    register_generator_members();
    check_emissions({
        {"word by 256: two byte moves",
         member_call("SMUL__WD__NM__WD", "WV", "256", "WV"),
         {"Mov.b WV,WREG", "Mov.b WREG,WVH", "Clr.b WV"}},
        {"word by 3: no literal form",
         member_call("SMUL__WD__NM__WD", "WV", "3", "WV"),
         {"Mov.w WV,W0", "Mov.w #3,W2", "Mul.SU W0,W2,W0", "Mov.w W0,WV"}},
        {"byte by 40 into a byte",
         member_call("SMUL__BT__NM__BT", "B1", "40", "B2"),
         {"Mov.b B1,WREG", "Se W0,W0", "Mov.w #40,W2", "Mul.SU W0,W2,W0", "Mov.b WREG,B2"}},
        {"byte by 31 into a byte",
         member_call("SMUL__BT__NM__BT", "B1", "31", "B2"),
         {"Mov.b B1,WREG", "Se W0,W0", "Mul.SU W0,#31,W0", "Mov.b WREG,B2"}},
        {"two signed bytes into a dword: the sign of the 16-bit product",
         member_call("SMUL__BT__BT__DW", "B1", "B2", "DV"),
         {"Mov.b B1,WREG", "Se W0,W0", "Mov.w #B2,W1", "Mov.b [W1],W1", "Se W1,W1",
          "Mul.SU W0,W1,W0", "Asr.w W0,#15,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"word by word into a dword",
         member_call("SMUL__WD__WD__DW", "WV", "WV", "DV"),
         {"Mov.w WV,W1", "Mov.w WV,W0", "Mul.SS W1,W0,W0", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
    });
}

// A folded product is cut to the destination's width: 300 * 300 = 90000 leaves 90000 - 65536 =
// 24464, and 65536 * 65536 leaves 0, hence a plain clear. In the signed dword, -21 is 0xFFFFFFEB:
// 65515 in the low word and all ones in the high word, which Setm writes.
TEST(MultiplyTexts, TwoConstantsAreFolded) {
    emission_symbols();
    register_generator_members();
    check_emissions({
        {"65536 by 65536", member_call("MUL__NM__NM__WD", "65536", "65536", "WV"), {"Clr.w WV"}},
        {"300 by 300 into a word",
         member_call("MUL__NM__NM__WD", "300", "300", "WV"),
         {"Mov.w #24464,W0", "Mov.w W0,WV"}},
        {"3 by 5 into a bit: bit 0 of 15",
         member_call("MUL__NM__NM__BI", "3", 0, "5", 0, "B1", 2),
         {"Bset.b B1,#2"}},
        {"2 by 3 into a bit: bit 0 of 6",
         member_call("MUL__NM__NM__BI", "2", 0, "3", 0, "B1", 2),
         {"Bclr.b B1,#2"}},
        {"-3 by 7 into a signed dword",
         member_call("SMUL__NM__NM__DW", "-3", "7", "DV"),
         {"Mov.w #65515,W0", "Mov.w W0,DV", "Setm.w DVHH"}},
    });
}

} // namespace
