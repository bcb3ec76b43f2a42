// Addition, subtraction and the logical operations: results and every flag over the edge
// values, carries in and out, Z sticky for the with-carry forms, byte and word sizes.

#include "Sim_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each row gives the instruction, its two source values, the flags going in, the result in w3 and
// the flags coming out. DC is the carry out of bit 7 for words but bit 3 for bytes: 0x000F + 1
// leaves it clear as a word and sets it as a byte. Byte forms ignore the high bytes of the
// sources, so 0x017F + 0x0201 adds 0x7F and 0x01; the 0x5A in those results is the destination's
// own high byte, which must survive.
TEST(SimAlu, AddWordAndByte) {
    check_cases({
        {"add w1, w2, w3", 0, 0, "", 0, "Z"},
        {"add w1, w2, w3", 1, 1, "C Z", 2, "-"},
        {"add w1, w2, w3", 0x7FFF, 1, "", 0x8000, "OV N DC"},
        {"add w1, w2, w3", 0x8000, 0x8000, "", 0, "C Z OV"},
        {"add w1, w2, w3", 0xFFFF, 1, "", 0, "C Z DC"},
        {"add w1, w2, w3", 0x00F0, 0x0010, "", 0x0100, "DC"},
        {"add w1, w2, w3", 0x000F, 0x0001, "", 0x0010, "-"},
        {"add.b w1, w2, w3", 0x017F, 0x0201, "", 0x5A80, "OV N DC"},
        {"add.b w1, w2, w3", 0x00FF, 0x0001, "", 0x5A00, "C Z DC"},
        {"add.b w1, w2, w3", 0x000F, 0x0001, "", 0x5A10, "DC"},
        {"add.b w1, w2, w3", 0x0080, 0x0080, "", 0x5A00, "C Z OV"},
        {"add w1, #31, w3", 0xFFE1, 0, "", 0, "C Z DC"},
    });
}

// A zero result leaves Z as it was and a nonzero one clears it, so 0 + 0 gives "Z" or "-"
// depending only on the Z going in.
TEST(SimAlu, AddWithCarryKeepsZeroOnlyWhenItWasSet) {
    check_cases({
        {"addc w1, w2, w3", 0, 0, "C", 1, "-"},
        {"addc w1, w2, w3", 0, 0, "Z", 0, "Z"},
        {"addc w1, w2, w3", 0, 0, "", 0, "-"},
        {"addc w1, w2, w3", 0xFFFF, 0, "C Z", 0, "C Z DC"},
        {"addc w1, w2, w3", 0xFFFF, 0, "C", 0, "C DC"},
        {"addc w1, w2, w3", 0x7FFF, 0, "C", 0x8000, "OV N DC"},
        {"addc.b w1, w2, w3", 0x00FF, 0, "C Z", 0x5A00, "C Z DC"},
    });
}

// C and DC are set when no borrow occurs. 0x0100 - 1 borrows into bit 8 but not beyond bit 15,
// hence C without DC. SUBR takes the first operand from the second: 1 and 3 give 2.
TEST(SimAlu, SubtractCarryIsNotBorrow) {
    check_cases({
        {"sub w1, w2, w3", 0, 0, "", 0, "C Z DC"},
        {"sub w1, w2, w3", 0, 1, "", 0xFFFF, "N"},
        {"sub w1, w2, w3", 1, 1, "", 0, "C Z DC"},
        {"sub w1, w2, w3", 0x8000, 1, "", 0x7FFF, "C OV"},
        {"sub w1, w2, w3", 0x7FFF, 0xFFFF, "", 0x8000, "OV N DC"},
        {"sub w1, w2, w3", 0x0100, 0x0001, "", 0x00FF, "C"},
        {"sub w1, w2, w3", 0x0010, 0x0001, "", 0x000F, "C DC"},
        {"sub.b w1, w2, w3", 0x0080, 0x0001, "", 0x5A7F, "C OV"},
        {"sub.b w1, w2, w3", 0x0000, 0x0001, "", 0x5AFF, "N"},
        {"sub.b w1, w2, w3", 0x0010, 0x0001, "", 0x5A0F, "C"},
        {"subr w1, w2, w3", 1, 3, "", 2, "C DC"},
        {"subr w1, #0, w3", 1, 0, "", 0xFFFF, "N"},
        {"sub w1, #1, w3", 0, 0, "", 0xFFFF, "N"},
    });
}

// A clear C going in subtracts one more: 1 - 0 with C clear is 0, with C set it would be 1.
TEST(SimAlu, SubtractWithBorrowKeepsZeroOnlyWhenItWasSet) {
    check_cases({
        {"subb w1, w2, w3", 1, 0, "", 0, "C DC"},
        {"subb w1, w2, w3", 1, 0, "Z", 0, "C Z DC"},
        {"subb w1, w2, w3", 1, 1, "C Z", 0, "C Z DC"},
        {"subb w1, w2, w3", 0, 0, "Z", 0xFFFF, "N"},
        {"subb w1, w2, w3", 0x8000, 0, "", 0x7FFF, "C OV"},
        {"subbr w1, w2, w3", 1, 1, "C Z", 0, "C Z DC"},
        {"subbr w1, w2, w3", 1, 1, "Z", 0xFFFF, "N"},
        {"subb.b w1, w2, w3", 0x0100, 0x0000, "", 0x5AFF, "N"},
    });
}

// C, OV and DC pass through from the flags going in, while a stale N is recomputed: IOR of 0 and 0
// clears it.
TEST(SimAlu, LogicalOperationsSetOnlyNAndZ) {
    check_cases({
        {"and w1, w2, w3", 0xF0F0, 0x0F0F, "C OV DC", 0, "C Z OV DC"},
        {"and w1, w2, w3", 0x8001, 0xFFFF, "", 0x8001, "N"},
        {"ior w1, w2, w3", 0, 0, "N", 0, "Z"},
        {"ior w1, w2, w3", 0x8000, 0x0001, "", 0x8001, "N"},
        {"xor w1, w2, w3", 0xFFFF, 0xFFFF, "", 0, "Z"},
        {"xor.b w1, w2, w3", 0x00FF, 0x007F, "", 0x5A80, "N"},
        {"and.b w1, w2, w3", 0xFF00, 0xFF00, "", 0x5A00, "Z"},
        {"ior w1, #0x10, w3", 0, 0, "", 0x10, "-"},
    });
}

TEST(SimAlu, DoubleWordChainsCarryAndZeroAcrossTheHalves) {
    struct Case {
        const char* low;
        const char* high;
        std::uint32_t a, b, result;
        const char* flags_out;
    };
    // In the fifth row the low halves give 0 - 1 = 0xFFFF with a borrow, and the high halves 1 - 0
    // - 1 = 0. Z must stay clear although the last result is zero, because the low half was not.
    const Case cases[] = {
        {"add", "addc", 0x0000FFFF, 0x00000001, 0x00010000, "-"},
        {"add", "addc", 0xFFFFFFFF, 0x00000001, 0x00000000, "C Z DC"},
        {"add", "addc", 0x7FFFFFFF, 0x00000001, 0x80000000, "OV N DC"},
        {"sub", "subb", 0x00010000, 0x00010000, 0x00000000, "C Z DC"},
        {"sub", "subb", 0x00010000, 0x00000001, 0x0000FFFF, "C DC"},
        {"sub", "subb", 0x00000000, 0x00000001, 0xFFFFFFFF, "N"},
        {"sub", "subb", 0x80000000, 0x00000001, 0x7FFFFFFF, "C OV"},
    };
    for (const Case& c : cases) {
        Asm_program& p = program_for(
            {std::string(" ") + c.low + " w0, w2, w4", std::string(" ") + c.high + " w1, w3, w5"});
        // The low halves go in w0 and w2, the high halves in w1 and w3. A failure here ends the
        // whole test, since the registers would mean nothing; the checks below let the remaining
        // rows run.
        ASSERT_EQ(p.run({{0, static_cast<std::uint16_t>(c.a)},
                         {1, static_cast<std::uint16_t>(c.a >> 16)},
                         {2, static_cast<std::uint16_t>(c.b)},
                         {3, static_cast<std::uint16_t>(c.b >> 16)}})
                      .kind,
                  sim::Stop_kind::self_loop);
        // Widened before the shift, so that a set bit 15 of the high half is not shifted into the
        // sign bit of an int.
        const std::uint32_t result =
            static_cast<std::uint32_t>(p.machine().w(5)) << 16 | p.machine().w(4);
        EXPECT_EQ(result, c.result) << c.low << " " << std::hex << c.a << ", " << c.b;
        // These are the flags left by the high-half instruction, which must describe the full
        // 32-bit result.
        EXPECT_EQ(flag_text(p.machine().sr()), c.flags_out)
            << c.low << " " << std::hex << c.a << ", " << c.b;
    }
}

TEST(SimAlu, FileRegisterAndLiteralFormsTakeTheirOperandsInOrder) {
    // f op WREG, to f or to WREG; #lit10 into Wn; SUBR reverses the order.
    Asm_program p({" mov #0x0900, w4", " mov #10, w0", " mov #3, w5", " mov w5, [w4]",
                   " sub 0x0900", " mov [w4], w6", " subr 0x0900, wreg", " mov w0, w7",
                   " add #1000, w5", " sub.b #4, w5", " addc 0x0900, wreg"});
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    // Copied to w6 before SUBR; the file register itself keeps 0xFFF9 for the closing ADDC.
    EXPECT_EQ(m.w(6), 0xFFF9); // f = 3 - 10
    // 10 - (-7), saved in w7 because ADDC overwrites w0.
    EXPECT_EQ(m.w(7), 17);     // WREG = 10 - f
    // 1003 is 0x03EB; 0xEB - 4 = 0xE7 needs no borrow, so C is set for ADDC and the word is
    // 0x03E7.
    EXPECT_EQ(m.w(5), 999);    // the low byte of 1003 less 4, the high byte kept
    EXPECT_EQ(m.w(0), 11);     // 0xFFF9 + 17 + the carry of SUB.B
    // The carry out of ADDC: 65529 + 17 + 1 = 65547, which wraps past 65536 to 11.
    EXPECT_TRUE(m.flag(sim::sr_bit::c));
}

} // namespace
