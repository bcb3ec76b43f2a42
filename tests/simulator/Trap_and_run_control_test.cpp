// Traps through the vector table to the program's handler or to a stop, the unknown and the
// unsupported instructions, and the ways a run ends: its end loop, a label, a breakpoint, the
// cycle limit. The UARTs and DISI as the program sees them.

#include "Sim_fixture.h"

#include <gtest/gtest.h>

namespace {

const Lines address_error_handler = {
    " .global __AddressError", "__AddressError:",  " mov #0xAE, w5",
    " mov [w15-2], w6",        " bclr 0x0080, #3", " retfie"};

TEST(SimTrap, AnOddWordAccessRunsTheAddressErrorHandler) {
    Asm_program p({" mov #0x0901, w1", " bset 0x0042, #0", " mov [w1], w2", " mov #1, w3"},
                  address_error_handler);
    ASSERT_EQ(p.run({{2, 0x2222}}).kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(5), 0xAE);
    EXPECT_EQ(m.w(2), 0x2222); // the access did not happen
    EXPECT_EQ(m.w(3), 1);      // RETFIE came back to the instruction after it
    // The frame's high word holds SR's low byte (C set) above PC<22:16>.
    EXPECT_EQ(m.w(6), 0x0100);
    EXPECT_EQ(m.w(15), 0x0800);
    EXPECT_TRUE(m.flag(sim::sr_bit::c));
    EXPECT_EQ(m.sr() & 0x00E0, 0); // the priority restored
}

TEST(SimTrap, AltivtSelectsTheAlternateTable) {
    Lines handlers = address_error_handler;
    handlers.insert(handlers.end(), {" .global __AltAddressError", "__AltAddressError:",
                                     " mov #0xA1, w5", " bclr 0x0080, #3", " retfie"});
    Asm_program p({" bset 0x0082, #15", " mov #0x0901, w1", " mov [w1], w2"}, handlers);
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(p.machine().w(5), 0xA1);
}

TEST(SimTrap, TheLinkersDefaultHandlerOrStopOnTrapEndTheRun) {
    Asm_program bare({" mov #0x0901, w1", " mov w2, [w1]", " mov #1, w3"});
    sim::Stop stop = bare.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::trap);
    EXPECT_EQ(stop.trap, sim::Trap::address_error);
    EXPECT_EQ(stop.pc, bare.address_of("__reset") + 2);
    EXPECT_NE(bare.machine().peek_word(sim::reg::intcon1) & 0x0008, 0);

    Asm_program handled({" mov #0x0901, w1", " mov w2, [w1]", " mov #1, w3"},
                        address_error_handler);
    sim::Run_limits limits;
    limits.stop_on_trap = true;
    stop = handled.run({}, 0, limits);
    EXPECT_EQ(stop.kind, sim::Stop_kind::trap);
    EXPECT_EQ(handled.machine().w(5), 0);
}

TEST(SimTrap, APushAboveTheStackLimitIsAStackError) {
    // SPLIM is the stack's last word: a push there is fine, the one after it traps.
    Asm_program p({" mov #0x0804, w0", " mov w0, 0x0020", " push w0", " push w0", " push w0",
                   " push w0", " mov #1, w3"});
    const sim::Stop stop = p.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::trap);
    EXPECT_EQ(stop.trap, sim::Trap::stack_error);
    EXPECT_EQ(stop.pc, p.address_of("__reset") + 10);
    EXPECT_EQ(p.machine().w(3), 0);
    // A call past the limit too.
    Asm_program call({" mov #0x0800, w0", " mov w0, 0x0020", " rcall sub"}, {"sub: return"});
    EXPECT_EQ(call.run().trap, sim::Trap::stack_error);
}

TEST(SimTrap, FetchingOutsideProgramMemoryIsAnAddressError) {
    Asm_program p({" goto 0x20000"});
    const sim::Stop stop = p.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::trap);
    EXPECT_EQ(stop.trap, sim::Trap::address_error);
    EXPECT_EQ(stop.pc, 0x20000u);
}

TEST(SimTrap, UnknownAndUnsupportedInstructionsStopAtTheirAddress) {
    Asm_program unknown({" nop", "bad: .pword 0xC00000", " mov #1, w3"});
    sim::Stop stop = unknown.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::trap);
    EXPECT_EQ(stop.trap, sim::Trap::unknown_opcode);
    EXPECT_EQ(stop.pc, unknown.address_of("bad"));

    Asm_program dsp({" nop", "mac_here: clr a", " mov #1, w3"}, {}, "33FJ128GP802");
    stop = dsp.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::trap);
    EXPECT_EQ(stop.trap, sim::Trap::unsupported_instruction);
    EXPECT_EQ(stop.pc, dsp.address_of("mac_here"));
    EXPECT_EQ(dsp.machine().w(3), 0);
}

// NOPR is 1111 1111 with its low 16 bits open: the word the assembler writes, any other such
// word and erased flash all run as a one-cycle no-operation.
TEST(SimRun, NoprWordsRunAsNoOperations) {
    Asm_program p({" .pword 0xFF0000", " .pword 0xFF1234", " .pword 0xFFFFFF", " mov #1, w3"});
    ASSERT_EQ(p.run({{3, 7}}, sim::sr_bit::z).kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(p.machine().w(3), 1);
    EXPECT_EQ(p.machine().sr(), sim::sr_bit::z);
    EXPECT_EQ(p.body_cycles(), 4u);
}

TEST(SimRun, EndLoopsLabelsBreakpointsAndTheCycleLimit) {
    // A loop back over CLRWDT and NOP only is the program's end, as STOP compiles.
    Asm_program stop_loop({" mov #3, w1", "halt: clrwdt", " nop", " bra halt"});
    sim::Stop stop = stop_loop.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(stop.pc, stop_loop.address_of("halt") + 4);
    // A loop that does work runs into the cycle limit.
    Asm_program busy({"again: inc w1, w1", " nop", " bra again"});
    sim::Run_limits limits;
    limits.max_cycles = 100;
    stop = busy.run({}, 0, limits);
    EXPECT_EQ(stop.kind, sim::Stop_kind::cycle_limit);
    EXPECT_GE(busy.machine().cycles(), 100u);
    EXPECT_EQ(busy.machine().w(1), 25); // 4 cycles a round after the reset GOTO
    // A label, in any letter case, and a breakpoint.
    Asm_program labelled({" mov #1, w1", "There: mov #2, w1", "later: mov #3, w1"});
    limits = {};
    limits.until = "THERE";
    stop = labelled.run({}, 0, limits);
    EXPECT_EQ(stop.kind, sim::Stop_kind::label);
    EXPECT_EQ(stop.pc, labelled.address_of("there"));
    EXPECT_EQ(labelled.machine().w(1), 1);
    labelled.machine().add_breakpoint(labelled.address_of("later"));
    stop = labelled.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::breakpoint);
    EXPECT_EQ(labelled.machine().w(1), 2);
}

// RESET starts the visible count again, but the limit counts on, so a program that resets
// itself still stops.
TEST(SimRun, TheCycleLimitCountsAcrossResets) {
    Asm_program resetting({" inc w1, w1", " reset"});
    sim::Run_limits limits;
    limits.max_cycles = 1000;
    const sim::Stop stop = resetting.run({}, 0, limits);
    EXPECT_EQ(stop.kind, sim::Stop_kind::cycle_limit);
    EXPECT_LT(resetting.machine().cycles(), 10u);
    EXPECT_EQ(resetting.machine().w(1), resetting.machine().cycles() >= 3 ? 1 : 0);
    // A reset from outside makes a fresh start, the limit's count included.
    // Rounds of four cycles (GOTO, INC, RESET): 1002 ends two cycles into one.
    resetting.machine().reset();
    limits.max_cycles = 1002;
    EXPECT_EQ(resetting.machine().run(limits).kind, sim::Stop_kind::cycle_limit);
    EXPECT_EQ(resetting.machine().cycles(), 2u);
}

TEST(SimRun, WordsBuiltDirectlyRunWithoutAnImage) {
    sim::Machine m(*sim::device_named("24HJ128GP502"));
    m.set_program_word(0x0000, 0x200011); // mov #1, w1
    m.set_program_word(0x0002, 0xE80081); // inc w1, w1
    m.set_program_word(0x0004, 0x37FFFF); // bra $
    const sim::Stop stop = m.run();
    EXPECT_EQ(stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(stop.pc, 4u);
    EXPECT_EQ(m.w(1), 2);
    EXPECT_EQ(m.cycles(), 2u);
}

TEST(SimPeripherals, UartSendsAndReceivesBytes) {
    Asm_program p({" mov #'H', w0", " mov w0, 0x0224", " mov.b #0x0A, w0", " mov.b wreg, 0x0224",
                   " mov 0x0222, w1", " mov 0x0226, w2", " mov 0x0226, w3", " mov 0x0222, w4",
                   " mov 0x0226, w5", " mov #'2', w0", " mov w0, 0x0234"});
    p.machine().reset();
    p.machine().set_uart_input("AB");
    ASSERT_EQ(p.machine().run().kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.uart_output(1), "H\n");
    EXPECT_EQ(m.uart_output(2), "2");
    EXPECT_EQ(m.w(1) & 0x0303, 0x0101); // TRMT and URXDA set, UTXBF and OERR clear
    EXPECT_EQ(m.w(2), 'A');
    EXPECT_EQ(m.w(3), 'B');
    EXPECT_EQ(m.w(4) & 0x0303, 0x0100); // nothing left to receive
    EXPECT_EQ(m.w(5), 0);
}

TEST(SimPeripherals, DisiCountsDownByCycles) {
    Asm_program p({" disi #5", " nop", " bra next", "next: mov 0x0052, w1"});
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(p.machine().w(1), 2); // 5 less the NOP's one cycle and the branch's two
}

} // namespace
