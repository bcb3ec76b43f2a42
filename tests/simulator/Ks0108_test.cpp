// The KS0108 model against bus masters written as straight assembler: each master writes whole
// LATx and TRISx values (two instructions a write, the second stamping the change), waits with
// REPEAT, and so moves RS, RW, E, the chip selects and the data lines at cycles planned from the
// board's clock. A read stores PORTB in RAM from 0x0900 on. The RAM, counters, screens, bytes
// read and violations must be what the controllers' data sheet gives for them.

#include "Pin_bench.h"
#include "support/Asm_program.h"
#include "support/Ks0108.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ks0108::Violation_kind;
using ks0108::Wiring;

constexpr std::uint16_t samples_at = 0x0900;
constexpr int left = 1, right = 2, both = 3;

// The default control pins, the bus on PORTB's high byte.
Wiring bench_wiring() {
    Wiring w;
    w.data_high = true;
    return w;
}

struct Master : Port_master {
    explicit Master(double fcy_hz, Wiring w = bench_wiring())
        : Port_master(fcy_hz, w.data_port, w.data_high), wiring(w) {
        body.push_back(" mov #" + hex4(samples_at) + ", w2");
        at += 1;
        // The chip selects high (nothing addressed), then every line an output.
        bit(wiring.cs1, true);
        bit(wiring.cs2, true);
        put('A');
        put('B');
        std::array<std::uint16_t, 2> mask{};
        const auto use = [&](sim::Pin p) { mask[sim::Board::index(p.port)] |= 1u << p.bit; };
        for (const sim::Pin p : {wiring.rs, wiring.en, wiring.rw, wiring.cs1, wiring.cs2}) use(p);
        for (int i = 0; i < 8; ++i) use(wiring.data(i));
        tris = {static_cast<std::uint16_t>(~mask[0]), static_cast<std::uint16_t>(~mask[1])};
        put_tris('A');
        put_tris('B');
    }
    Wiring wiring;
    double gap_us = 2;      // after each access
    double setup_us = 0.25; // data and control lines before E rises
    double pulse_us = 0.5;  // E high, padding only (the E writes add their own cycles)
    std::uint64_t last_fall = 0;

    // RS, RW and the chip selects set, on every port they use.
    void address(int chips, bool rs, bool read) {
        bit(wiring.cs1, (chips & left) == 0);
        bit(wiring.cs2, (chips & right) == 0);
        bit(wiring.rs, rs);
        bit(wiring.rw, read);
        put('A');
        put('B');
    }
    void write(int chips, bool rs, unsigned byte) {
        bus_input(false);
        data_bits(byte);
        address(chips, rs, false);
        wait_us(setup_us);
        bit(wiring.en, true);
        put(wiring.en.port);
        wait_us(pulse_us);
        bit(wiring.en, false);
        last_fall = put(wiring.en.port);
        wait_us(gap_us);
    }
    void command(int chips, unsigned byte) { write(chips, false, byte); }
    void data(int chips, unsigned byte) { write(chips, true, byte); }
    // A read: PORTB stored sample_after cycles after E rose (by default once the data delay has
    // passed), E then held for the rest of the pulse.
    void read(int chips, bool rs, int sample_after = -1, bool release_bus = true) {
        if (release_bus) bus_input(true);
        address(chips, rs, true);
        wait_us(setup_us);
        bit(wiring.en, true);
        put(wiring.en.port);
        const std::uint64_t delay =
            sample_after >= 0 ? static_cast<std::uint64_t>(sample_after)
                              : static_cast<std::uint64_t>(std::ceil(0.32 * fcy / 1e6 - 1e-9));
        wait_cycles(delay);
        body.push_back(" mov 0x02CA, w1");
        body.push_back(" mov w1, [w2++]");
        at += 2;
        const std::uint64_t high = cycles(pulse_us) + 2;
        if (high > delay + 2) wait_cycles(high - delay - 2);
        bit(wiring.en, false);
        last_fall = put(wiring.en.port);
        wait_us(gap_us);
    }
    void init() {
        command(both, 0xC0);
        command(both, 0x3F);
    }
};

struct Bench : Pin_bench {
    Bench(const Master& master, ks0108::Ks0108& lcd) : Pin_bench(master.body, master.fcy, lcd) {}
    // The byte the n-th read put on the bus.
    std::uint8_t sample(int n, const Wiring& w = bench_wiring()) {
        const std::uint16_t port = sample_word(samples_at, n);
        return static_cast<std::uint8_t>(w.data_high ? port >> 8 : port);
    }
};

TEST(Ks0108, RefusesControlLinesOnTheBus) {
    // The compiler's defaults: RS and E are RB3 and RB2, inside the bus on PORTB's low byte.
    EXPECT_THROW(ks0108::Ks0108{}, std::invalid_argument);
    Wiring shared = bench_wiring();
    shared.cs2 = shared.cs1;
    EXPECT_THROW(ks0108::Ks0108{shared}, std::invalid_argument);
    EXPECT_NO_THROW(ks0108::Ks0108{bench_wiring()});
    Wiring low_byte = bench_wiring();
    low_byte.data_high = false;
    low_byte.rs = {'B', 8};
    low_byte.en = {'B', 9};
    EXPECT_NO_THROW(ks0108::Ks0108{low_byte});
}

// Instructions and data writes: each controller on its own and both at once, the column
// counter stepping and turning at 63, the page and start line commands and display on/off.
TEST(Ks0108, InstructionsAndWritesFillEachHalf) {
    Master m(4e6);
    m.init();
    // Left half: page 2, columns 5-7.
    m.command(left, 0xB8 | 2);
    m.command(left, 0x40 | 5);
    for (const unsigned b : {0x81u, 0x42u, 0xFFu}) m.data(left, b);
    // Right half: page 7 from column 63, the counter turning to 0.
    m.command(right, 0xB8 | 7);
    m.command(right, 0x40 | 63);
    m.data(right, 0x01);
    m.data(right, 0x80);
    // Both at once: page 4, column 10, one byte each.
    m.command(both, 0xB8 | 4);
    m.command(both, 0x40 | 10);
    m.data(both, 0x3C);
    // The right display off; nothing selected: a strobe that no controller takes.
    m.command(right, 0x3E);
    m.command(0, 0x3F);
    ks0108::Ks0108 lcd(bench_wiring());
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(lcd.ram(0, 2, 5), 0x81);
    EXPECT_EQ(lcd.ram(0, 2, 6), 0x42);
    EXPECT_EQ(lcd.ram(0, 2, 7), 0xFF);
    EXPECT_EQ(lcd.ram(1, 7, 63), 0x01);
    EXPECT_EQ(lcd.ram(1, 7, 0), 0x80);
    EXPECT_EQ(lcd.ram(0, 4, 10), 0x3C);
    EXPECT_EQ(lcd.ram(1, 4, 10), 0x3C);
    EXPECT_EQ(lcd.column(0), 11);
    EXPECT_EQ(lcd.column(1), 11);
    EXPECT_EQ(lcd.page(0), 4);
    EXPECT_TRUE(lcd.display_on(0));
    EXPECT_FALSE(lcd.display_on(1));
    EXPECT_EQ(lcd.status(0), 0x00);
    EXPECT_EQ(lcd.status(1), 0x20);

    ks0108::Bitmap glass = ks0108::blank_bitmap();
    const auto put = [&](int x, int page, unsigned byte) {
        for (int r = 0; r < 8; ++r)
            if ((byte >> r & 1) != 0) glass[page * 8 + r][x] = '#';
    };
    put(5, 2, 0x81);
    put(6, 2, 0x42);
    put(7, 2, 0xFF);
    put(10, 4, 0x3C);
    EXPECT_EQ(lcd.screen(), glass); // the right half is off
    put(127, 7, 0x01);
    put(64, 7, 0x80);
    put(74, 4, 0x3C);
    EXPECT_EQ(lcd.bitmap(), glass);
    EXPECT_TRUE(lcd.pixel(5, 16));
    EXPECT_TRUE(lcd.pixel(127, 56));
    EXPECT_FALSE(lcd.pixel(127, 57));
    // Every strobe is an access; the one with no controller selected is none.
    int writes = 0;
    for (const ks0108::Access& a : lcd.accesses()) {
        EXPECT_TRUE(a.accepted);
        EXPECT_FALSE(a.read);
        ++writes;
    }
    EXPECT_EQ(writes, 15);
}

// Reads: the dummy read gives the latch as the last read left it, each read loads the latch
// from the counter and steps it; the status gives busy, display off and never reset.
TEST(Ks0108, ReadsGoThroughTheOutputLatch) {
    Master m(4e6);
    m.init();
    m.command(right, 0xB8 | 3);
    m.command(right, 0x40 | 20);
    for (const unsigned b : {0x11u, 0x22u, 0x33u}) m.data(right, b);
    m.command(right, 0x40 | 20);
    m.read(right, true); // 0: the dummy read, the latch still 0
    m.read(right, true); // 1: 0x11
    m.read(right, true); // 2: 0x22
    m.command(right, 0x40 | 63);
    m.read(right, true); // 3: the dummy read gives 0x33, the byte the last read loaded
    m.read(right, true); // 4: column 63's byte, the counter turning to 0
    m.read(left, false); // 5: status, left on and idle
    m.command(left, 0x3E);
    m.read(left, false); // 6: status, left off
    // Before the data delay the bus is not yet driven: the released lines read 0.
    m.command(right, 0x3E);
    m.read(right, false, 0); // 7: as E rose
    m.read(right, false, 1); // 8: 250 ns after, still under the delay
    m.read(right, false, 2); // 9: 500 ns after: the status
    ks0108::Ks0108 lcd(bench_wiring());
    lcd.fill_ram(0xA5);
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(bench.sample(0), 0x00);
    EXPECT_EQ(bench.sample(1), 0x11);
    EXPECT_EQ(bench.sample(2), 0x22);
    EXPECT_EQ(bench.sample(3), 0x33);
    EXPECT_EQ(bench.sample(4), 0xA5);
    EXPECT_EQ(bench.sample(5), 0x00);
    EXPECT_EQ(bench.sample(6), 0x20);
    EXPECT_EQ(bench.sample(7), 0x00);
    EXPECT_EQ(bench.sample(8), 0x00);
    EXPECT_EQ(bench.sample(9), 0x20);
    EXPECT_EQ(lcd.column(1), 1);
    EXPECT_EQ(lcd.output_latch(1), 0xA5);
    EXPECT_EQ(lcd.ram(1, 3, 23), 0xA5);
}

TEST(Ks0108, StatusShowsBusyWhileAnInstructionRuns) {
    Master m(4e6);
    m.gap_us = 20;
    m.init();
    m.gap_us = 0.5;
    m.command(left, 0x3E);
    m.gap_us = 20;
    m.read(left, false); // E rises about 2 us after the write's fall: busy
    m.read(left, false);
    ks0108::Ks0108 lcd(bench_wiring(), ks0108::slow_busy_us);
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(bench.sample(0), 0xA0);
    EXPECT_EQ(bench.sample(1), 0x20);
}

// A driver that polls the busy flag before each write at a slow controller's busy time: every
// write is taken, and the polls are counted in W3.
TEST(Ks0108, PollingTheBusyFlagKeepsEveryWrite) {
    Master m(4e6);
    m.gap_us = 0;
    const auto poll = [&](int chips) {
        static int label = 0;
        const std::string name = "poll_" + std::to_string(label++);
        m.bus_input(true);
        m.address(chips, false, true);
        m.body.insert(m.body.end(), {name + ":", " bset.b 0x02CC, #2", " nop", " nop",
                                     " mov 0x02CA, w1", " bclr.b 0x02CC, #2", " inc w3, w3",
                                     " repeat #2", " nop", " btsc w1, #15", " bra " + name});
    };
    for (const unsigned b : {0xC0u, 0x3Fu}) {
        poll(both);
        m.command(both, b);
    }
    for (int k = 0; k < 6; ++k) {
        poll(left);
        m.data(left, 0x10u + static_cast<unsigned>(k));
    }
    ks0108::Ks0108 lcd(bench_wiring(), ks0108::slow_busy_us);
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(lcd.ram(0, 0, k), 0x10 + k);
    // Each poll but the first saw the controller busy at least twice.
    EXPECT_GE(bench.program.machine().w(3), 8 + 7 * 2);
}

TEST(Ks0108, ReportsEachViolationOnce) {
    struct Case {
        const char* name;
        double fcy;
        void (*master)(Master&);
        Violation_kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"a write while busy", 4e6,
         [](Master& m) {
             m.gap_us = 0;
             m.command(left, 0xB8 | 1);
             m.command(left, 0x40 | 9); // refused
         },
         Violation_kind::busy, "instruction 0x49 written"},
        {"E high 250 ns", 4e6,
         [](Master& m) {
             m.body.insert(m.body.end(), {" bset.b 0x02CC, #2", " bclr.b 0x02CC, #2"});
             m.at += 2;
         },
         Violation_kind::e_pulse, "E high 0.250 us, under 0.450 us"},
        {"E cycle 750 ns", 4e6,
         [](Master& m) {
             // Nothing selected: the strobes are no writes.
             m.address(0, false, false);
             m.body.insert(m.body.end(), {" bset.b 0x02CC, #2", " nop", " bclr.b 0x02CC, #2",
                                          " bset.b 0x02CC, #2", " nop", " bclr.b 0x02CC, #2"});
             m.at += 6;
         },
         Violation_kind::e_cycle, "E cycle 0.750 us, under 1.000 us"},
        {"data set 125 ns before E fell", 16e6,
         [](Master& m) {
             m.bit(m.wiring.en, true);
             m.put('B');
             m.wait_us(0.5);
             m.data_bits(0x5A);
             m.put('B');
             m.bit(m.wiring.en, false);
             m.put('B');
         },
         Violation_kind::data_setup, "data set 0.125 us before E fell, under 0.200 us"},
        {"the bus left an output on a read", 4e6,
         [](Master& m) { m.read(right, false, -1, false); }, Violation_kind::contention,
         "the part drives the data bus (lines 0xFF)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Master m(c.fcy);
        m.address(left, false, false);
        m.wait_us(2);
        c.master(m);
        ks0108::Ks0108 lcd(bench_wiring(), 5.0);
        Bench bench(m, lcd);
        bench.run();
        ASSERT_EQ(lcd.violations().size(), 1u) << lcd.violation_report();
        EXPECT_EQ(lcd.violations()[0].kind, c.kind);
        EXPECT_NE(lcd.violations()[0].what.find(c.text), std::string::npos)
            << lcd.violation_report();
    }
}

// The two controllers selected for a read of different bytes drive the bus against each other.
TEST(Ks0108, BothControllersReadingDifferentBytesContend) {
    Master m(4e6);
    m.command(right, 0x3F); // left off (status 0x20), right on (0x00)
    m.read(both, false);
    ks0108::Ks0108 lcd(bench_wiring());
    Bench bench(m, lcd);
    bench.run();
    ASSERT_EQ(lcd.violations().size(), 1u) << lcd.violation_report();
    EXPECT_EQ(lcd.violations()[0].kind, Violation_kind::contention);
    EXPECT_EQ(bench.sample(0), 0x00);
}

// The start line scrolls each half on its own: RAM row l is shown on the top row.
TEST(Ks0108, StartLineScrollsEachHalf) {
    Master m(4e6);
    m.init();
    // Row 0 and row 63 of column 0 in each half.
    m.command(both, 0xB8 | 0);
    m.command(both, 0x40 | 0);
    m.data(both, 0x01);
    m.command(both, 0xB8 | 7);
    m.command(both, 0x40 | 0);
    m.data(both, 0x80);
    m.command(left, 0xC0 | 5);
    m.command(right, 0xC0 | 63);
    ks0108::Ks0108 lcd(bench_wiring());
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(lcd.start_line(0), 5);
    EXPECT_EQ(lcd.start_line(1), 63);
    ks0108::Bitmap glass = ks0108::blank_bitmap();
    glass[59][0] = '#'; // row 0 with start line 5
    glass[58][0] = '#'; // row 63
    glass[1][64] = '#'; // row 0 with start line 63
    glass[0][64] = '#'; // row 63
    EXPECT_EQ(lcd.screen(), glass);
}

} // namespace

namespace {

// A machine reset in the middle of a read releases the bus; the controllers keep their RAM and
// registers, and the program run again from reset drives them without a fault.
TEST(Ks0108, MachineResetReleasesTheBusAndKeepsTheRam) {
    Master m(4e6);
    m.init();
    m.command(left, 0x40 | 9);
    m.data(left, 0x77);
    m.command(right, 0x3E);
    m.read(right, false);
    // Stop while E is high, the status (0x20) on the bus.
    const auto sample = std::find(m.body.rbegin(), m.body.rend(), " mov 0x02CA, w1");
    m.body.insert(sample.base() - 1, "held:");
    ks0108::Ks0108 lcd(bench_wiring());
    Bench bench(m, lcd);
    sim::Run_limits limits;
    limits.until = "held";
    ASSERT_EQ(bench.program.run({}, 0, limits).kind, sim::Stop_kind::label);
    sim::Board& board = bench.program.machine().board();
    const sim::Pin bit5 = bench_wiring().data(5);
    EXPECT_TRUE(board.level(bit5));
    EXPECT_FALSE(board.floating(bit5));
    bench.program.machine().reset();
    EXPECT_TRUE(board.floating(bit5));
    EXPECT_EQ(lcd.ram(0, 0, 9), 0x77);
    EXPECT_EQ(lcd.column(0), 10);
    EXPECT_FALSE(lcd.display_on(1));
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(lcd.ram(0, 0, 9), 0x77);
    EXPECT_EQ(bench.sample(0), 0x20);
}

} // namespace
