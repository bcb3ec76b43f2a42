// The shift members' texts where the text is the contract: the one-instruction forms in
// place, the register forms, the moves that stand for shifts by 8, 16 and 24, the zero past
// the width, the folds, the counted loop; and the refusals in a program.

#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_fixture.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each row holds a label, a call to one member and the instruction lines that call has to write.
// After the member's name come the left operand, the count and the destination; the BI forms put a
// bit position after each of these, so "B1", 3 is bit 3 of B1. A WR member is given no destination
// and leaves its result in W0. The count picks the form: 1 works in place, 8, 16 and 24 become
// moves, and a count past the width clears.
TEST(ShiftTexts, TheLeftShifts) {
    emission_symbols();
    // The rows name members and variables by text alone, so both kinds of name are set up before
    // the table is used.
    register_generator_members();
    // Two words are shifted as a pair in two ways. By 1, the low words are added first, because
    // Addc needs the carry of that Add. By 5, the high word is shifted left 5 and joined with the
    // low word shifted right 16 - 5 = 11; the low word itself is shifted last, as its old top five
    // bits are still needed. Folded constants take the count modulo 32: 33 acts as 1, so 1 << 33
    // gives 2. The counted loop tests before it shifts: a count of 0 drops to -1 and leaves at
    // once, a count of 3 shifts three times.
    check_emissions({
        {"byte by 1 in place", member_call("SHL__BT__NM__BT", "B1", "1", "B1"), {"Sl.b B1"}},
        {"word by 1 in place", member_call("SHL__WD__NM__WD", "WV", "1", "WV"), {"Sl.w WV"}},
        {"byte by 8 into a word: the byte into the high byte",
         member_call("SHL__BT__NM__WD", "B1", "8", "WV"),
         {"Mov.b B1,WREG", "Mov.b WREG,WVH", "Clr.b WV"}},
        {"word in W2 by 4 into W4",
         member_call("SHL__WD__NM__WD", "WREG2", "4", "WREG4"),
         {"Sl.w W2,#4,W4"}},
        {"word by 16: 0 with no shift",
         member_call("SHL__WD__NM__WD", "WV", "16", "WV"),
         {"Clr.w WV"}},
        {"byte by 0 into W0: the byte",
         member_call("SHL__BT__NM__WR", "B1", "0"),
         {"Mov.b B1,WREG", "Ze W0,W0"}},
        {"a dword pair by 1: added to itself",
         member_call("SHL__DW__NM__DW", "WREG6", "1", "WREG4"),
         {"Add.w W6,W6,W4", "Addc.w W7,W7,W5"}},
        {"a dword by 24 in place: byte 0 read before the low word is cleared",
         member_call("SHL__DW__NM__DW", "DV", "24", "DV"),
         {"Mov.b DV,WREG", "Mov.b WREG,DVHHH", "Clr.b DVHH", "Clr.w DV"}},
        {"a dword by 16 in place",
         member_call("SHL__DW__NM__DW", "DV", "16", "DV"),
         {"Mov.w DV,W0", "Mov.w W0,DVHH", "Clr.w DV"}},
        {"a word by 5 into a dword: the split shift",
         member_call("SHL__WD__NM__DW", "WV", "5", "DV"),
         {"Mov.w WV,W0", "Clr.w W1", "Sl.w W1,#5,W2", "Lsr.w W0,#11,W1", "Ior.w W2,W1,W1",
          "Sl.w W0,#5,W0", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"byte by byte into a word: value in W1, count in W0",
         member_call("SHL__BT__BT__WD", "B1", "B2", "WV"),
         {"Mov.w #B1,W1", "Mov.b [W1],W1", "Ze W1,W1", "Mov.b B2,WREG", "Ze W0,W0", "Sl.w W1,W0,W0",
          "Mov.w W0,WV"}},
        {"a pointer destination: the shift into W0, then the store",
         member_call("SHL__WD__NM__WD", "WV", "3", "[W8]"),
         {"Mov.w WV,W0", "Sl.w W0,#3,W0", "Mov.w W0,[W8]"}},
        {"byte by byte into a dword: the counted loop",
         member_call("SHL__BT__BT__DW", "B1", "B2", "DV"),
         {"Mov.w #B2,W2", "Mov.b [W2],W2", "Ze W2,W2", "Mov.b B1,WREG", "Ze W0,W0", "Clr.w W1",
          "1:", "Dec.w W2,W2", "Bra N,2f", "Add.w W0,W0,W0", "Addc.w W1,W1,W1", "Bra 1b",
          "2:", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"1 << 33 folds to 2",
         member_call("SHL__NM__NM__WD", "1", "33", "WV"),
         {"Mov.w #2,W0", "Mov.w W0,WV"}},
        {"1 << 1 into a bit clears it: its bit 0",
         member_call("SHL__NM__NM__BI", "1", 0, "1", 0, "B1", 3),
         {"Bclr.b B1,#3"}},
        {"a variable count into a bit: the shift, then bit 0",
         member_call("SHL__BT__BT__BI", "B1", 0, "B2", 0, "WV", 4),
         {"Mov.w #B1,W1", "Mov.b [W1],W1", "Ze W1,W1", "Mov.b B2,WREG", "Ze W0,W0", "Sl.w W1,W0,W0",
          "Bset.b WV,#4", "Btss.w W0,#0", "Bclr.b WV,#4"}},
        {"the signed namesake writes the same",
         member_call("SSHL__WD__NM__WD", "WREG2", "4", "WREG4"),
         {"Sl.w W2,#4,W4"}},
    });
}

// The right shifts mirror the left ones with the word order reversed: the high word goes first and
// its lowest bit reaches the low word through the carry, which Rrc takes in at the top. The signed
// members differ only where the sign matters, with Asr in place of Lsr on the word that holds it.
TEST(ShiftTexts, TheRightShifts) {
    // The set-up is repeated here so that this test also passes when it is run alone or ahead of
    // the left shifts.
    emission_symbols();
    register_generator_members();
    // From 16 up, a dword's result comes from its high word alone: 20 is a shift of that word by
    // 20 - 16 = 4, and 31 one by 15. In the signed dword form W1 is read into W0 before it is
    // overwritten, and Asr by 15 then spreads W0's sign, giving 0 or 0xFFFF for the upper half. A
    // byte's constant count is cut to its low byte, so 200 clears but 256 acts as 0 and only
    // moves. Folded constants again take the count modulo 32, so 32 leaves 200 unchanged.
    check_emissions({
        {"byte by 1 in place", member_call("SHR__BT__NM__BT", "B1", "1", "B1"), {"Lsr.b B1"}},
        {"signed byte by 1 in place",
         member_call("SSHR__BT__NM__BT", "B1", "1", "B1"),
         {"Asr.b B1"}},
        {"byte by 3 into another byte",
         member_call("SHR__BT__NM__BT", "B1", "3", "B2"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#3,W0", "Mov.b WREG,B2"}},
        {"byte by 2 into another byte: copied, shifted twice there",
         member_call("SHR__BT__NM__BT", "B1", "2", "B2"),
         {"Mov.b B1,WREG", "Mov.b WREG,B2", "Lsr.b B2", "Lsr.b B2"}},
        {"word by 1 into another word: copied, shifted there",
         member_call("SHR__WD__NM__WD", "WV", "1", "EDGE"),
         {"Mov.w WV,W0", "Mov.w W0,EDGE", "Lsr.w EDGE"}},
        {"dword by 31 into a word: the high word alone",
         member_call("SHR__DW__NM__WD", "DV", "31", "WV"),
         {"Mov.w DVHH,W0", "Lsr.w W0,#15,W0", "Mov.w W0,WV"}},
        {"signed dword by 20 into a word: the high word arithmetically",
         member_call("SSHR__DW__NM__WD", "DV", "20", "WV"),
         {"Mov.w DVHH,W0", "Asr.w W0,#4,W0", "Mov.w W0,WV"}},
        {"byte by 200: cleared", member_call("SHR__BT__NM__BT", "B1", "200", "B2"), {"Clr.b B2"}},
        {"byte by 256: its low byte 0, a move",
         member_call("SHR__BT__NM__BT", "B1", "256", "B2"),
         {"Mov.b B1,WREG", "Mov.b WREG,B2"}},
        {"word in W2 by 4 into W4",
         member_call("SHR__WD__NM__WD", "WREG2", "4", "WREG4"),
         {"Lsr.w W2,#4,W4"}},
        {"word by 16: cleared", member_call("SHR__WD__NM__WD", "WV", "16", "WV"), {"Clr.w WV"}},
        {"word by 20 into W0: 0, no literal past 15",
         member_call("SHR__WD__NM__WR", "WV", "20"),
         {"Clr.b WREG0"}},
        {"byte by 9 into a bit: cleared, no bit of the next byte read",
         member_call("SHR__BT__NM__BI", "B1", 0, "9", 0, "B2", 1),
         {"Bclr.b B2,#1"}},
        {"word by 3 into a bit: bit 3 copied",
         member_call("SHR__WD__NM__BI", "WV", 0, "3", 0, "B2", 1),
         {"Bset.b B2,#1", "Btss.b WV,#3", "Bclr.b B2,#1"}},
        {"a word by a word variable: count in W0",
         member_call("SHR__WD__WD__WD", "WREG2", "WV", "WV"),
         {"Mov.w WV,W0", "Lsr.w W2,W0,W0", "Mov.w W0,WV"}},
        {"dword by 8 into a byte: its second byte",
         member_call("SHR__DW__NM__BT", "DV", "8", "B1"),
         {"Mov.b DVH,WREG", "Mov.b WREG,B1"}},
        {"dword by 24 into a word: the fourth byte, the high byte 0",
         member_call("SHR__DW__NM__WD", "DV", "24", "WV"),
         {"Mov.b DVHHH,WREG", "Mov.b WREG,WV", "Clr.b WVH"}},
        {"a dword pair by 1: the high word, then the low word through the carry",
         member_call("SSHR__DW__NM__DW", "WREG6", "1", "WREG4"),
         {"Asr.w W7,W5", "Rrc.w W6,W4"}},
        {"dword by 32: cleared",
         member_call("SHR__DW__NM__DW", "DV", "32", "DV"),
         {"Clr.w DV", "Clr.w DVHH"}},
        {"signed dword by 5: the split shift, the high word arithmetically",
         member_call("SSHR__DW__NM__DW", "DV", "5", "DV"),
         {"Mov.w DV,W0", "Mov.w DVHH,W1", "Sl.w W1,#11,W2", "Lsr.w W0,#5,W0", "Ior.w W2,W0,W0",
          "Asr.w W1,#5,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"signed dword by 20 into a dword",
         member_call("SSHR__DW__NM__DW", "DV", "20", "DV"),
         {"Mov.w DV,W0", "Mov.w DVHH,W1", "Asr.w W1,#4,W0", "Asr.w W0,#15,W1", "Mov.w W0,DV",
          "Mov.w W1,DVHH"}},
        {"signed word by 16: the sign in every place",
         member_call("SSHR__WD__NM__WD", "WV", "16", "WV"),
         {"Mov.w WV,W0", "Asr.w W0,#15,W0", "Mov.w W0,WV"}},
        {"signed word by a byte into a dword: the 16-bit shift, its sign above",
         member_call("SSHR__WD__BT__DW", "WV", "B1", "DV"),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Ze W0,W0", "Asr.w W1,W0,W0", "Asr.w W0,#15,W1",
          "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"dword by a byte: the loop",
         member_call("SHR__DW__BT__DW", "DV", "B1", "DV"),
         {"Mov.w #B1,W2", "Mov.b [W2],W2", "Ze W2,W2", "Mov.w DV,W0", "Mov.w DVHH,W1",
          "1:", "Dec.w W2,W2", "Bra N,2f", "Lsr.w W1,W1", "Rrc.w W0,W0", "Bra 1b",
          "2:", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"200 >> 3 folds to 25",
         member_call("SHR__NM__NM__WD", "200", "3", "WV"),
         {"Mov.w #25,W0", "Mov.w W0,WV"}},
        {"a count of 32 leaves the constant",
         member_call("SHR__NM__NM__WD", "200", "32", "WV"),
         {"Mov.w #200,W0", "Mov.w W0,WV"}},
        {"0 by a byte: 0 without the count",
         member_call("SHR__NM__BT__WD", "0", "B1", "WV"),
         {"Clr.w WV"}},
    });
}

// TEST_F needs a class derived from ::testing::Test, so the compile helpers are joined with it
// here.
class ShiftRefusals : public Compile_fixture, public ::testing::Test {};

// Each refusal is reported once, at its own line, with its own text.
TEST_F(ShiftRefusals, BitOperandsAreRefusedOnceAtTheirLines) {
    prepare_installed("24FJ64GA002");
    EXPECT_FALSE(compile({"    Dim Nb As Byte", "    Dim Nt As Bit", "    Nb = Nt << Nb",
                          "    Nb = Nb >> Nt", "    Stop"}));
    const std::string report = report_bytes();
    for (const auto& [message, line] :
         {std::pair{"Unsupported Shift Left operation", "Line [3]"},
          std::pair{"Unsupported Shift Right operation", "Line [4]"}}) {
        const std::size_t first = report.find(message);
        // This has to stop the test: with npos, first + 1 would wrap to 0 and the checks below
        // would search from the wrong place.
        ASSERT_NE(first, std::string::npos) << report;
        // Starting one character further on skips the match already found, so any hit is a second
        // report.
        EXPECT_EQ(report.find(message, first + 1), std::string::npos) << report;
        // The line tag comes ahead of its message in the report, so the search runs backwards from
        // the message.
        EXPECT_NE(report.rfind(line, first), std::string::npos) << report;
    }
}

} // namespace
