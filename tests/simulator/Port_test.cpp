// Ports A and B: direction and latch as storage, PORTx writes going to the latch, PORTx reads
// giving the latch of outputs and the driven level of inputs, the state after reset and the
// record of each change with its cycle.

#include "support/Asm_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace port_tests {

constexpr std::uint16_t trisa = 0x02C0, porta = 0x02C2, lata = 0x02C4;
constexpr std::uint16_t trisb = 0x02C8, portb = 0x02CA, latb = 0x02CC;

TEST(SimPorts, ResetMakesEveryPinAnInputAndKeepsTheDrivenLevels) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        Asm_program p(
            {" mov #0x0000, w0", " mov w0, 0x02C0", " mov #0x1234, w0", " mov w0, 0x02C4"}, {},
            device);
        sim::Machine& m = p.machine();
        m.set_pin_inputs('A', 0x5A5A);
        m.set_pin_inputs('B', 0x8001);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(m.peek_word(trisa), 0x0000);
        EXPECT_EQ(m.peek_word(lata), 0x1234);
        EXPECT_EQ(m.peek_word(porta), 0x1234) << "every pin an output: the latch";
        EXPECT_EQ(m.port_events().size(), 2u);
        m.reset();
        EXPECT_EQ(m.peek_word(trisa), 0xFFFF);
        EXPECT_EQ(m.peek_word(trisb), 0xFFFF);
        EXPECT_EQ(m.peek_word(lata), 0x0000);
        EXPECT_EQ(m.peek_word(latb), 0x0000);
        EXPECT_EQ(m.peek_word(porta), 0x5A5A) << "the driven levels stay across reset";
        EXPECT_EQ(m.peek_word(portb), 0x8001);
        EXPECT_EQ(m.pin_inputs('A'), 0x5A5A);
        EXPECT_TRUE(m.port_events().empty());
    }
}

TEST(SimPorts, PortReadsGiveTheLatchOfOutputsAndTheLevelOfInputs) {
    // TRISB: the low byte inputs; a PORTB write goes to the latch, inputs included.
    Asm_program p({" mov #0x00FF, w0", " mov w0, 0x02C8", " mov #0x1234, w0", " mov w0, 0x02CA",
                   " mov 0x02CA, w5", " mov 0x02CC, w6", " mov #0x02CA, w1", " mov [w1], w7",
                   " mov.b [w1], w8", " mov.b 0x02CB, wreg", " mov w0, w9"});
    sim::Machine& m = p.machine();
    m.set_pin_inputs('B', 0x0F0F);
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(m.peek_word(latb), 0x1234);
    EXPECT_EQ(m.w(5), 0x120F) << "outputs 0x12 from the latch, inputs 0x0F from the pins";
    EXPECT_EQ(m.w(6), 0x1234) << "LATB reads the latch";
    EXPECT_EQ(m.w(7), 0x120F) << "an indirect read";
    EXPECT_EQ(m.w(8) & 0xFF, 0x0F);
    EXPECT_EQ(m.w(9) & 0xFF, 0x12);
    EXPECT_EQ(m.peek_word(portb), 0x120F) << "peek gives what a read gives";
    // Driving the pins later shows at once; turning inputs into outputs shows their latch.
    m.set_pin_inputs('B', 0xFFFF);
    EXPECT_EQ(m.peek_word(portb), 0x12FF);
    m.set_pin_inputs('B', 0x0000);
    EXPECT_EQ(m.peek_word(portb), 0x1200);
}

TEST(SimPorts, ByteWritesReachTheirHalfOfTheLatchOrDirection) {
    Asm_program p({" mov.b #0xAB, w0", " mov.b wreg, 0x02C3", // PORTA high byte: LATA high byte
                   " mov.b #0xCD, w0", " mov.b wreg, 0x02C4", // LATA low byte
                   " mov.b #0x00, w0", " mov.b wreg, 0x02C9", // TRISB high byte
                   " mov #0x02CA, w1", " mov #0x0077, w2",
                   " mov.b w2, [w1++]",                     // PORTB low byte
                   " mov #0x0088, w2", " mov.b w2, [w1]",   // PORTB high byte
                   " mov #0x02C1, w1", " mov.b w0, [w1]"}); // TRISA high byte
    sim::Machine& m = p.machine();
    m.set_pin_inputs('B', 0xFFFF);
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(m.peek_word(lata), 0xABCD);
    EXPECT_EQ(m.peek_word(trisa), 0x00FF);
    EXPECT_EQ(m.peek_word(porta), 0xAB00) << "pins 0..7 inputs driven low";
    EXPECT_EQ(m.peek_word(trisb), 0x00FF);
    EXPECT_EQ(m.peek_word(latb), 0x8877);
    EXPECT_EQ(m.peek_word(portb), 0x88FF);
}

TEST(SimPorts, ReadModifyWriteOfAPortTakesTheInputPinsIntoTheLatch) {
    // Pins 4..7 are inputs driven high; the rest outputs with latch 0. An instruction that
    // reads PORTB and writes it back writes the pins' levels into their latches, as the part
    // does; one on LATB changes only its own bit.
    struct Case {
        const char* instruction;
        std::uint16_t latb;
    };
    const Case cases[] = {
        {" bset 0x02CA, #3", 0x00F8}, {" bset.b 0x02CA, #3", 0x00F8}, {" bclr 0x02CA, #0", 0x00F0},
        {" bset 0x02CC, #3", 0x0008}, {" btg 0x02CC, #9", 0x0200},    {" bset [w1], #2", 0x00F4},
        {" btg [w1], #15", 0x80F0},   {" ior 0x02CA", 0x00F1},        {" bset [w3], #2", 0x0004},
        {" bclr.b [w1], #5", 0x00D0}, {" mov [w1], w4", 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instruction);
        Asm_program p({" mov #0x00F0, w0", " mov w0, 0x02C8", " mov #0x02CA, w1",
                       " mov #0x02CC, w3", " mov #1, w0", c.instruction});
        sim::Machine& m = p.machine();
        m.set_pin_inputs('B', 0x00F0);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(m.peek_word(latb), c.latb);
        EXPECT_EQ(m.peek_word(trisb), 0x00F0);
    }
}

TEST(SimPorts, EachChangeIsRecordedWithTheCycleAfterItsInstruction) {
    // The GOTO at the reset address takes cycles 1 and 2.
    Asm_program p({" mov #0xFFF0, w0", " mov w0, 0x02C8",       // 4: TRISB
                   " mov #5, w0", " mov w0, 0x02CA",            // 6: LATB through PORTB
                   " mov w0, 0x02CC",                           // 7: the same value, no change
                   " bset 0x02CC, #1",                          // 8: LATB
                   " repeat #2", " inc 0x02C4",                 // 9, then 10 11 12: LATA
                   " mov.b #0xFF, w0", " mov.b wreg, 0x02C1",   // 14: TRISA high byte, as before
                   " mov.b #0x7F, w0", " mov.b wreg, 0x02C1"}); // 16: TRISA
    sim::Machine& m = p.machine();
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    const std::vector<sim::Port_event> expected = {
        {4, trisb, 0xFFF0}, {6, latb, 0x0005},  {8, latb, 0x0007},   {10, lata, 0x0001},
        {11, lata, 0x0002}, {12, lata, 0x0003}, {16, trisa, 0x7FFF},
    };
    const auto& events = m.port_events();
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].cycle, expected[i].cycle);
        EXPECT_EQ(events[i].address, expected[i].address);
        EXPECT_EQ(events[i].value, expected[i].value);
    }
}

} // namespace port_tests
