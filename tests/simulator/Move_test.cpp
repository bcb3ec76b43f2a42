// Moves in every addressing mode, the W registers seen as memory, the flag-setting MOV f
// forms, double-word moves, the byte and sign/zero-extension helpers, and program memory read
// through table reads and the PSV window.

#include "Sim_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs short assembler programs on the simulated machine and compares registers, memory and cycle
// counts with values worked out by hand. A test hands its lines to Asm_program, may preset W
// registers through run(), and requires the run to end in the self loop before it reads the
// machine. The checks see the final state, so a passing value such as the status register has to
// be copied to a spare register by the program itself. Nonzero presets in a destination show which
// of its bytes an instruction leaves alone.
TEST(SimMove, AddressingModesStepByTheOperandSize) {
    // W1 goes from 0x0900 to 0x0902 after the word store and to 0x0903 after the byte store. W5
    // must read 0x0902 before the later [++w4] store overwrites it, so the order of these lines
    // matters.
    Asm_program p({" mov #0x0900, w1", " mov #0x1234, w2", " mov w2, [w1++]", " mov.b w2, [w1++]",
                   " mov.b w2, [w1]", " mov.b [--w1], w3", " mov #0x0900, w4", " mov [w4+2], w5",
                   " mov w2, [w4-2]", " mov #4, w6", " mov [w4+w6], w7", " mov w2, [++w4]",
                   " mov [w4--], w8", " mov.b [w4+1], w9"});
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(1), 0x0902); // +2, +1, then -1
    EXPECT_EQ(m.w(3), 0x0034);
    EXPECT_EQ(m.w(5), 0x3434); // the two byte stores
    EXPECT_EQ(m.peek_word(0x08FE), 0x1234);
    EXPECT_EQ(m.w(7), 0x0000);
    EXPECT_EQ(m.peek_word(0x0902), 0x1234);
    EXPECT_EQ(m.w(8), 0x1234);
    EXPECT_EQ(m.w(4), 0x0900);
    // The low byte comes first in memory, so 0x0901 holds the upper half of the 0x1234 at 0x0900.
    EXPECT_EQ(m.w(9), 0x0012);
}

TEST(SimMove, RegisterOffsetFormsAddTheSharedWb) {
    Asm_program p({" mov #0x0900, w1", " mov #0x0A00, w3", " mov #6, w2", " mov #0x1357, w4",
                   " mov w4, [w1+w2]", " mov [w1+w2], [w3+w2]", " push [w3+w2]", " pop [w1+w2]",
                   " mov.b [w3+w2], w5"});
    // The preset upper byte shows that the byte load replaces the lower half alone: 0xFF00 becomes
    // 0xFF57.
    ASSERT_EQ(p.run({{5, 0xFF00}}).kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.peek_word(0x0906), 0x1357);
    EXPECT_EQ(m.peek_word(0x0A06), 0x1357);
    EXPECT_EQ(m.peek_word(0x0800), 0x1357); // pushed, then popped back
    EXPECT_EQ(m.w(15), 0x0800);
    EXPECT_EQ(m.w(5), 0xFF57);
    EXPECT_EQ(m.w(1), 0x0900); // no register is modified
    EXPECT_EQ(m.w(2), 6);
}

TEST(SimMove, TheWRegistersAreMemoryAtZeroToThirtyOne) {
    // Wn lies at address 2n: 0x0004 is W2, 0x000A is W5, 0x000C is W6, and the odd address 0x0011
    // is the upper byte of W8.
    Asm_program p({" mov #0x1111, w0", " mov w0, 0x0004", " mov 0x000A, w6", " mov #0x000C, w1",
                   " mov #0xBEEF, w7", " mov w7, [w1]", " mov.b #0x42, w0", " mov.b wreg, 0x0011",
                   " clr 0x001C"});
    ASSERT_EQ(p.run({{5, 0x5555}, {8, 0x0800}, {14, 0xFFFF}}).kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(2), 0x1111);
    EXPECT_EQ(m.w(6), 0xBEEF); // written through [W1] after the read of W5
    EXPECT_EQ(m.w(8), 0x4200);
    EXPECT_EQ(m.w(14), 0x0000);
}

TEST(SimMove, FileMovesToThemselvesOrWregSetNAndZ) {
    // SR is read at 0x0042 after each move under test, because the next flag-setting move would
    // replace its N and Z.
    Asm_program p({" mov #0x0900, w1", " mov #0x8000, w2", " mov w2, [w1]", " mov 0x0900",
                   " mov 0x0042, w3", " mov.b 0x0900, wreg", " mov 0x0042, w4", " mov 0x0900, w5",
                   " mov 0x0042, w6"});
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(flag_text(m.w(3)), "N");
    EXPECT_EQ(m.w(0) & 0xFF, 0);
    EXPECT_EQ(flag_text(m.w(4)), "Z");
    // 0x8000 would have set N, which is what makes the unchanged Z in W6 below meaningful.
    EXPECT_EQ(m.w(5), 0x8000);
    EXPECT_EQ(flag_text(m.w(6)), "Z"); // MOV f,Wn leaves the flags
}

TEST(SimMove, DoubleMovesTakeRegisterPairsAndStepByFour) {
    // A pair is stored with the lower register at the lower address, and W1 goes to 0x0904 and
    // back to 0x0900.
    Asm_program p({" mov #0x0900, w1", " mov.d w2, [w1++]", " mov.d w2, w6", " mov.d [--w1], w8",
                   " mov #0x0900, w10", " mov.d [w10], w12"});
    ASSERT_EQ(p.run({{2, 0x1111}, {3, 0x2222}}).kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.peek_word(0x0900), 0x1111);
    EXPECT_EQ(m.peek_word(0x0902), 0x2222);
    EXPECT_EQ(m.w(1), 0x0900);
    EXPECT_EQ(m.w(6), 0x1111);
    EXPECT_EQ(m.w(7), 0x2222);
    EXPECT_EQ(m.w(8), 0x1111);
    EXPECT_EQ(m.w(9), 0x2222);
    EXPECT_EQ(m.w(13), 0x2222);
    EXPECT_EQ(p.body_cycles(), 1u + 2 + 2 + 2 + 1 + 2);
}

TEST(SimMove, SwapExchangeAndExtensions) {
    // The extensions look at the low byte alone, and C comes out as the complement of N: 0x80
    // extends to 0xFF80 with N, 0x7F to 0x007F with C.
    check_cases({
        {"se w1, w3", 0x1280, 0, "", 0xFF80, "N"},
        {"se w1, w3", 0x127F, 0, "N Z", 0x007F, "C"},
        {"se w1, w3", 0xFF00, 0, "C", 0x0000, "C Z"},
        {"ze w1, w3", 0x12FF, 0, "N", 0x00FF, "C"},
        {"ze w1, w3", 0xFF00, 0, "", 0x0000, "C Z"},
    });
    Asm_program p({" swap w1", " swap.b w2", " exch w4, w5"});
    ASSERT_EQ(p.run({{1, 0x1234}, {2, 0x1234}, {4, 4}, {5, 5}}).kind, sim::Stop_kind::self_loop);
    // The word form exchanges the two bytes, the byte form the two nibbles of the low byte.
    EXPECT_EQ(p.machine().w(1), 0x3412);
    EXPECT_EQ(p.machine().w(2), 0x1243);
    EXPECT_EQ(p.machine().w(4), 5);
    EXPECT_EQ(p.machine().w(5), 4);
}

TEST(SimMove, DecimalAdjustAfterBcdAddition) {
    struct Case {
        std::uint16_t a, b, sum;
        bool carry;
    };
    // The binary sum is corrected digit by digit: 0x19 + 0x28 gives 0x41 with a digit carry, and
    // adding 6 makes 0x47. 0x58 + 0x69 gives 0xC1, and adding 0x66 makes 0x127, so 0x27 with
    // carry.
    const Case cases[] = {{0x19, 0x28, 0x47, false},
                          {0x99, 0x01, 0x00, true},
                          {0x45, 0x45, 0x90, false},
                          {0x58, 0x69, 0x27, true},
                          {0x00, 0x00, 0x00, false}};
    Asm_program& p = program_for({" add.b w1, w2, w3", " daw.b w3"});
    for (const Case& c : cases) {
        ASSERT_EQ(p.run({{1, c.a}, {2, c.b}, {3, 0x7700}}).kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(p.machine().w(3), 0x7700 | c.sum) << std::hex << c.a << " + " << c.b;
        EXPECT_EQ(p.machine().flag(sim::sr_bit::c), c.carry) << std::hex << c.a << " + " << c.b;
    }
}

TEST(SimMove, TableReadsGiveTheLowWordAndTheUpperByte) {
    Asm_program p({" mov #tblpage(table), w0", " mov w0, 0x0032", " mov #tbloffset(table), w1",
                   " tblrdl [w1], w2", " tblrdh [w1], w3", " tblrdl.b [w1++], w4",
                   " tblrdl.b [w1++], w5", " tblrdh.b [--w1], w6", " tblrdh.b [--w1], w7",
                   " tblrdl [++w1], w8"},
                  {"table: .pword 0x123456, 0xABCDEF"});
    // With all bits preset in W6 and W7, a byte read shows as a changed low byte under an
    // untouched 0xFF.
    ASSERT_EQ(p.run({{6, 0xFFFF}, {7, 0xFFFF}}).kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(2), 0x3456);
    EXPECT_EQ(m.w(3), 0x0012);
    EXPECT_EQ(m.w(4), 0x0056);
    EXPECT_EQ(m.w(5), 0x0034);
    EXPECT_EQ(m.w(6), 0xFF00); // odd address: the phantom byte, always 0
    EXPECT_EQ(m.w(7), 0xFF12);
    EXPECT_EQ(m.w(8), 0xCDEF); // the next program word
    // Three single-cycle moves, then seven table reads of two cycles each.
    EXPECT_EQ(p.body_cycles(), 1u + 1 + 1 + 7 * 2);
}

TEST(SimMove, ThePsvWindowReadsProgramMemoryOnlyWhileEnabled) {
    // Bit 2 of 0x0044 switches the window, so the same [w1] is read before, during and after it is
    // on.
    const Lines body = {" mov #psvpage(text), w0",   " mov w0, 0x0034",
                        " mov #psvoffset(text), w1", " mov [w1], w2",
                        " bset 0x0044, #2",          " mov [w1], w3",
                        " mov.b [w1+3], w4",         " mov [w1+4], w5",
                        " bclr 0x0044, #2",          " mov [w1], w6"};
    Asm_program p(body, {" .section .konst, psv", "text: .ascii \"Hello!\""});
    // W6 starts at 0xFFFF so that its final 0 proves the load ran and read nothing through the
    // closed window.
    ASSERT_EQ(p.run({{6, 0xFFFF}}).kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(2), 0x0000);
    // Two characters share a word, the first in the low byte: 'H' and 'e' give 0x6548.
    EXPECT_EQ(m.w(3), 'H' | 'e' << 8);
    EXPECT_EQ(m.w(4), 'l');
    EXPECT_EQ(m.w(5), 'o' | '!' << 8);
    EXPECT_EQ(m.w(6), 0x0000);
}

} // namespace
