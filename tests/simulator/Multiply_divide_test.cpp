// Multiplication in its signed and unsigned forms, division under its REPEAT #17 sequence
// (quotient, remainder, flags, cycles, the math error trap on a zero divisor), and REPEAT.

#include "Sim_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks multiplication, division and REPEAT by running small programs over tables of operands and
// expected results. The table tests get their program from program_for and start it again with
// fresh registers for each row, so a row must preset what it depends on. Multiplication rows also
// preset the flags to show that they survive, while division rows compare the flags, the cycle
// count and the state REPEAT leaves behind. The trap test runs the same division with and without
// a handler in the program.
struct Product_case {
    const char* instruction; // W1 op W2 -> W5:W4
    std::uint16_t w1, w2;
    std::uint32_t product;
};

TEST(SimMultiply, ProductsOfEachSignedness) {
    // The letters give the signedness of W1, then of W2. With 0xFFFF twice, uu is 65535 * 65535,
    // ss is -1 * -1 = 1, and su is -1 * 65535 = 0xFFFF0001. The rows with #31 ignore W2.
    const Product_case cases[] = {
        {"mul.uu w1, w2, w4", 0xFFFF, 0xFFFF, 0xFFFE0001},
        {"mul.ss w1, w2, w4", 0xFFFF, 0xFFFF, 1},
        {"mul.su w1, w2, w4", 0xFFFF, 0xFFFF, 0xFFFF0001},
        {"mul.us w1, w2, w4", 0xFFFF, 0xFFFF, 0xFFFF0001},
        {"mul.ss w1, w2, w4", 0x8000, 0x8000, 0x40000000},
        {"mul.ss w1, w2, w4", 0x8000, 0x7FFF, 0xC0008000},
        {"mul.uu w1, w2, w4", 0x8000, 0x0002, 0x00010000},
        {"mul.us w1, w2, w4", 0x0002, 0x8000, 0xFFFF0000},
        {"mul.su w1, #31, w4", 0xFFFE, 0, 0xFFFFFFC2},
        {"mul.uu w1, #31, w4", 0xFFFE, 0, 0x001EFFC2},
        {"mul.uu w1, w2, w4", 0, 0x1234, 0},
    };
    for (const Product_case& c : cases) {
        Asm_program& p = program_for({std::string(" ") + c.instruction});
        ASSERT_EQ(p.run({{1, c.w1}, {2, c.w2}}, flags("C Z N OV DC")).kind,
                  sim::Stop_kind::self_loop);
        // Widening before the shift keeps a product with its top bit set, such as 0xFFFE0001, out
        // of signed arithmetic.
        const std::uint32_t got =
            static_cast<std::uint32_t>(p.machine().w(5)) << 16 | p.machine().w(4);
        EXPECT_EQ(got, c.product) << c.instruction << " " << std::hex << c.w1 << " " << c.w2;
        EXPECT_EQ(flag_text(p.machine().sr()), "C Z OV N DC") << c.instruction; // untouched
    }
}

TEST(SimMultiply, FileRegisterMultiplyTakesWregIntoW3W2) {
    // Address 0x0002 is W1 itself. The first product, 0x01FF * 0x0302 = 0x000600FE, is copied to
    // W5:W4 because the byte multiply then overwrites W2.
    Asm_program p({" mul 0x0002", " mov w2, w4", " mov w3, w5", " mul.b 0x0002"});
    ASSERT_EQ(p.run({{0, 0x01FF}, {1, 0x0302}, {3, 0x7777}}).kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(p.machine().w(4), static_cast<std::uint16_t>(0x01FF * 0x0302));
    EXPECT_EQ(p.machine().w(5), (0x01FF * 0x0302) >> 16);
    EXPECT_EQ(p.machine().w(2), 0xFF * 0x02); // bytes: a 16-bit product in W2 alone
    // Still the 6 from the word multiply, which shows that the byte form does not write W3.
    EXPECT_EQ(p.machine().w(3), (0x01FF * 0x0302) >> 16);
}

struct Division_case {
    const char* instruction; // under REPEAT #17; dividend W2 (W3:W2 for .d), divisor W4
    std::uint16_t low, high, divisor;
    std::uint16_t quotient, remainder;
    // "-" stands for none of the three set.
    const char* flags_out; // of N, Z, OV
};

TEST(SimDivide, QuotientRemainderAndFlags) {
    // Z and N follow the remainder, not the quotient: 6 / -3 sets Z because nothing is left over,
    // and 0x8000 / 0xFFFF unsigned has quotient 0 but no Z. Quotients truncate towards zero, so -7
    // / 2 is -3 with remainder -1. OV marks a quotient too large for 16 bits, as 0x20000 / 2 =
    // 0x10000, whose low word 0 is what W0 receives.
    const Division_case cases[] = {
        {"div.s w2, w4", 7, 0, 2, 3, 1, "-"},
        {"div.s w2, w4", 0xFFF9, 0, 2, 0xFFFD, 0xFFFF, "N"}, // -7 / 2
        {"div.s w2, w4", 6, 0, 0xFFFD, 0xFFFE, 0, "Z"},      // 6 / -3
        {"div.s w2, w4", 0x8000, 0, 0xFFFF, 0x8000, 0, "Z OV"},
        {"div.s w2, w4", 0, 0, 0x7FFF, 0, 0, "Z"},
        {"div.u w2, w4", 0xFFFF, 0, 2, 0x7FFF, 1, "-"},
        {"div.u w2, w4", 0x8000, 0, 0xFFFF, 0, 0x8000, "-"},
        {"div.ud w2, w4", 0x0000, 0x0001, 2, 0x8000, 0, "Z"},
        {"div.ud w2, w4", 0x0000, 0x0002, 2, 0x0000, 0, "Z OV"},
        {"div.sd w2, w4", 0x7960, 0xFFFE, 7, 0xC833, 0xFFFB, "N"}, // -100000 / 7
        {"div.sd w2, w4", 0xFFFF, 0x7FFF, 0xFFFF, 0x0001, 0, "Z OV"},
    };
    for (const Division_case& c : cases) {
        Asm_program& p = program_for({" repeat #17", std::string(" ") + c.instruction});
        ASSERT_EQ(p.run({{2, c.low}, {3, c.high}, {4, c.divisor}}).kind, sim::Stop_kind::self_loop)
            << c.instruction;
        const std::string what = std::string(c.instruction) + " " + std::to_string(c.high) + ":" +
                                 std::to_string(c.low) + " / " + std::to_string(c.divisor);
        EXPECT_EQ(p.machine().w(0), c.quotient) << what;
        EXPECT_EQ(p.machine().w(1), c.remainder) << what;
        // The mask leaves out C and DC, for which the table holds no expectation.
        EXPECT_EQ(flag_text(p.machine().sr() & (sim::sr_bit::n | sim::sr_bit::z | sim::sr_bit::ov)),
                  c.flags_out)
            << what;
        // One cycle for REPEAT, then 17 + 1 passes of the divide step.
        EXPECT_EQ(p.body_cycles(), 1u + 18) << what;
        EXPECT_EQ(p.machine().peek_word(sim::reg::rcount), 0) << what;
        EXPECT_FALSE(p.machine().flag(sim::sr_bit::ra)) << what;
    }
}

TEST(SimDivide, ByZeroRunsTheProgramsMathErrorHandler) {
    // The handler clears bit 4 of INTCON1 (0x0080) before RETFIE; with the bit still set the trap
    // would be taken again.
    const Lines handler = {" .global __MathError", "__MathError:", " mov #0xEE, w5",
                           " bclr 0x0080, #4", " retfie"};
    Asm_program p({" repeat #17", " div.u w2, w4", " mov #1, w6"}, handler);
    ASSERT_EQ(p.run({{2, 10}, {4, 0}, {0, 0x1111}}).kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(p.machine().w(5), 0xEE);
    EXPECT_EQ(p.machine().w(6), 1); // back after the division
    // The interrupted REPEAT is not resumed on return: execution goes on at the instruction behind
    // the division.
    EXPECT_EQ(p.machine().w(0), 0x1111);
    EXPECT_EQ(p.machine().w(15), 0x0800);
    EXPECT_EQ(p.machine().peek_word(sim::reg::intcon1) & 0x10, 0);
    // Without a handler of its own the run stops at the division.
    Asm_program bare({" repeat #17", " div.u w2, w4", " mov #1, w6"});
    const sim::Stop stop = bare.run({{2, 10}, {4, 0}});
    EXPECT_EQ(stop.kind, sim::Stop_kind::trap);
    EXPECT_EQ(stop.trap, sim::Trap::math_error);
    // REPEAT is the word at __reset, and program addresses advance by 2, so the division is at +2.
    EXPECT_EQ(stop.pc, bare.address_of("__reset") + 2);
    EXPECT_NE(bare.machine().peek_word(sim::reg::intcon1) & 0x10, 0);
}

TEST(SimRepeat, TheNextInstructionRunsCountPlusOneTimes) {
    // The literal 4 gives five increments; the 2 in W2 gives three stores, at 0x0900, 0x0902 and
    // 0x0904. The last INC shows that the repetition ends with its one instruction.
    Asm_program p({" repeat #4", " inc w1, w1", " repeat w2", " mov w3, [w4++]", " inc w5, w5"});
    ASSERT_EQ(p.run({{2, 2}, {3, 0xABCD}, {4, 0x0900}}).kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(1), 5);
    EXPECT_EQ(m.w(4), 0x0906);
    EXPECT_EQ(m.peek_word(0x0904), 0xABCD);
    EXPECT_EQ(m.w(5), 1);
    EXPECT_EQ(p.body_cycles(), 1u + 5 + 1 + 3 + 1);
    EXPECT_EQ(m.peek_word(sim::reg::rcount), 0);
}

} // namespace
