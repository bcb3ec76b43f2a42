// Compares (flags as the subtraction gives them, CPB's sticky Z), the compare-and-skip and
// bit-test-and-skip instructions with their cycles, and the bit operations on registers,
// memory and file registers.

#include "Sim_fixture.h"

#include <gtest/gtest.h>

namespace {

// Rows read: instruction, W1, W2, flags before, W3 after, flags after. W3 stays 0x5A5A because a
// compare writes only flags. C is the inverse of a borrow: 0 - 1 borrows and leaves just N, while
// 0x7FFF - 0xFFFF gives 0x8000 with OV and N but no C. CPB also subtracts NOT C, so 1 - 0 with C
// clear is 0, yet Z ends set only if it was set before.
TEST(SimCompare, FlagsAreThoseOfTheSubtraction) {
    check_cases({
        {"cp w1, w2", 1, 1, "", 0x5A5A, "C Z DC"},
        {"cp w1, w2", 0, 1, "", 0x5A5A, "N"},
        {"cp w1, w2", 0x8000, 1, "", 0x5A5A, "C OV"},
        {"cp w1, w2", 0x7FFF, 0xFFFF, "", 0x5A5A, "OV N DC"},
        {"cp.b w1, w2", 0x0080, 0x0001, "", 0x5A5A, "C OV"},
        {"cp.b w1, w2", 0x1200, 0x3400, "", 0x5A5A, "C Z DC"},
        {"cp w1, #5", 5, 0, "", 0x5A5A, "C Z DC"},
        {"cp w1, #31", 0, 0, "", 0x5A5A, "N"},
        {"cp0 w1", 0, 0, "", 0x5A5A, "C Z DC"},
        {"cp0 w1", 0x8000, 0, "Z OV", 0x5A5A, "C N DC"},
        {"cp0.b w1", 0x0100, 0, "", 0x5A5A, "C Z DC"},
        {"cpb w1, w2", 1, 0, "", 0x5A5A, "C DC"},
        {"cpb w1, w2", 1, 0, "Z", 0x5A5A, "C Z DC"},
        {"cpb w1, w2", 0, 0, "C Z", 0x5A5A, "C Z DC"},
        {"cpb w1, w2", 0, 0, "Z", 0x5A5A, "N"},
        {"cpb.b w1, w2", 0x0000, 0x00FF, "C", 0x5A5A, "-"},
        {"cpb w1, #1", 1, 0, "C Z", 0x5A5A, "C Z DC"},
    });
}

TEST(SimCompare, FileRegisterComparesTakeWreg) {
    // Address 0x0042 is SR, so each compare's flags must be copied out before the next compare
    // overwrites them. W0 doubles as WREG, the operand CP subtracts from the file register.
    Asm_program p({" mov #0x0900, w4", " mov #7, w5", " mov w5, [w4]", " mov #9, w0", " cp 0x0900",
                   " mov 0x0042, w6", " cp0 0x0900", " mov 0x0042, w7"});
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(flag_text(p.machine().w(6)), "N");    // 7 - 9
    EXPECT_EQ(flag_text(p.machine().w(7)), "C DC"); // 7 - 0
}

struct Skip_case {
    const char* instruction;
    std::uint16_t w1;
    // The BTSC and BTSS rows name their bit in the instruction, so W2 plays no part in them.
    std::uint16_t w2;
    bool skips;
};

// Greater and less are signed: 1 exceeds 0xFFFF, which is -1. The byte forms see only the low
// bytes, so 0x1205 equals 0x3405 and 0x80 (-128) lies below 0x7F.
TEST(SimCompare, CompareAndSkipSkipsOneOrTwoWords) {
    const Skip_case cases[] = {
        {"cpseq w1, w2", 5, 5, true},
        {"cpseq w1, w2", 5, 6, false},
        {"cpsne w1, w2", 5, 6, true},
        {"cpsne w1, w2", 5, 5, false},
        {"cpsgt w1, w2", 1, 0xFFFF, true},
        {"cpsgt w1, w2", 0xFFFF, 1, false},
        {"cpsgt w1, w2", 3, 3, false},
        {"cpslt w1, w2", 0x8000, 0x7FFF, true},
        {"cpslt w1, w2", 0x7FFF, 0x8000, false},
        {"cpseq.b w1, w2", 0x1205, 0x3405, true},
        {"cpsgt.b w1, w2", 0x0001, 0x00FF, true},
        {"cpslt.b w1, w2", 0x0080, 0x007F, true},
        {"btsc w1, #3", 0xFFF7, 0, true},
        {"btsc w1, #3", 0x0008, 0, false},
        {"btss w1, #15", 0x8000, 0, true},
        {"btss w1, #15", 0x7FFF, 0, false},
    };
    for (const Skip_case& c : cases) {
        // Over a one-word instruction: 2 cycles when it skips; then over GOTO: 3.
        Asm_program& one = program_for({std::string(" ") + c.instruction, " mov #1, w3"});
        // W3 is cleared first so that a skipped MOV leaves 0 and an executed one leaves 1.
        ASSERT_EQ(one.run({{1, c.w1}, {2, c.w2}, {3, 0}}).kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(one.machine().w(3), c.skips ? 0 : 1) << c.instruction << " " << c.w1;
        // Both paths cost the same: 2 for a skip, or 1 for the test plus 1 for the MOV.
        EXPECT_EQ(one.body_cycles(), 2u) << c.instruction;
        Asm_program& two = program_for({std::string(" ") + c.instruction, " goto away",
                                        " mov #2, w3", " bra done", "away: mov #3, w3"});
        ASSERT_EQ(two.run({{1, c.w1}, {2, c.w2}, {3, 0}}).kind, sim::Stop_kind::self_loop);
        // 2 means both words of the GOTO were passed over; 3 means it was taken to away.
        EXPECT_EQ(two.machine().w(3), c.skips ? 2 : 3) << c.instruction << " " << c.w1;
        // With a skip: 3 for the test, 1 for MOV, 2 for BRA. Without: 1 for the test, 2 for GOTO,
        // 1 for the MOV at away.
        EXPECT_EQ(two.body_cycles(), c.skips ? 3u + 1 + 2 : 1u + 2 + 1) << c.instruction;
    }
}

TEST(SimBits, SetClearToggleOnRegistersAndMemory) {
    check_cases({
        {"bset w3, #15", 0, 0, "", 0xDA5A, "-"},
        {"bclr w3, #1", 0, 0, "C", 0x5A58, "C"},
        {"btg w3, #0", 0, 0, "", 0x5A5B, "-"},
        {"bset.b w3, #7", 0, 0, "", 0x5ADA, "-"},
        {"bclr.b w3, #6", 0, 0, "", 0x5A1A, "-"},
    });
    // File registers: bits 8..15 of a word are bits 0..7 of the byte above.
    Asm_program p({" mov #0x0900, w4", " setm w5", " mov w5, [w4]", " bclr 0x0900, #9",
                   " bclr.b 0x0901, #7", " btg 0x0900, #0", " bset 0x0902, #15", " mov [w4++], w6",
                   " mov [w4], w7"});
    ASSERT_EQ(p.run({{5, 0}}).kind, sim::Stop_kind::self_loop);
    // 0xFFFF loses bit 9 (0xFDFF), then bit 15 through the upper byte (0x7DFF), and bit 0 toggles
    // to 0.
    EXPECT_EQ(p.machine().w(6), 0x7DFE);
    // Nothing writes 0x0902 before the BSET, so this also relies on that word starting as 0.
    EXPECT_EQ(p.machine().w(7), 0x8000);
}

// Z receives the complement of the tested bit, C the bit itself. File register 0x0002 is W1's own
// address, so those rows test the W1 value given.
TEST(SimBits, BitTestsIntoZOrC) {
    check_cases({
        {"btst w1, #3", 0x0008, 0, "Z", 0x5A5A, "-"},
        {"btst w1, #3", 0xFFF7, 0, "", 0x5A5A, "Z"},
        {"btst.c w1, #15", 0x8000, 0, "", 0x5A5A, "C"},
        {"btst.c w1, #15", 0x7FFF, 0, "C Z", 0x5A5A, "Z"},
        {"btst.z w1, w2", 0x0010, 4, "Z", 0x5A5A, "-"},
        {"btst.c w1, w2", 0x0010, 0x24, "", 0x5A5A, "C"}, // the bit number is Wb's low 4 bits
        {"btst 0x0002, #12", 0x1000, 0, "Z", 0x5A5A, "-"},
        {"btst 0x0002, #12", 0x0000, 0, "", 0x5A5A, "Z"},
    });
    // BTSTS tests, then sets.
    Asm_program p({" btsts.c w1, #4", " mov 0x0042, w5", " btsts.z w1, #4", " mov 0x0042, w6",
                   " btsts 0x0002, #9"});
    // W1 goes from 0 to 0x0010, stays there on the second BTSTS, and becomes 0x0210 through its
    // address 0x0002.
    ASSERT_EQ(p.run({{1, 0}}).kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(p.machine().w(1), 0x0210);
    EXPECT_EQ(p.machine().w(5) & 1, 0);            // C: bit 4 was clear
    EXPECT_EQ(p.machine().w(6) & 2, 0);            // Z: bit 4 was set by then
    EXPECT_TRUE(p.machine().flag(sim::sr_bit::z)); // bit 9 was clear
}

// 0x15 selects bit 5; with Z clear a 1 is written, turning 0x5A5A into 0x5A7A. The flags pass
// through unchanged.
TEST(SimBits, BitWriteTakesCOrTheComplementOfZ) {
    check_cases({
        {"bsw.c w3, w2", 0, 2, "C", 0x5A5E, "C"},
        {"bsw.c w3, w2", 0, 1, "", 0x5A58, "-"},
        {"bsw.z w3, w2", 0, 0, "Z", 0x5A5A, "Z"},   // bit 0 gets NOT Z = 0
        {"bsw.z w3, w2", 0, 0x10, "", 0x5A5B, "-"}, // the bit number is Wb's low 4 bits
        {"bsw.z w3, w2", 0, 0x15, "", 0x5A7A, "-"},
    });
}

// FF1L and FF1R count from 1, leaving 0 with C set for "no one found". FBCL gives minus the number
// of bits after the sign bit that repeat it: 0xF000 has three, hence -3 or 0xFFFD.
TEST(SimBits, FindFirstOneAndFirstBitChange) {
    check_cases({
        {"ff1l w1, w3", 0x8000, 0, "C", 1, "-"},
        {"ff1l w1, w3", 0x0001, 0, "", 16, "-"},
        {"ff1l w1, w3", 0x0000, 0, "", 0, "C"},
        {"ff1l w1, w3", 0x00F0, 0, "C", 9, "-"}, // bit 7: the ninth from the left
        {"ff1r w1, w3", 0x0001, 0, "C", 1, "-"},
        {"ff1r w1, w3", 0x8000, 0, "", 16, "-"},
        {"ff1r w1, w3", 0x0000, 0, "", 0, "C"},
        {"fbcl w1, w3", 0x4000, 0, "C", 0, "-"},
        {"fbcl w1, w3", 0x8000, 0, "", 0, "-"},
        {"fbcl w1, w3", 0x0001, 0, "", 0xFFF2, "-"}, // -14
        {"fbcl w1, w3", 0x0000, 0, "", 0xFFF1, "C"}, // -15: no change
        {"fbcl w1, w3", 0xFFFF, 0, "", 0xFFF1, "C"},
        {"fbcl w1, w3", 0xF000, 0, "", 0xFFFD, "-"}, // bit 11 is the first zero
    });
}

} // namespace
