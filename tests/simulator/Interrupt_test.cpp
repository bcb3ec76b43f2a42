// Peripheral interrupts: each source's flag at its cycle and the handler entered through the
// vector the parts' tables give, priorities and nesting, NSTDIS, DISI, the CPU priority, the
// alternate table, RETFIE's restore, and the layout of the flag, enable and priority registers.
//
// The register addresses, bit positions and vector addresses below are written out from the
// parts' register lists and vector tables, not taken from the simulator: IRQ k (vector index
// less 8) has its flag and enable at bit k % 16 of IFS/IEC(k / 16), its priority in the three
// bits from bit 4 (k % 4) of IPC(k / 4), its vector at 0x14 + 2k (0x114 + 2k in the alternate
// table). IFS0 0x0084, IEC0 0x0094, IPC0 0x00A4, each register 2 bytes above the one before.

#include "support/Asm_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace interrupt_test {

namespace {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

constexpr std::uint16_t ifs0 = 0x0084, ifs1 = 0x0086, iec0 = 0x0094, iec1 = 0x0096;
constexpr std::uint16_t ipc0 = 0x00A4;
constexpr std::uint16_t intcon1 = 0x0080, intcon2 = 0x0082, sr = 0x0042;
constexpr std::uint16_t log_start = 0x1000;

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// One source as the parts' tables give it.
struct Source {
    const char* handler; // the vector's name
    std::uint16_t ifs;   // its IFS and IEC register, the bit in both
    std::uint16_t iec;
    int bit;
    std::uint16_t ipc; // its IPC register and the field's lowest bit
    int ipc_shift;
    std::uint32_t ivt; // its vector's addresses
    std::uint32_t aivt;
};

constexpr Source int0{"__INT0Interrupt", 0x0084, 0x0094, 0, 0x00A4, 0, 0x000014, 0x000114};
constexpr Source t1{"__T1Interrupt", 0x0084, 0x0094, 3, 0x00A4, 12, 0x00001A, 0x00011A};
constexpr Source t2{"__T2Interrupt", 0x0084, 0x0094, 7, 0x00A6, 12, 0x000022, 0x000122};
constexpr Source t3{"__T3Interrupt", 0x0084, 0x0094, 8, 0x00A8, 0, 0x000024, 0x000124};
constexpr Source u1rx{"__U1RXInterrupt", 0x0084, 0x0094, 11, 0x00A8, 12, 0x00002A, 0x00012A};
constexpr Source u1tx{"__U1TXInterrupt", 0x0084, 0x0094, 12, 0x00AA, 0, 0x00002C, 0x00012C};
constexpr Source ad1{"__ADC1Interrupt", 0x0084, 0x0094, 13, 0x00AA, 4, 0x00002E, 0x00012E};
constexpr Source cn{"__CNInterrupt", 0x0086, 0x0096, 3, 0x00AC, 12, 0x00003A, 0x00013A};
constexpr Source int1{"__INT1Interrupt", 0x0086, 0x0096, 4, 0x00AE, 0, 0x00003C, 0x00013C};
constexpr Source t4{"__T4Interrupt", 0x0086, 0x0096, 11, 0x00B0, 12, 0x00004A, 0x00014A};
constexpr Source t5{"__T5Interrupt", 0x0086, 0x0096, 12, 0x00B2, 0, 0x00004C, 0x00014C};
constexpr Source int2{"__INT2Interrupt", 0x0086, 0x0096, 13, 0x00B2, 4, 0x00004E, 0x00014E};
constexpr Source u2rx{"__U2RXInterrupt", 0x0086, 0x0096, 14, 0x00B2, 8, 0x000050, 0x000150};
constexpr Source u2tx{"__U2TXInterrupt", 0x0086, 0x0096, 15, 0x00B2, 12, 0x000052, 0x000152};

// Drives pins at the cycles a test asks.
struct Driver : sim::Pin_device {};

struct Source_case {
    const char* what;
    Source source;
    Lines setup; // before the source is started (its flag is then cleared)
    Lines start; // starts it; "started" follows
    std::function<void(sim::Machine&, std::uint64_t started, Driver&)> outside;
    std::uint64_t flag_after;    // cycles from "started" to the flag
    sim::Pin pulled_up{'A', 15}; // a pull-up on the board (RA15: none of interest)
    bool start_enables = false;  // the start lines set the enable bit, not the set-up
};

Lines write(std::uint16_t address, unsigned value) {
    return {" mov #" + hex(value) + ", w0", " mov w0, " + hex(address)};
}

Lines join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Each source raises its flag at its cycle, and with its enable set and a priority above the
// CPU's the handler the vector table names is entered 4 cycles later (the main program runs
// one-cycle instructions then, so the flag's boundary is its own cycle).
TEST(SimInterrupt, EachSourceIsTakenAtItsCycleThroughItsVector) {
    const std::uint16_t u1brg = 0x0228, u1mode = 0x0220, u1sta = 0x0222, u1txreg = 0x0224;
    const std::uint16_t u2brg = 0x0238, u2mode = 0x0230, u2sta = 0x0232, u2txreg = 0x0234;
    const std::vector<Source_case> cases = {
        {"timer 1 at PR1 + 1 ticks", t1, write(0x0102, 99), write(0x0104, 0x8000), nullptr, 100},
        {"timer 2 through 1:8", t2, write(0x010C, 9), write(0x0110, 0x8010), nullptr, 80},
        {"timer 3", t3, write(0x010E, 49), write(0x0112, 0x8000), nullptr, 50},
        {"timer 3 of the 32-bit pair", t3, join({write(0x010C, 199), write(0x010E, 0)}),
         write(0x0110, 0x8008), nullptr, 200},
        {"timer 4", t4, write(0x011A, 149), write(0x011E, 0x8000), nullptr, 150},
        {"timer 5", t5, write(0x011C, 20), write(0x0120, 0x8000), nullptr, 21},
        {"timer 5 of the 32-bit pair", t5, join({write(0x011A, 99), write(0x011C, 0)}),
         write(0x011E, 0x8008), nullptr, 100},
        {"UART 1 receive: the byte's stop bit ends",
         u1rx,
         join({write(u1brg, 3), write(u1mode, 0x8000)}),
         {" nop"},
         [](sim::Machine& m, std::uint64_t started, Driver&) {
             m.queue_uart_receive(1, "A", 0, started + 100);
         },
         100 + 10 * 64},
        {"UART 1 receive, URXISEL 10: the FIFO holds 3",
         u1rx,
         join({write(u1brg, 3), write(u1mode, 0x8000), write(u1sta, 0x0080)}),
         {" nop"},
         [](sim::Machine& m, std::uint64_t started, Driver&) {
             m.queue_uart_receive(1, "ABCD", 0, started + 100);
         },
         100 + 3 * 10 * 64},
        {"UART 1 receive, URXISEL 11: the FIFO full",
         u1rx,
         join({write(u1brg, 1), write(u1mode, 0x8000), write(u1sta, 0x00C0)}),
         {" nop"},
         [](sim::Machine& m, std::uint64_t started, Driver&) {
             m.queue_uart_receive(1, "ABCD", 0, started + 100);
         },
         100 + 4 * 10 * 32},
        {"UART 2 receive",
         u2rx,
         join({write(u2brg, 1), write(u2mode, 0x8000)}),
         {" nop"},
         [](sim::Machine& m, std::uint64_t started, Driver&) {
             m.queue_uart_receive(2, "B", 0, started + 30);
         },
         30 + 10 * 32},
        {"UART 1 transmit done (UTXISEL 01)",
         u1tx,
         join({write(u1brg, 3), write(u1mode, 0x8000), write(u1sta, 0x2400), {" mov #0x41, w0"}}),
         {" mov w0, 0x0224"},
         nullptr,
         10 * 64},
        {"UART 2 transmit done",
         u2tx,
         join({write(u2brg, 0), write(u2mode, 0x8000), write(u2sta, 0x2400), {" mov #0x42, w0"}}),
         {" mov w0, " + hex(u2txreg)},
         nullptr,
         10 * 16},
        // The first byte empties the buffer at once; its flag is cleared before enabling.
        {"UART 1 transmit, the buffer emptied (UTXISEL 10): the third byte starts",
         u1tx,
         join({write(u1brg, 3),
               write(u1mode, 0x8000),
               write(u1sta, 0x8400),
               {" mov #0x41, w0"},
               {" bclr 0x0094, #12"}}),
         {" mov w0, " + hex(u1txreg), " mov w0, " + hex(u1txreg), " mov w0, " + hex(u1txreg),
          " bclr 0x0084, #12", " bset 0x0094, #12"},
         nullptr,
         2 * 10 * 64 - 4,
         {'A', 15},
         true},
        {"UART 1 transmit, a buffer slot free (UTXISEL 00): the second byte starts",
         u1tx,
         join({write(u1brg, 3),
               write(u1mode, 0x8000),
               write(u1sta, 0x0400),
               {" mov #0x41, w0"},
               {" bclr 0x0094, #12"}}),
         {" mov w0, " + hex(u1txreg), " mov w0, " + hex(u1txreg), " bclr 0x0084, #12",
          " bset 0x0094, #12"},
         nullptr,
         10 * 64 - 3,
         {'A', 15},
         true},
        {"ADC: SAMC 2 Tad then 12 Tad",
         ad1,
         join({write(0x0324, 0x0200), write(0x0322, 0), {" mov #0x80E2, w0"}}),
         {" mov w0, 0x0320"},
         nullptr,
         14},
        {"ADC after SMPI + 1 = 3 auto conversions",
         ad1,
         join({write(0x0324, 0x0100), write(0x0322, 2 << 2), {" mov #0x80E6, w0"}}),
         {" mov w0, 0x0320"},
         nullptr,
         3 * 13},
        {"INT0 on RB7, rising edge",
         int0,
         {},
         {" nop"},
         [](sim::Machine& m, std::uint64_t started, Driver& d) {
             m.board().drive_at(d, {'B', 7}, sim::Drive::high, started + 200);
         },
         200},
        // The line rises at "started" (an edge of the other polarity, not taken), then falls.
        {"INT0, falling edge with INT0EP",
         int0,
         write(intcon2, 0x0001),
         {" nop"},
         [](sim::Machine& m, std::uint64_t started, Driver& d) {
             m.set_pin_inputs('B', 1 << 7);
             m.board().drive_at(d, {'B', 7}, sim::Drive::low, started + 150);
         },
         150},
        {"INT1 on RP3 (RPINR0 INT1R), falling edge",
         int1,
         join({write(0x0680, 3 << 8), write(intcon2, 0x0002)}),
         {" nop"},
         [](sim::Machine& m, std::uint64_t started, Driver& d) {
             m.set_pin_inputs('B', 1 << 3);
             m.board().drive_at(d, {'B', 3}, sim::Drive::low, started + 120);
         },
         120},
        {"INT2 on RP10 (RPINR1 INT2R), rising edge",
         int2,
         write(0x0682, 10),
         {" nop"},
         [](sim::Machine& m, std::uint64_t started, Driver& d) {
             m.board().drive_at(d, {'B', 10}, sim::Drive::high, started + 90);
         },
         90},
        {"change notification on CN7 (RB3)",
         cn,
         write(0x0060, 1 << 7),
         {" nop"},
         [](sim::Machine& m, std::uint64_t started, Driver& d) {
             m.board().drive_at(d, {'B', 3}, sim::Drive::high, started + 60);
         },
         60},
        {"change notification on CN22 (RB8), a fall",
         cn,
         write(0x0062, 1 << (22 - 16)),
         {" nop"},
         [](sim::Machine& m, std::uint64_t started, Driver& d) {
             m.board().drive_at(d, {'B', 8}, sim::Drive::low, started + 70);
         },
         70,
         {'B', 8}},
    };
    for (const char* device : devices)
        for (const Source_case& c : cases) {
            SCOPED_TRACE(std::string(device) + ": " + c.what);
            const Source& s = c.source;
            Lines body = c.setup;
            // Priority 5 in the source's field, the flag cleared, the interrupt enabled.
            body.insert(body.end(), {" mov #" + hex(5u << s.ipc_shift) + ", w1",
                                     " mov w1, " + hex(s.ipc), " clr " + hex(s.ifs)});
            if (!c.start_enables)
                body.push_back(" bset " + hex(s.iec) + ", #" + std::to_string(s.bit));
            body.insert(body.end(), c.start.begin(), c.start.end());
            body.push_back("started:");
            for (int i = 0; i < 2100; ++i) body.push_back(" nop");
            const Lines handler = {
                " .global " + std::string(s.handler), std::string(s.handler) + ":", " mov #1, w8",
                " bclr " + hex(s.ifs) + ", #" + std::to_string(s.bit), " retfie"};
            Asm_program p(body, handler, device);
            sim::Machine& m = p.machine();
            m.board().set_pull_up(c.pulled_up, true);
            const std::uint32_t entry = p.address_of(s.handler);
            EXPECT_EQ(m.program_word(s.ivt) & 0x7FFFFE, entry) << "IVT slot";
            Driver driver;
            sim::Run_limits to_start;
            to_start.until = "started";
            ASSERT_EQ(p.run({}, 0, to_start).kind, sim::Stop_kind::label);
            const std::uint64_t started = m.cycles();
            if (c.outside) c.outside(m, started, driver);
            m.add_breakpoint(entry);
            const sim::Stop stop = m.run();
            ASSERT_EQ(stop.kind, sim::Stop_kind::breakpoint);
            EXPECT_EQ(stop.pc, entry);
            EXPECT_EQ(m.cycles(), started + c.flag_after + 4);
            EXPECT_NE(m.peek_word(s.ifs) & 1u << s.bit, 0u) << "the flag";
            EXPECT_EQ(m.sr() >> 5 & 7, 5) << "the CPU at the source's priority";
            // The frame: the address of the instruction the interrupt came before.
            const std::uint16_t sp = m.w(15);
            const std::uint32_t back =
                m.peek_word(static_cast<std::uint16_t>(sp - 4)) |
                static_cast<std::uint32_t>(m.peek_word(static_cast<std::uint16_t>(sp - 2)) & 0x7F)
                    << 16;
            EXPECT_EQ(back, p.address_of("started") + 2 * c.flag_after);
        }
}

// A source whose flag follows from the cycle count (a lazy module) raises it while its
// interrupt is disabled too: enabling it later takes the interrupt at once.
TEST(SimInterrupt, AFlagRaisedWhileDisabledIsTakenOnEnabling) {
    struct Case {
        const char* what;
        Source source;
        Lines start;
        bool queue_byte;
    };
    const std::vector<Case> cases = {
        {"timer 1", t1, join({write(0x0102, 49), write(0x0104, 0x8000)}), false},
        {"UART 1 receive", u1rx, join({write(0x0228, 0), write(0x0220, 0x8000)}), true},
        {"ADC", ad1, join({write(0x0324, 0x0100), write(0x0320, 0x80E2)}), false},
    };
    for (const char* device : devices)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(device) + ": " + c.what);
            const Source& s = c.source;
            Lines body = c.start;
            for (int i = 0; i < 300; ++i) body.push_back(" nop");
            body.insert(body.end(), {"enable: bset " + hex(s.iec) + ", #" + std::to_string(s.bit),
                                     " nop", " nop", " nop"});
            const Lines handler = {" .global " + std::string(s.handler),
                                   std::string(s.handler) + ":", " retfie"};
            Asm_program p(body, handler, device);
            sim::Machine& m = p.machine();
            m.reset();
            if (c.queue_byte) m.queue_uart_receive(1, "Z", 0, 20);
            sim::Run_limits to_enable;
            to_enable.until = "enable";
            ASSERT_EQ(m.run(to_enable).kind, sim::Stop_kind::label);
            const std::uint64_t before = m.cycles();
            m.add_breakpoint(p.address_of(s.handler));
            ASSERT_EQ(m.run().kind, sim::Stop_kind::breakpoint);
            EXPECT_EQ(m.cycles(), before + 1 + 4) << "right after the BSET";
        }
}

// Handlers of timers 1, 2 and 4 that log their entry (the request's number) and their end
// (0x8000, the CPU's IPL bits, the number) from W13 on. Timer 1's raises T2IF when W12 is 1.
const Lines logging_handlers = {" .global __T1Interrupt",
                                "__T1Interrupt:",
                                " push w0",
                                " push w1",
                                " mov #3, w0",
                                " mov w0, [w13++]",
                                " btsc w12, #0",
                                " bset 0x0084, #7",
                                " nop",
                                " nop",
                                " bclr 0x0084, #3",
                                " mov 0x0042, w0",
                                " mov #0x00E0, w1",
                                " and w0, w1, w0",
                                " bset w0, #15",
                                " ior #3, w0",
                                " mov w0, [w13++]",
                                " pop w1",
                                " pop w0",
                                " retfie",
                                " .global __T2Interrupt",
                                "__T2Interrupt:",
                                " push w0",
                                " push w1",
                                " mov #7, w0",
                                " mov w0, [w13++]",
                                " bclr 0x0084, #7",
                                " mov 0x0042, w0",
                                " mov #0x00E0, w1",
                                " and w0, w1, w0",
                                " bset w0, #15",
                                " ior #7, w0",
                                " mov w0, [w13++]",
                                " pop w1",
                                " pop w0",
                                " retfie",
                                " .global __T4Interrupt",
                                "__T4Interrupt:",
                                " push w0",
                                " mov #27, w0",
                                " mov w0, [w13++]",
                                " bclr 0x0086, #11",
                                " pop w0",
                                " retfie",
                                " .global __AltT1Interrupt",
                                "__AltT1Interrupt:",
                                " push w0",
                                " mov #0xA1, w0",
                                " mov w0, [w13++]",
                                " bclr 0x0084, #3",
                                " pop w0",
                                " retfie"};

// The main program's own mark in the log.
const Lines main_mark = {" mov #0x77, w0", " mov w0, [w13++]"};

std::vector<std::uint16_t> run_logged(const Lines& body, const std::string& device) {
    Lines all = {" mov #" + hex(log_start) + ", w13"};
    all.insert(all.end(), body.begin(), body.end());
    for (int i = 0; i < 40; ++i) all.push_back(" nop");
    Asm_program p(all, logging_handlers, device);
    EXPECT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    std::vector<std::uint16_t> log;
    for (std::uint16_t a = log_start; a < p.machine().w(13); a = static_cast<std::uint16_t>(a + 2))
        log.push_back(p.machine().peek_word(a));
    return log;
}

TEST(SimInterrupt, PriorityNestingAndMaskingDecideTheOrder) {
    // T1 is request 3 (IPC0<14:12>), T2 request 7 (IPC1<14:12>), T4 request 27 (IPC6<14:12>).
    auto priorities = [](unsigned t1, unsigned t2) {
        return join({write(ipc0, t1 << 12), write(ipc0 + 2, t2 << 12)});
    };
    const Lines enable_t1_t2 = write(iec0, 0x0088);
    struct Case {
        const char* what;
        Lines body;
        std::vector<std::uint16_t> log;
    };
    const std::vector<Case> cases = {
        {"both flagged: the higher priority first",
         join({priorities(3, 5), enable_t1_t2, write(ifs0, 0x0088)}),
         {7, 0x80A7, 3, 0x8063}},
        {"equal priority: the lower request first",
         join({priorities(4, 4), enable_t1_t2, write(ifs0, 0x0088)}),
         {3, 0x8083, 7, 0x8087}},
        {"a higher priority nests in a handler and returns to its IPL",
         join({priorities(3, 5), enable_t1_t2, {" mov #1, w12"}, write(ifs0, 0x0008)}),
         {3, 7, 0x80A7, 0x8063}},
        {"a lower priority waits for the handler's RETFIE",
         join({priorities(5, 3), enable_t1_t2, {" mov #1, w12"}, write(ifs0, 0x0008)}),
         {3, 0x80A3, 7, 0x8067}},
        {"NSTDIS: no nesting, every handler at IPL 7",
         join({priorities(3, 5),
               enable_t1_t2,
               write(intcon1, 0x8000),
               {" mov #1, w12"},
               write(ifs0, 0x0008)}),
         {3, 0x80E3, 7, 0x80E7}},
        {"CPU IPL 7 masks every source until it is lowered",
         join({priorities(7, 4), enable_t1_t2, write(sr, 0x00E0), write(ifs0, 0x0088), main_mark,
               write(sr, 0)}),
         {0x77, 3, 0x80E3, 7, 0x8087}},
        {"CPU IPL 6: only priority 7 is taken",
         join({priorities(7, 6), enable_t1_t2, write(sr, 0x00C0), write(ifs0, 0x0088), main_mark}),
         {3, 0x80E3, 0x77}},
        {"priority 0 is never taken",
         join({priorities(0, 4), enable_t1_t2, write(ifs0, 0x0008), main_mark}),
         {0x77}},
        {"a flag set while disabled is taken when enabled",
         join({priorities(4, 4), write(ifs0, 0x0008), main_mark, {" bset 0x0094, #3"}}),
         {0x77, 3, 0x8083}},
        {"DISI holds priorities 1..6 for its count",
         join({priorities(6, 4),
               enable_t1_t2,
               {" disi #10"},
               write(ifs0, 0x0008),
               main_mark,
               {" nop", " nop", " nop", " nop", " nop", " nop", " nop", " nop", " nop", " nop",
                " nop"},
               main_mark}),
         {0x77, 3, 0x80C3, 0x77}},
        {"DISI does not hold priority 7",
         join({priorities(7, 4), enable_t1_t2, {" disi #10"}, write(ifs0, 0x0008), main_mark}),
         {3, 0x80E3, 0x77}},
        {"ALTIVT takes the alternate table",
         join({enable_t1_t2, write(intcon2, 0x8000), write(ifs0, 0x0008), main_mark}),
         {0xA1, 0x77}},
        {"a request in IFS1/IEC1/IPC6",
         join({write(ipc0 + 12, 2 << 12), {" bset 0x0096, #11", " bset 0x0086, #11"}, main_mark}),
         {27, 0x77}},
    };
    for (const char* device : devices)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(device) + ": " + c.what);
            EXPECT_EQ(run_logged(c.body, device), c.log);
        }
}

TEST(SimInterrupt, RetfieRestoresTheStatusPriorityAndReturnAddress) {
    // C and N set and IPL 2 before; the handler changes the flags and IPL; the frame holds
    // SR<7:0> above PC<22:16> and the return address.
    const Lines body = {" mov #0x1234, w4", " bset 0x0094, #3", " mov #0x0049, w0",
                        " mov w0, 0x0042",  " bset 0x0084, #3", "after: mov 0x0042, w6"};
    const Lines handler = {" .global __T1Interrupt", "__T1Interrupt:",  " mov [w15-2], w7",
                           " mov [w15-4], w9",       " sub w5, w5, w5", " mov 0x0042, w10",
                           " bclr 0x0084, #3",       " retfie"};
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        Asm_program p(body, handler, device);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = p.machine();
        EXPECT_EQ(m.w(7), 0x4900);
        EXPECT_EQ(m.w(9), p.address_of("after"));
        EXPECT_EQ(m.w(10) & 0x00E0, 4 << 5) << "the handler at T1's reset priority 4";
        EXPECT_EQ(m.w(10) & 0x0002, 0x0002) << "SUB set Z";
        EXPECT_EQ(m.w(6) & 0x00FF, 0x0049) << "C, N and IPL 2 back, Z gone";
        EXPECT_EQ(m.w(4), 0x1234);
        EXPECT_EQ(m.w(15), 0x0800);
        EXPECT_EQ(m.peek_word(0x0044) & 0x0008, 0) << "IPL3";
    }
}

TEST(SimInterrupt, AProgramWaitingInItsEndLoopTakesItsInterruptsUntilNoneCanCome) {
    // Timer 1 every 100 cycles; the fifth handler turns its interrupt off, and the run ends at
    // the end loop. The handlers log the cycle count through timer 2, counting from reset.
    const Lines body = {" mov #0x1000, w13", " mov #99, w0",     " mov w0, 0x0102",
                        " bset 0x0094, #3",  " mov #0x8000, w0", " mov w0, 0x0110",
                        " mov w0, 0x0104"};
    const Lines handler = {" .global __T1Interrupt",
                           "__T1Interrupt:",
                           " push w0",
                           " mov 0x0106, w0",
                           " mov w0, [w13++]",
                           " bclr 0x0084, #3",
                           " inc w12, w12",
                           " mov #5, w0",
                           " cp w12, w0",
                           " bra nz, 1f",
                           " bclr 0x0094, #3",
                           "1: pop w0",
                           " retfie"};
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        Asm_program p(body, handler, device);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = p.machine();
        EXPECT_EQ(m.w(12), 5);
        ASSERT_EQ(m.w(13), 0x1000 + 10);
        // TMR2 started one cycle before TMR1: each entry lies within a turn of the loop (2
        // cycles) after the match, plus the entry's 4 and the handler's PUSH and MOV.
        for (int i = 0; i < 5; ++i) {
            const std::uint16_t t2 = m.peek_word(static_cast<std::uint16_t>(0x1000 + 2 * i));
            const int after_match = t2 - 1 - 100 * (i + 1);
            EXPECT_GE(after_match, 4 + 2);
            EXPECT_LE(after_match, 4 + 2 + 2);
        }
    }
}

TEST(SimInterrupt, AnInterruptComesBetweenTheIterationsOfARepeatLoopWhichThenGoesOn) {
    // Timer 1 matches 20 cycles after it starts, while REPEAT #99 counts W4 up: the handler
    // sees 19 iterations done, RCOUNT 80 and RA in the frame; the loop ends with all 100. A
    // handler that repeats itself saves RCOUNT, as on the part.
    const Lines body = {" mov #19, w0",         " mov w0, 0x0102", " bset 0x0094, #3",
                        " mov #0x8000, w0",     " mov w0, 0x0104", " repeat #99",
                        "repeated: inc w4, w4", " mov w4, w5"};
    const Lines handler = {" .global __T1Interrupt",
                           "__T1Interrupt:",
                           " mov w4, w6",
                           " mov 0x0036, w7",
                           " mov [w15-2], w8",
                           " mov 0x0042, w9",
                           " bclr 0x0084, #3",
                           " bclr 0x0094, #3",
                           " push 0x0036",
                           " repeat #4",
                           " inc w10, w10",
                           " pop 0x0036",
                           " retfie"};
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        Asm_program p(body, handler, device);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = p.machine();
        EXPECT_EQ(m.w(6), 19);
        EXPECT_EQ(m.w(7), 80);
        EXPECT_EQ(m.w(8) & 0x1000, 0x1000) << "RA in the frame";
        EXPECT_EQ(m.w(9) & 0x0010, 0) << "RA clear in the handler";
        EXPECT_EQ(m.w(10), 5) << "a REPEAT of the handler's own, RCOUNT saved around it";
        EXPECT_EQ(m.w(5), 100);
        EXPECT_EQ(m.peek_word(0x0036), 0);
    }
}

TEST(SimInterrupt, ARepeatLoopGoesOnAfterTheReturnWhenNoEventComesLater) {
    // The handler stops timer 1 and waits past its next period, so that no event is due after
    // its RETFIE: the rest of the iterations still run as repeated ones, not the instruction once.
    // A first request, flagged by the program before the timer starts, runs the handler once, so
    // that its words are decoded when the timer's request comes (a word's first run takes the
    // general course).
    const Lines body = {" bset 0x0094, #3", " bset 0x0084, #3", " mov #19, w0",
                        " mov w0, 0x0102",  " mov #0x8000, w0", " mov w0, 0x0104",
                        " repeat #99",      " inc w4, w4",      " mov w4, w5"};
    const Lines handler = {" .global __T1Interrupt", "__T1Interrupt:", " clr 0x0104",
                           " bclr 0x0084, #3", " mov #30, w1",   "wait: dec w1, w1",
                           " bra nz, wait",    " retfie"};
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        Asm_program p(body, handler, device);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(p.machine().w(5), 100);
        EXPECT_EQ(p.machine().peek_word(0x0036), 0);
    }
}

TEST(SimInterrupt, TheRegistersKeepOnlyTheRequestsEachPartHas) {
    // From the parts' vector tables and IFS bit fields: the 24F part lacks requests 4, 14, 15,
    // 21..24 among the first 32; the others lack 15 and 21.
    struct Part {
        const char* device;
        std::uint16_t ifs0_bits, ifs1_bits;
        std::uint16_t ipc1_reset, ipc3_reset, ipc5_reset, ipc1_ones;
    };
    const Part parts[] = {
        {"24FJ64GA002", 0x3FEF, 0xFE1F, 0x4440, 0x0044, 0x0004, 0x7770},
        {"24HJ128GP502", 0x7FFF, 0xFFDF, 0x4444, 0x0444, 0x4404, 0x7777},
        {"33FJ128GP802", 0x7FFF, 0xFFDF, 0x4444, 0x0444, 0x4404, 0x7777},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.device);
        // Reset values first, then all ones written (at CPU IPL 7: nothing is taken).
        Asm_program p({" mov #0x00E0, w0", " mov w0, 0x0042", " mov 0x00A6, w1", " mov 0x00AA, w2",
                       " mov 0x00AE, w3", " mov 0x00A4, w4", " setm w0", " mov w0, 0x0084",
                       " mov w0, 0x0086", " mov w0, 0x0094", " mov w0, 0x0096", " mov w0, 0x00A6",
                       " clr 0x0094", " clr 0x0096"},
                      {}, part.device);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = p.machine();
        EXPECT_EQ(m.w(1), part.ipc1_reset);
        EXPECT_EQ(m.w(2), part.ipc3_reset);
        EXPECT_EQ(m.w(3), part.ipc5_reset);
        EXPECT_EQ(m.w(4), 0x4444);
        EXPECT_EQ(m.peek_word(ifs0), part.ifs0_bits);
        EXPECT_EQ(m.peek_word(ifs1), part.ifs1_bits);
        EXPECT_EQ(m.peek_word(0x00A6), part.ipc1_ones);
        EXPECT_EQ(m.peek_word(iec0), 0);
    }
}

} // namespace

} // namespace interrupt_test
