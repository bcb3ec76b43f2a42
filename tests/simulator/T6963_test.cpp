// The T6963 model against bus masters written as straight assembler: each master writes whole
// LATx and TRISx values (two instructions a write, the second stamping the change), waits with
// REPEAT, and so moves C/D, CE, WR, RD, RST and the data lines at cycles planned from the
// board's clock. A read stores PORTB in RAM from 0x0900 on. The RAM, registers, readouts, bytes
// read and violations must be what the controller's data sheet gives for them.

#include "Pin_bench.h"
#include "support/Asm_program.h"
#include "support/T6963.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using t6963::Violation_kind;
using t6963::Wiring;

constexpr std::uint16_t samples_at = 0x0900;
constexpr bool command_byte = true, data_byte = false;

// The bus on PORTB's low byte as the compiler's default, the control lines on RA0-RA4.
Wiring bench_wiring() {
    Wiring w;
    w.cd = {'A', 0};
    w.ce = {'A', 1};
    w.wr = {'A', 2};
    w.rd = {'A', 3};
    w.rst = {'A', 4};
    return w;
}

const char* port_of(char port) {
    return port == 'A' ? "0x02C2" : "0x02CA";
}

struct Master : Port_master {
    explicit Master(double fcy_hz, Wiring w = bench_wiring())
        : Port_master(fcy_hz, w.data_port, w.data_high), wiring(w) {
        body.push_back(" mov #" + hex4(samples_at) + ", w2");
        at += 1;
        // CE, WR, RD and RST high (idle, out of reset), then every line an output.
        for (const sim::Pin p : {wiring.ce, wiring.wr, wiring.rd, wiring.rst}) bit(p, true);
        put('A');
        put('B');
        std::array<std::uint16_t, 2> mask{};
        const auto use = [&](sim::Pin p) { mask[sim::Board::index(p.port)] |= 1u << p.bit; };
        for (const sim::Pin p : {wiring.cd, wiring.ce, wiring.wr, wiring.rd, wiring.rst}) use(p);
        for (int i = 0; i < 8; ++i) use(wiring.data(i));
        tris = {static_cast<std::uint16_t>(~mask[0]), static_cast<std::uint16_t>(~mask[1])};
        // RST's port last: the controller leaves reset with CE, WR and RD already high.
        const char rst_port = wiring.rst.port == 'A' ? 'A' : 'B';
        put_tris(rst_port == 'A' ? 'B' : 'A');
        put_tris(rst_port);
        wait_us(2);
    }
    Wiring wiring;
    double gap_us = 2;      // after each access
    double setup_us = 0.25; // C/D and data before the access begins
    double pulse_us = 0.5;  // the access, padding only (its writes add their own cycles)

    // CE and the strobe together, on their port(s).
    void strobe(sim::Pin line, bool low) {
        bit(wiring.ce, !low);
        bit(line, !low);
        put(line.port);
        if (wiring.ce.port != line.port) put(wiring.ce.port);
    }
    void write(bool cd, unsigned byte) {
        bus_input(false);
        data_bits(byte);
        bit(wiring.cd, cd);
        put('B');
        put('A');
        wait_us(setup_us);
        strobe(wiring.wr, true);
        wait_us(pulse_us);
        strobe(wiring.wr, false);
        wait_us(gap_us);
    }
    // The parameter bytes, then the command.
    void command(unsigned code, std::initializer_list<unsigned> parameters = {}) {
        for (const unsigned p : parameters) write(data_byte, p);
        write(command_byte, code);
    }
    void word_command(unsigned code, unsigned word) { command(code, {word & 0xFF, word >> 8}); }
    // A read: PORTB stored sample_after cycles after the access began (by default once the
    // access time has passed), the access then held for the rest of the pulse.
    void read(bool cd, int sample_after = -1, bool release_bus = true) {
        if (release_bus) bus_input(true);
        bit(wiring.cd, cd);
        put('A');
        wait_us(setup_us);
        strobe(wiring.rd, true);
        const std::uint64_t delay =
            sample_after >= 0 ? static_cast<std::uint64_t>(sample_after)
                              : static_cast<std::uint64_t>(std::ceil(0.15 * fcy / 1e6 - 1e-9));
        wait_cycles(delay);
        body.push_back(std::string(" mov ") + port_of(wiring.data_port) + ", w1");
        body.push_back(" mov w1, [w2++]");
        at += 2;
        const std::uint64_t low = cycles(pulse_us) + 2;
        if (low > delay + 2) wait_cycles(low - delay - 2);
        strobe(wiring.rd, false);
        wait_us(gap_us);
    }
    void status() { read(command_byte); }
    void data_read() { read(data_byte); }
};

struct Bench : Pin_bench {
    Bench(const Master& master, t6963::T6963& lcd) : Pin_bench(master.body, master.fcy, lcd) {}
    // The byte the n-th read put on the bus.
    std::uint8_t sample(int n, const Wiring& w = bench_wiring()) {
        const std::uint16_t port = sample_word(samples_at, n);
        return static_cast<std::uint8_t>(w.data_high ? port >> 8 : port);
    }
};

TEST(T6963, RefusesSharedPinsAndBadSettings) {
    // The compiler's defaults: C/D and CE share RA0, WR and RST share RA1.
    EXPECT_THROW(t6963::T6963{}, std::invalid_argument);
    Wiring on_bus = bench_wiring();
    on_bus.rd = {'B', 7};
    EXPECT_THROW(t6963::T6963{on_bus}, std::invalid_argument);
    Wiring high = bench_wiring();
    high.data_high = true;
    high.rd = {'B', 7};
    EXPECT_NO_THROW(t6963::T6963{high});
    EXPECT_THROW((t6963::T6963{bench_wiring(), 0}), std::invalid_argument);
    EXPECT_THROW((t6963::T6963{bench_wiring(), 65537}), std::invalid_argument);
    EXPECT_THROW((t6963::T6963{bench_wiring(), 8192, 7}), std::invalid_argument);
    EXPECT_NO_THROW((t6963::T6963{bench_wiring(), 65536, 8}));
}

// The status: STA0 and STA1 when ready outside the auto modes, STA3 in auto write, STA2 in auto
// read, none of them while busy; STA5 and STA7 always. Before the access time the bus is not
// yet driven: the released lines read 0.
TEST(T6963, StatusGivesTheReadyBitsOfTheMode) {
    Master m(4e6);
    m.gap_us = 20;
    m.status(); // 0: ready
    m.gap_us = 0.5;
    m.command(0x98); // display on
    m.gap_us = 20;
    m.status(); // 1: busy, about 2 us after the write
    m.status(); // 2: ready again
    m.command(0xB0);
    m.status(); // 3: auto write
    m.command(0xB2);
    m.command(0xB1);
    m.status(); // 4: auto read
    m.command(0xB2);
    m.read(command_byte, 0); // 5: as the access began
    m.read(command_byte, 1); // 6: 250 ns after: the status
    t6963::T6963 lcd(bench_wiring(), 8192, 6, t6963::slow_busy_us);
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(bench.sample(0), 0xA3);
    EXPECT_EQ(bench.sample(1), 0xA0);
    EXPECT_EQ(bench.sample(2), 0xA3);
    EXPECT_EQ(bench.sample(3), 0xA8);
    EXPECT_EQ(bench.sample(4), 0xA4);
    EXPECT_EQ(bench.sample(5), 0x00);
    EXPECT_EQ(bench.sample(6), 0xA3);
    EXPECT_EQ(lcd.status(), 0xA3);
    EXPECT_EQ(lcd.display_mode(), 0x08);
}

// Each register command with its parameter bytes, and the command log they leave.
TEST(T6963, CommandsSetTheRegisters) {
    Master m(4e6);
    m.command(0x21, {12, 5});      // cursor: column 12, row 5
    m.command(0x22, {0x03, 0x00}); // CG RAM in the 2 KB block 3
    m.word_command(0x24, 0x1234);  // address pointer
    m.word_command(0x40, 0x0100);  // text home
    m.command(0x41, {30, 0});      // text area
    m.word_command(0x42, 0x0200);  // graphic home
    m.command(0x43, {40, 0});      // graphic area
    m.command(0x89);               // EXOR, external CG
    m.command(0x9E);               // graphic, text and cursor on, no blink
    m.command(0xA2);               // a 3-line cursor
    t6963::T6963 lcd(bench_wiring());
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(lcd.cursor_column(), 12);
    EXPECT_EQ(lcd.cursor_row(), 5);
    EXPECT_EQ(lcd.offset(), 3);
    EXPECT_EQ(lcd.address_pointer(), 0x1234);
    EXPECT_EQ(lcd.text_home(), 0x0100);
    EXPECT_EQ(lcd.text_area(), 30);
    EXPECT_EQ(lcd.graphic_home(), 0x0200);
    EXPECT_EQ(lcd.graphic_area(), 40);
    EXPECT_EQ(lcd.mode(), 0x09);
    EXPECT_EQ(lcd.display_mode(), 0x0E);
    EXPECT_EQ(lcd.cursor_lines(), 3);
    const std::vector<std::array<unsigned, 4>> log = {
        {0x21, 2, 12, 5}, {0x22, 2, 3, 0}, {0x24, 2, 0x34, 0x12}, {0x40, 2, 0x00, 0x01},
        {0x41, 2, 30, 0}, {0x42, 2, 0, 2}, {0x43, 2, 40, 0},      {0x89, 0, 0, 0},
        {0x9E, 0, 0, 0},  {0xA2, 0, 0, 0},
    };
    ASSERT_EQ(lcd.commands().size(), log.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        const t6963::Command& c = lcd.commands()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.code, log[i][0]);
        EXPECT_EQ(c.parameters, static_cast<int>(log[i][1]));
        EXPECT_EQ(c.d1, log[i][2]);
        EXPECT_EQ(c.d2, log[i][3]);
        EXPECT_TRUE(c.accepted);
    }
    // 14 parameter bytes and 10 commands, every one a write taken.
    EXPECT_EQ(lcd.accesses().size(), 24u);
}

// Data write and read with the pointer stepping up, down or staying; the read command loads
// the output register, which the data read after it gives.
TEST(T6963, DataWritesAndReadsStepThePointer) {
    Master m(4e6);
    m.word_command(0x24, 0x0010);
    m.command(0xC0, {0x11}); // 0x10, up
    m.command(0xC0, {0x22}); // 0x11, up
    m.command(0xC2, {0x33}); // 0x12, down
    m.command(0xC4, {0x44}); // 0x11 (overwrites 0x22), stays
    m.command(0xC4, {0x55}); // 0x11 again
    m.word_command(0x24, 0x0010);
    m.command(0xC1);
    m.data_read(); // 0: 0x11, the pointer at 0x11
    m.command(0xC5);
    m.data_read(); // 1: 0x55, the pointer stays
    m.command(0xC3);
    m.data_read(); // 2: 0x55, the pointer down at 0x10
    m.command(0xC1);
    m.data_read(); // 3: 0x11
    m.word_command(0x24, 0x0012);
    m.command(0xC5);
    m.data_read(); // 4: 0x33
    t6963::T6963 lcd(bench_wiring());
    lcd.fill_ram(0xA5);
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(lcd.ram(0x0F), 0xA5);
    EXPECT_EQ(lcd.ram(0x10), 0x11);
    EXPECT_EQ(lcd.ram(0x11), 0x55);
    EXPECT_EQ(lcd.ram(0x12), 0x33);
    EXPECT_EQ(lcd.ram(0x13), 0xA5);
    const std::uint8_t read[] = {0x11, 0x55, 0x55, 0x11, 0x33};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bench.sample(i), read[i]) << "read " << i;
    EXPECT_EQ(lcd.address_pointer(), 0x12);
}

// Auto write fills the RAM from the pointer, auto read gives it back, each stepping the
// pointer; auto reset ends either. Bit set and reset change one bit of the byte at the pointer.
TEST(T6963, AutoModesAndBitSetAndReset) {
    Master m(4e6);
    m.word_command(0x24, 0x0100);
    m.command(0xB0);
    for (const unsigned b : {0x01u, 0x02u, 0x03u, 0x04u}) m.write(data_byte, b);
    m.command(0xB2);
    m.word_command(0x24, 0x0101);
    m.command(0xB1);
    for (int i = 0; i < 3; ++i) m.data_read(); // 0-2: 0x02, 0x03, 0x04
    m.command(0xB2);
    m.word_command(0x24, 0x0200);
    m.command(0xF8 | 7); // bit 7 set
    m.command(0xF8 | 0); // bit 0 set
    m.command(0xF0 | 3); // bit 3 reset
    m.command(0xC5);
    m.data_read(); // 3: the fill 0x0C with bits 7 and 0 set, bit 3 cleared
    t6963::T6963 lcd(bench_wiring());
    lcd.fill_ram(0x0C);
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lcd.ram(0x100 + i), i + 1);
    EXPECT_EQ(lcd.ram(0x104), 0x0C);
    EXPECT_EQ(bench.sample(0), 0x02);
    EXPECT_EQ(bench.sample(1), 0x03);
    EXPECT_EQ(bench.sample(2), 0x04);
    EXPECT_EQ(lcd.ram(0x200), 0x85);
    EXPECT_EQ(bench.sample(3), 0x85);
    EXPECT_EQ(lcd.address_pointer(), 0x200);
    EXPECT_EQ(lcd.auto_mode(), t6963::Auto_mode::off);
}

// The readouts: the text area as text from its home, the graphic area as pixels of the font
// width, CG RAM patterns at the offset's block.
TEST(T6963, ReadsTextGraphicAndCgRam) {
    Master m(4e6);
    m.word_command(0x40, 0x0000);
    m.command(0x41, {4, 0});
    m.word_command(0x42, 0x0100);
    m.command(0x43, {2, 0});
    m.command(0x22, {0x01, 0x00}); // CG RAM from 0x0800: code 0x80 at 0x0C00
    // Text: "Hi" on row 0, code 0x80 at row 1 column 3.
    m.word_command(0x24, 0x0000);
    m.command(0xC0, {'H' - 0x20});
    m.command(0xC0, {'i' - 0x20});
    m.word_command(0x24, 0x0007);
    m.command(0xC0, {0x80});
    // Graphic: row 0 0xFF 0x81, row 1 0x3F 0x01.
    m.word_command(0x24, 0x0100);
    for (const unsigned b : {0xFFu, 0x81u, 0x3Fu, 0x01u}) m.command(0xC0, {b});
    // The arrow pattern of code 0x80.
    m.word_command(0x24, 0x0C00);
    m.command(0xB0);
    for (const unsigned b : {0x18u, 0x3Cu, 0x7Eu, 0xFFu, 0x18u, 0x18u, 0x18u, 0x00u})
        m.write(data_byte, b);
    m.command(0xB2);
    for (const int width : {8, 6}) {
        SCOPED_TRACE(width);
        t6963::T6963 lcd(bench_wiring(), 8192, width);
        Bench bench(m, lcd);
        bench.run();
        EXPECT_EQ(lcd.violation_report(), "");
        const std::vector<std::string> text = {"Hi  ", "   \x80"};
        EXPECT_EQ(lcd.text_lines(2), text);
        EXPECT_EQ(lcd.text_code(3, 1), 0x80);
        EXPECT_EQ(lcd.cg_address(0x80), 0x0C00);
        const std::array<std::uint8_t, 8> arrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0};
        EXPECT_EQ(lcd.cg_pattern(0x80), arrow);
        if (width == 8) {
            const t6963::Bitmap glass = {"#########......#", "..######.......#"};
            EXPECT_EQ(lcd.graphic_bitmap(2), glass);
            EXPECT_EQ(lcd.cg_bitmap(0x80)[3], "########");
            EXPECT_EQ(lcd.cg_bitmap(0x80)[0], "...##...");
        } else {
            // Six pixels a byte: its bits 5-0.
            const t6963::Bitmap glass = {"######.....#", "######.....#"};
            EXPECT_EQ(lcd.graphic_bitmap(2), glass);
            EXPECT_EQ(lcd.cg_bitmap(0x80)[2], "#####.");
            EXPECT_EQ(lcd.cg_bitmap(0x80)[0], ".##...");
        }
        EXPECT_TRUE(lcd.pixel(width + width - 1, 1));
        EXPECT_FALSE(lcd.pixel(width, 1));
    }
}

// A driver that checks STA0 and STA1 before each access at a slow controller's busy time:
// every access is taken, and the polls are counted in W3.
TEST(T6963, PollingTheStatusKeepsEveryWrite) {
    Master m(4e6);
    m.gap_us = 0;
    int label = 0;
    const auto poll = [&] {
        const std::string name = "poll_" + std::to_string(label++);
        m.bus_input(true);
        m.bit(m.wiring.cd, true);
        m.put('A');
        // RA1 (CE) and RA3 (RD) low together, PORTB read, both high again.
        m.body.insert(m.body.end(),
                      {name + ":", " mov #0x0015, w0", " mov w0, 0x02C4", " nop", " mov 0x02CA, w1",
                       " mov #0x001F, w0", " mov w0, 0x02C4", " inc w3, w3", " and w1, #3, w1",
                       " sub w1, #3, w1", " bra nz, " + name});
    };
    const auto write = [&](bool cd, unsigned byte) {
        poll();
        m.write(cd, byte);
    };
    write(data_byte, 0x00);
    write(data_byte, 0x03);
    write(command_byte, 0x24);
    for (int k = 0; k < 6; ++k) {
        write(data_byte, 0x10u + static_cast<unsigned>(k));
        write(command_byte, 0xC0);
    }
    t6963::T6963 lcd(bench_wiring(), 8192, 6, t6963::slow_busy_us);
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(lcd.ram(0x300 + k), 0x10 + k);
    // Each poll but the first saw the controller busy at least twice.
    EXPECT_GE(bench.program.machine().w(3), 15 + 14 * 2);
}

TEST(T6963, ReportsEachViolationOnce) {
    // WR and CE on PORTB's high byte beside the bus, for a data change as the write ends.
    Wiring beside = bench_wiring();
    beside.wr = {'B', 8};
    beside.ce = {'B', 9};
    struct Case {
        const char* name;
        double fcy;
        Wiring wiring;
        void (*master)(Master&);
        Violation_kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"a command while busy", 4e6, bench_wiring(),
         [](Master& m) {
             m.gap_us = 0;
             m.command(0x98);
             m.command(0x9C); // refused
         },
         Violation_kind::busy, "command 0x9C written"},
        {"a data read while busy", 4e6, bench_wiring(),
         [](Master& m) {
             m.gap_us = 0;
             m.command(0xC1);
             m.gap_us = 2;
             m.data_read();
         },
         Violation_kind::busy, "data read"},
        {"an access of 62.5 ns", 16e6, bench_wiring(),
         [](Master& m) {
             // CE and WR low, then high the next cycle: a data write of 0x00.
             m.body.insert(m.body.end(), {" mov #0x0018, w0", " mov #0x001E, w4", " mov w0, 0x02C4",
                                          " mov w4, 0x02C4"});
             m.at += 4;
         },
         Violation_kind::pulse, "access 0.062 us, under 0.080 us"},
        {"C/D with the access", 4e6, bench_wiring(),
         [](Master& m) {
             // C/D high, then low as CE and WR go low: a data write of no setup.
             m.bit(m.wiring.cd, true);
             m.put('A');
             m.wait_us(2);
             m.body.insert(m.body.end(), {" mov #0x0018, w0", " mov w0, 0x02C4", " nop",
                                          " mov #0x001E, w0", " mov w0, 0x02C4"});
             m.at += 5;
         },
         Violation_kind::cd_setup, "C/D"},
        {"C/D as the access ends", 4e6, bench_wiring(),
         [](Master& m) {
             m.body.insert(m.body.end(), {" mov #0x0018, w0", " mov w0, 0x02C4", " nop",
                                          " mov #0x001F, w0", " mov w0, 0x02C4"});
             m.at += 5;
         },
         Violation_kind::cd_hold, "C/D"},
        {"data 62.5 ns before the end", 16e6, bench_wiring(),
         [](Master& m) {
             m.body.insert(m.body.end(), {" mov #0x0018, w0", " mov w0, 0x02C4", " repeat #4",
                                          " nop", " mov #0x00F8, w0", " mov #0x001E, w4",
                                          " mov w0, 0x02CC", " mov w4, 0x02C4"});
             m.at += 11;
         },
         Violation_kind::data_setup, "data set 0.062 us before the write ended"},
        {"data as the write ends", 4e6, beside,
         [](Master& m) {
             // RB9 (CE) and RB8 (WR) low with 0x98 on the bus, then high with 0x00.
             m.body.insert(m.body.end(), {" mov #0x0098, w0", " mov w0, 0x02CC", " nop",
                                          " mov #0x0300, w0", " mov w0, 0x02CC"});
             m.at += 5;
         },
         Violation_kind::data_hold, "data changed as the write ended"},
        {"the bus left an output on a read", 4e6, bench_wiring(),
         [](Master& m) { m.read(command_byte, -1, false); }, Violation_kind::contention,
         "the part drives the data bus (lines 0xFF)"},
        {"the pointer with one byte", 4e6, bench_wiring(),
         [](Master& m) { m.command(0x24, {0x10}); }, Violation_kind::parameters,
         "command 0x24 after 1 parameter bytes, takes 2"},
        {"a data read with no read command", 4e6, bench_wiring(), [](Master& m) { m.data_read(); },
         Violation_kind::sequence, "data read with no read command before it"},
        {"a command in auto write", 4e6, bench_wiring(),
         [](Master& m) {
             m.command(0xB0);
             m.command(0x98);
         },
         Violation_kind::sequence, "command 0x98 in an auto mode"},
        {"screen peek", 4e6, bench_wiring(), [](Master& m) { m.command(0xE0); },
         Violation_kind::unknown, "command 0xE0 is not modelled"},
        {"a write past the RAM", 4e6, bench_wiring(),
         [](Master& m) {
             m.word_command(0x24, 0x2000);
             m.command(0xC4, {0x42});
         },
         Violation_kind::address, "write of 0x2000, outside the RAM of 8192 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Master m(c.fcy, c.wiring);
        m.gap_us = 6; // past the busy time
        c.master(m);
        t6963::T6963 lcd(c.wiring, 8192, 6, 5.0);
        Bench bench(m, lcd);
        bench.run();
        ASSERT_EQ(lcd.violations().size(), 1u) << lcd.violation_report();
        EXPECT_EQ(lcd.violations()[0].kind, c.kind);
        EXPECT_NE(lcd.violations()[0].what.find(c.text), std::string::npos)
            << lcd.violation_report();
    }
}

// RST low clears the registers and keeps the RAM; the controller ignores the bus until it
// rises again.
TEST(T6963, ResetLineClearsTheRegistersAndKeepsTheRam) {
    Master m(4e6);
    m.word_command(0x40, 0x0100);
    m.command(0x41, {20, 0});
    m.word_command(0x24, 0x0050);
    m.command(0xC0, {0x77});
    m.command(0x9C);
    m.bit(m.wiring.rst, false);
    m.put('A');
    m.wait_us(2);
    m.command(0xC0, {0x66}); // ignored
    m.bit(m.wiring.rst, true);
    m.put('A');
    m.wait_us(2);
    m.command(0x21, {3, 4});
    t6963::T6963 lcd(bench_wiring());
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(lcd.ram(0x50), 0x77);
    EXPECT_EQ(lcd.ram(0x51), 0x00);
    EXPECT_EQ(lcd.text_home(), 0);
    EXPECT_EQ(lcd.text_area(), 0);
    EXPECT_EQ(lcd.address_pointer(), 0);
    EXPECT_EQ(lcd.display_mode(), 0);
    EXPECT_EQ(lcd.cursor_column(), 3);
    EXPECT_EQ(lcd.commands().size(), 6u);
}

// A machine reset in the middle of a read releases the bus; with the pins let go RST reads low,
// so the registers are cleared, the RAM kept, and the program run again from reset drives the
// controller without a fault.
TEST(T6963, MachineResetReleasesTheBusAndKeepsTheRam) {
    Master m(4e6);
    m.word_command(0x24, 0x0009);
    m.command(0xC0, {0x77});
    m.command(0x98);
    m.status();
    // Stop while RD is low, the status (0xA3) on the bus.
    const auto sample = std::find(m.body.rbegin(), m.body.rend(), " mov 0x02CA, w1");
    m.body.insert(sample.base() - 1, "held:");
    t6963::T6963 lcd(bench_wiring());
    Bench bench(m, lcd);
    sim::Run_limits limits;
    limits.until = "held";
    ASSERT_EQ(bench.program.run({}, 0, limits).kind, sim::Stop_kind::label);
    sim::Board& board = bench.program.machine().board();
    const sim::Pin bit0 = bench_wiring().data(0);
    EXPECT_TRUE(board.level(bit0));
    EXPECT_FALSE(board.floating(bit0));
    bench.program.machine().reset();
    EXPECT_TRUE(board.floating(bit0));
    EXPECT_EQ(lcd.ram(0x09), 0x77);
    EXPECT_EQ(lcd.display_mode(), 0);
    EXPECT_EQ(lcd.address_pointer(), 0);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(lcd.ram(0x09), 0x77);
    EXPECT_EQ(lcd.display_mode(), 0x08);
    EXPECT_EQ(bench.sample(0), 0xA3);
}

} // namespace
