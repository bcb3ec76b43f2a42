// The texts of the high-word and middle-word members where the text is the contract: the
// hardware multiply and the stores from its product, the folds, the middle word's bit forms,
// the loads that keep operands in the scratch registers; and the refused bit operands of
// the high word.

#include "compiler/arith/Integer_mulhigh.h"
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_fixture.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// B1, B2 bytes, WV and EDGE words, FAR word and FARB byte in far RAM, W registers.
const auto mul = [](const auto&... arguments) { return member_call(arguments...); };

class ProductPartTexts : public ::testing::Test {
  protected:
    // Runs before each test of the fixture, so every call finds its member registered and its
    // symbols declared.
    void SetUp() override {
        register_generator_members();
        emission_symbols();
    }
};

// Mul.uu W1,W0,W2 leaves the 32-bit product in W3:W2. The high word is W3 as it stands; the middle
// word has the high byte of W2 as its low byte and the low byte of W3 as its high byte. For 300 by
// 300 the product is 0x15F90: W3 is 1, W2 is 0x5F90, and the middle word is 0x015F, or 351. A bit
// destination is set first and cleared again unless bit 0 of W3 makes Btss skip the Bclr.
TEST_F(ProductPartTexts, TheMultiplyAndTheStoresFromItsProduct) {
    check_emissions({
        {"high word, word by word into a word",
         mul("MULHIGH__WD__WD__WD", "WV", "EDGE", "WV"),
         {"Mov.w WV,W1", "Mov.w EDGE,W0", "Mul.uu W1,W0,W2", "Mov.w W3,WV"}},
        {"middle word, word by word into a word: the two bytes around the product's halves",
         mul("MULMID__WD__WD__WD", "WV", "EDGE", "WV"),
         {"Mov.w WV,W1", "Mov.w EDGE,W0", "Mul.uu W1,W0,W2", "Mov.b WREG2H,WREG", "Mov.b WREG,WV",
          "Mov.b W3,W0", "Mov.b WREG,WVH"}},
        {"high word, byte by constant into W0",
         mul("MULHIGH__BT__NM__WR", "B1", "1000"),
         {"Mov.b B1,WREG", "Ze W0,W1", "Mov.w #1000,W0", "Mul.uu W1,W0,W2", "Mov.b WREG3,WREG"}},
        {"middle word, constant by byte into a byte",
         mul("MULMID__NM__BT__BT", "-1", "B1", "B2"),
         {"Mov.w #65535,W1", "Mov.b B1,WREG", "Ze W0,W0", "Mul.uu W1,W0,W2", "Mov.b WREG2H,WREG",
          "Mov.b WREG,B2"}},
        {"high word into a bit: bit 0 of W3",
         mul("MULHIGH__WD__BT__BI", "WV", 0, "B1", 0, "B2", 5),
         {"Mov.w WV,W1", "Mov.b B1,WREG", "Ze W0,W0", "Mul.uu W1,W0,W2", "Bset.b B2,#5",
          "Btss.b WREG3,#0", "Bclr.b B2,#5"}},
    });
}

// The order of the stores and the place of the product depend on the destination. Mul.uu W1,W0,W0
// puts the product in W1:W0, which leaves W2 and W3 alone; a byte stored in W2 then keeps that
// register's high byte, and a pointer in W3 still points to its target. Through [W5] the two
// halves are shifted and joined before one word store: with W3 = 1 and W2 = 0x5F90, 0x005F or
// 0x0100 gives 0x015F.
TEST_F(ProductPartTexts, StoresIntoTheScratchRegistersOrThroughAPointer) {
    check_emissions({
        // The high byte's way through W0 would overwrite the low byte already stored.
        {"middle word into W0: the high byte first",
         mul("MULMID__WD__WD__WD", "WREG4", "WREG5", "WREG0"),
         {"Mov.w W4,W1", "Mov.w W5,W0", "Mul.uu W1,W0,W2", "Mov.b W3,W0", "Mov.b WREG,WREG0H",
          "Mov.b WREG2H,WREG"}},
        // A destination in W2 or W3 takes the product from W1:W0: the product would overwrite
        // the rest of its register, or its pointer.
        {"middle word into W3",
         mul("MULMID__WD__WD__WD", "WREG4", "WREG5", "WREG3"),
         {"Mov.w W4,W1", "Mov.w W5,W0", "Mul.uu W1,W0,W0", "Mov.b WREG0H,WREG", "Mov.b W0,W3",
          "Mov.b W1,W0", "Mov.b WREG,WREG3H"}},
        {"high word into the byte of W2",
         mul("MULHIGH__BT__BT__BT", "WREG2", "B1", "WREG2"),
         {"Ze W2,W1", "Mov.b B1,WREG", "Ze W0,W0", "Mul.uu W1,W0,W0", "Mov.b W1,W2"}},
        {"high word through a pointer in W3",
         mul("MULHIGH__WD__WD__WD", "WV", "EDGE", "[W3]"),
         {"Mov.w WV,W1", "Mov.w EDGE,W0", "Mul.uu W1,W0,W0", "Mov.w W1,[W3]"}},
        {"middle word through a pointer: the word put together in W0",
         mul("MULMID__WD__WD__WD", "WV", "EDGE", "[W5]"),
         {"Mov.w WV,W1", "Mov.w EDGE,W0", "Mul.uu W1,W0,W2", "Lsr.w W2,#8,W0", "Sl.w W3,#8,W1",
          "Ior.w W0,W1,W0", "Mov.w W0,[W5]"}},
    });
}

// A product does not depend on the order of its factors, so an operand already in W0 or W1 can
// stay where it is if the other one goes to the free register. The limit is that a byte from RAM
// passes through W0, and a far word needs W0 for its address: a right operand in W0 must move to
// W1 before either load.
TEST_F(ProductPartTexts, LoadsThatKeepTheOperandsInW0AndW1) {
    check_emissions({
        {"right in W1: the factors exchanged, W1 kept",
         mul("MULHIGH__BT__WD__WD", "B1", "WREG1", "WV"),
         {"Mov.b B1,WREG", "Ze W0,W0", "Mul.uu W1,W0,W2", "Mov.w W3,WV"}},
        {"right in W0, the left byte through W0: the right one into W1 first",
         mul("MULMID__BT__WD__BT", "B1", "WREG0", "B2"),
         {"Mov.w W0,W1", "Mov.b B1,WREG", "Ze W0,W0", "Mul.uu W1,W0,W2", "Mov.b WREG2H,WREG",
          "Mov.b WREG,B2"}},
        {"left in W0, right in W1",
         mul("MULHIGH__WD__WD__WD", "WREG0", "WREG1", "WV"),
         {"Mul.uu W1,W0,W2", "Mov.w W3,WV"}},
        {"a far left word and the right one in W0",
         mul("MULHIGH__WD__WD__WR", "FAR", "WREG0"),
         {"Mov.w W0,W1", "Mov.w #FAR,W0", "Mov.w [W0],W0", "Mul.uu W1,W0,W2", "Mov.b WREG3,WREG"}},
    });
}

// The cases tell a fold with all 32 bits from one with 16. -1 is 0xFFFFFFFF, so its high word with
// 1 is 65535, where 16 bits would give 0; 70000 shifted right by 8 is 273, where its low 16 bits,
// 4464, would give 17. A byte destination takes the low byte of the result: 351 - 256 = 95.
TEST_F(ProductPartTexts, TwoConstantsAreFolded) {
    check_emissions({
        {"300 ** 300 is 1",
         mul("MULHIGH__NM__NM__WD", "300", "300", "WV"),
         {"Mov.w #1,W0", "Mov.w W0,WV"}},
        {"65535 ** 65535 is 65534",
         mul("MULHIGH__NM__NM__WD", "65535", "65535", "WREG4"),
         {"Mov.w #65534,W4"}},
        // Two constants multiply with all their 32 bits, as the expression compiler folds.
        {"-1 ** 1 is 65535", mul("MULHIGH__NM__NM__WD", "-1", "1", "WV"), {"Setm.w WV"}},
        {"70000 */ 1 is 273",
         mul("MULMID__NM__NM__WD", "70000", "1", "WV"),
         {"Mov.w #273,W0", "Mov.w W0,WV"}},
        {"300 */ 300 is 351",
         mul("MULMID__NM__NM__WD", "300", "300", "WV"),
         {"Mov.w #351,W0", "Mov.w W0,WV"}},
        {"300 */ 300 into a byte is 95",
         mul("MULMID__NM__NM__BT", "300", "300", "B1"),
         {"Mov.b #95,W0", "Mov.b WREG,B1"}},
        {"300 */ 300 into W0 is 95", mul("MULMID__NM__NM__WR", "300", "300"), {"Mov.b #95,W0"}},
        // A bit receives bit 0 of the value: the high word of 512 by 256 is 2.
        {"512 ** 256 into a bit clears it",
         mul("MULHIGH__NM__NM__BI", "512", 0, "256", 0, "B1", 2),
         {"Bclr.b B1,#2"}},
        {"768 ** 256 into a bit sets it",
         mul("MULHIGH__NM__NM__BI", "768", 0, "256", 0, "B1", 2),
         {"Bset.b B1,#2"}},
        {"300 */ 300 into a bit: 351 is odd",
         mul("MULMID__NM__NM__BI", "300", 0, "300", 0, "B1", 2),
         {"Bset.b B1,#2"}},
    });
}

// The product with a bit is the other factor or 0, so no multiply is needed: the middle word is
// that factor shifted right by 8, or 0. 4660 gives 18; Btss skips the load of 0 when the bit is
// set. For a bit destination just bit 0 of the shifted constant counts: 256 gives 1, so the bit is
// copied, and 255 gives 0, so it is cleared. The loads write one byte of W0, hence the Ze before a
// word store.
TEST_F(ProductPartTexts, TheMiddleWordOfABitFactor) {
    check_emissions({
        {"constant 4660 by a bit into W0: 18 or 0",
         mul("MULMID__NM__BI__WR", "4660", 0, "B1", 3),
         {"Mov.b #18,W0", "Btss.b B1,#3", "Mov.b #0,W0"}},
        {"a constant above 16 bits counts with its low 16: 70000 is 4464",
         mul("MULMID__NM__BI__WR", "70000", 0, "B1", 3),
         {"Mov.b #17,W0", "Btss.b B1,#3", "Mov.b #0,W0"}},
        {"bit by constant into a word",
         mul("MULMID__BI__NM__WD", "B1", 3, "4660", 0, "WV"),
         {"Mov.b #18,W0", "Btss.b B1,#3", "Mov.b #0,W0", "Ze W0,W0", "Mov.w W0,WV"}},
        {"256 into a bit: the bit copied",
         mul("MULMID__NM__BI__BI", "256", 0, "B1", 3, "B2", 4),
         {"Bset.b B2,#4", "Btss.b B1,#3", "Bclr.b B2,#4"}},
        {"255 into a bit: cleared",
         mul("MULMID__NM__BI__BI", "255", 0, "B1", 3, "B2", 4),
         {"Bclr.b B2,#4"}},
        {"bit by word into a word: the word's high byte or 0",
         mul("MULMID__BI__WD__WD", "B1", 3, "WV", 0, "EDGE"),
         {"Mov.b WVH,WREG", "Btss.b B1,#3", "Mov.b #0,W0", "Ze W0,W0", "Mov.w W0,EDGE"}},
        {"word through a pointer by a bit into a byte",
         mul("MULMID__WD__BI__BT", "[W3]", 0, "B1", 3, "B2"),
         {"Mov.w [W3],W0", "Lsr.w W0,#8,W0", "Btss.b B1,#3", "Mov.b #0,W0", "Mov.b WREG,B2"}},
        {"a byte by a bit is below 256",
         mul("MULMID__BT__BI__BT", "B1", 0, "B2", 3, "B1"),
         {"Clr.b B1"}},
        {"a bit by a bit into a word",
         mul("MULMID__BI__BI__WD", "B1", 0, "B2", 3, "WV"),
         {"Clr.w WV"}},
    });
}

// With the bit set, Btss skips the branch to 1, the value is loaded and Bra 2f passes the load of
// 0; with the bit clear, the code goes to 1 and loads 0. Both ways meet at 2, so the Ze and the
// store after it serve either value.
TEST_F(ProductPartTexts, AFarBitOrABitOfW0IsTestedBeforeW0IsLoaded) {
    // The far bit's test goes through W0, and a load into W0 overwrites a bit of W0: the loads
    // are branched around instead of skipped.
    check_emissions({
        {"constant by a far bit",
         mul("MULMID__NM__BI__WR", "4660", 0, "FAR", 3),
         {"Mov.w #FAR,W0", "Btss.w [W0],#3", "Bra 1f", "Mov.b #18,W0", "Bra 2f",
          "1:", "Mov.b #0,W0", "2:"}},
        {"word by a bit of W0",
         mul("MULMID__WD__BI__WD", "WV", 0, "WREG0", 3, "EDGE"),
         {"Btss.w W0,#3", "Bra 1f", "Mov.b WVH,WREG", "Bra 2f", "1:", "Mov.b #0,W0",
          "2:", "Ze W0,W0", "Mov.w W0,EDGE"}},
    });
}

// ---- The refused bit operands ----

const char* const refused_members[] = {
    "MULHIGH__BT__BI__WR", "MULHIGH__BT__BI__BT", "MULHIGH__BT__BI__BI", "MULHIGH__BT__BI__WD",
    "MULHIGH__NM__BI__WR", "MULHIGH__NM__BI__BT", "MULHIGH__NM__BI__BI", "MULHIGH__NM__BI__WD",
    "MULHIGH__BI__BT__WR", "MULHIGH__BI__BT__BT", "MULHIGH__BI__BT__BI", "MULHIGH__BI__BT__WD",
    "MULHIGH__BI__NM__WR", "MULHIGH__BI__NM__BT", "MULHIGH__BI__NM__BI", "MULHIGH__BI__NM__WD",
    "MULHIGH__BI__BI__WR", "MULHIGH__BI__BI__BT", "MULHIGH__BI__BI__BI", "MULHIGH__BI__BI__WD",
    "MULHIGH__BI__WD__WR", "MULHIGH__BI__WD__BT", "MULHIGH__BI__WD__BI", "MULHIGH__BI__WD__WD",
    "MULHIGH__WD__BI__WR", "MULHIGH__WD__BI__BT", "MULHIGH__WD__BI__BI", "MULHIGH__WD__BI__WD"};

// The list above holds seven operand pairs with a bit, each with four destinations: the 28 of the
// 64 high-word members that the simulator test leaves out.
TEST(ProductPartErrors, AHighWordWithABitIsRefusedInPassThreeAndWritesNothing) {
    register_generator_members();
    for (const char* name : refused_members) {
        emission_symbols();
        passes_running = true;
        // Emptied for each member but kept through its four passes, so a message repeated in pass
        // 4 would raise the count to 2.
        message_list.clear();
        // A WR member returns its result in W0 and is called with an empty destination.
        const bool wr = std::string(name).ends_with("__WR");
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            asm_lines.clear();
            // member_call only builds the call; the last pair of parentheses runs it. The operands
            // are the same for every member, whatever kinds its name gives.
            member_call(name, "WV", 1, "B1", 2, wr ? "" : "WV", 3)();
            // The lines are cleared before each pass, so this holds for every pass by itself, also
            // for those that report nothing.
            EXPECT_TRUE(asm_lines.empty()) << name << " in pass " << pass;
            EXPECT_EQ(message_list.size(), pass < 3 ? 0u : 1u) << name << " in pass " << pass;
        }
        // Asserted because the next check reads the first message.
        ASSERT_EQ(message_list.size(), 1u) << name;
        EXPECT_NE(message_list[0].find("*** Unsupported Multiply High operation"),
                  std::string::npos)
            << message_list[0];
    }
    passes_running = false;
}

class ProductPartProgram : public Compile_fixture, public ::testing::Test {};

TEST_F(ProductPartProgram, AHighWordWithABitReportsItsLineOnce) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    EXPECT_FALSE(compile({"    Dim Nw As Word", "    Dim Nt As Bit", "    Nw = Nw */ Nt",
                          "    Nw = Nt ** Nw", "    Stop"}));
    const std::vector<std::string> report = report_lines();
    // Asserted before the lines are read by index; on failure the whole report is printed.
    ASSERT_EQ(report.size(), 2u) << ::testing::PrintToString(report);
    EXPECT_EQ(report[0], "ERROR");
    EXPECT_NE(report[1].find("Error at Line [4]"), std::string::npos) << report[1];
    EXPECT_NE(report[1].find("*** Unsupported Multiply High operation"), std::string::npos)
        << report[1];
}

} // namespace
