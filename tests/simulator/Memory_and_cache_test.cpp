// Program words decoded once and kept: what happens when the words change under the kept
// decode, and words reached at another place than their instruction's start. Data memory at
// the edges of the W registers and RAM, which are reached before the special address spaces.

#include "Sim_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

TEST(SimCache, AWordWrittenAfterItRanRunsAsItsNewInstruction) {
    sim::Machine m(*sim::device_named("24FJ64GA002"));
    m.set_program_word(0x0000, 0x200011); // mov #1, w1
    m.set_program_word(0x0002, 0x37FFFF); // bra $
    ASSERT_EQ(m.run().kind, sim::Stop_kind::self_loop);
    ASSERT_EQ(m.w(1), 1);
    // Both words change: the first to another move, the end loop to an increment.
    m.add_breakpoint(0x0006);
    m.set_program_word(0x0000, 0x200021); // mov #2, w1
    m.set_program_word(0x0002, 0xE80081); // inc w1, w1
    m.set_program_word(0x0004, 0xE80081); // inc w1, w1
    m.set_program_word(0x0008, 0x37FFFF); // bra $
    m.reset();
    sim::Stop stop = m.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::breakpoint); // kept across the change
    EXPECT_EQ(stop.pc, 6u);
    EXPECT_EQ(m.w(1), 4);
    ASSERT_FALSE(m.step()); // the erased word there
    stop = m.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(stop.pc, 8u);
}

TEST(SimCache, LoadingAnotherImageReplacesTheDecodedWords) {
    sim::Machine m(*sim::device_named("24FJ64GA002"));
    std::string error;
    const auto run_image = [&](const Lines& body) {
        Lines text = {" .text", " .global __reset", "__reset:"};
        text.insert(text.end(), body.begin(), body.end());
        text.push_back("done: bra done");
        EXPECT_TRUE(m.load_image(link_program(text, "24FJ64GA002"), error)) << error;
        return m.run().kind;
    };
    ASSERT_EQ(run_image({" mov #1, w1", " inc w1, w1"}), sim::Stop_kind::self_loop);
    EXPECT_EQ(m.w(1), 2);
    ASSERT_EQ(run_image({" mov #7, w1", " dec w1, w1"}), sim::Stop_kind::self_loop);
    EXPECT_EQ(m.w(1), 6);
}

// The second word of a GOTO, reached by itself, is the word 0x000000: a NOP. It is run
// before the GOTO is, and after.
TEST(SimCache, TheSecondWordOfAGotoRunsByItselfAsANop) {
    Asm_program p({" bra g+2", "g: goto there", " inc w3, w3", " cp0 w4", " bra nz, finish",
                   " mov #1, w4", " bra g", "there: inc w2, w2", " bra g+2", "finish:"});
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(p.machine().w(2), 1);
    EXPECT_EQ(p.machine().w(3), 2);
    // BRA 2, NOP 1, INC 1, CP0 1, BRA NZ not taken 1, MOV 1, BRA 2, GOTO 2, INC 1, BRA 2,
    // NOP 1, INC 1, CP0 1, BRA NZ taken 2.
    EXPECT_EQ(p.body_cycles(), 19u);
}

// Word and byte writes at the edges of the W registers, RAM and the PSV window, read back;
// what lies past RAM is not there (reads 0, writes ignored).
TEST(SimMemory, TheEdgesOfTheWRegistersAndRam) {
    for (const char* device : {"24FJ64GA002", "33FJ128GP802"}) {
        const unsigned ram_end = sim::device_named(device)->data_ram_end;
        const Lines body = {
            " mov #0xA5C3, w0",
            " mov #0x001C, w1", // W14, through memory
            " mov w0, [w1]",
            " mov #" + hex(ram_end - 1) + ", w2", // the last RAM word
            " mov w0, [w2]",
            " mov [w2], w3",
            " mov #" + hex(ram_end + 1) + ", w4", // the first address past RAM
            " mov w0, [w4]",
            " mov.b w0, [w4]",
            " mov [w4], w5",
            " mov #0x7FFE, w6", // the last word below the PSV window
            " mov w0, [w6]",
            " mov [w6], w7",
            " mov #0x8000, w8", // the window's start, PSV off
            " mov [w8], w9",
            " mov #0x001E, w10", // W15's bit 0 stays clear, byte or word
            " mov.b w0, [w10]",
            " mov w15, w11",
            " mov #0x0801, w12",
            " mov w12, [w10]",
            " mov w15, w12",
            " mov #0x0800, w15",
        };
        Asm_program p(body, {}, device);
        ASSERT_EQ(p.run({{3, 1}, {5, 1}, {7, 1}, {9, 1}}).kind, sim::Stop_kind::self_loop)
            << device;
        const sim::Machine& m = p.machine();
        EXPECT_EQ(m.w(14), 0xA5C3) << device;
        EXPECT_EQ(m.w(3), 0xA5C3) << device;
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(ram_end - 1)), 0xA5C3) << device;
        EXPECT_EQ(m.w(5), 0) << device;
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(ram_end + 1)), 0) << device;
        EXPECT_EQ(m.w(7), 0) << device;
        EXPECT_EQ(m.w(9), 0) << device;
        EXPECT_EQ(m.w(11), 0x08C2) << device;
        EXPECT_EQ(m.w(12), 0x0800) << device;
    }
}

// SPLIM, the first register after the W registers, is armed by a word write however it is
// addressed.
TEST(SimMemory, AnIndirectWriteToSplimArmsTheStackLimit) {
    Asm_program p(
        {" mov #0x0800, w0", " mov #0x0020, w1", " mov w0, [w1]", " push w0", "over: push w0"});
    const sim::Stop stop = p.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::trap);
    EXPECT_EQ(stop.trap, sim::Trap::stack_error);
    EXPECT_EQ(stop.pc, p.address_of("over"));
}

// A word access at an odd address in the W registers or RAM traps, and the instruction's
// writes are dropped: the post-increment that came before the fault stays, the store does not.
TEST(SimMemory, OddWordAccessesInTheFastRangesTrap) {
    for (const unsigned address : {0x0003u, 0x0901u}) {
        Asm_program p(
            {" mov #" + hex(address) + ", w1", " mov #0x1234, w2", "odd: mov w2, [w1++]"});
        const sim::Stop stop = p.run();
        const sim::Machine& m = p.machine();
        EXPECT_EQ(stop.kind, sim::Stop_kind::trap) << hex(address);
        EXPECT_EQ(stop.trap, sim::Trap::address_error) << hex(address);
        EXPECT_EQ(stop.pc, p.address_of("odd")) << hex(address);
        EXPECT_EQ(m.w(1), address + 2) << hex(address);
        EXPECT_EQ(m.w(2), 0x1234) << hex(address);
        EXPECT_EQ(m.peek_word(0x0900), 0) << hex(address);
        EXPECT_EQ(m.peek_word(0x0902), 0) << hex(address);
    }
}

} // namespace
