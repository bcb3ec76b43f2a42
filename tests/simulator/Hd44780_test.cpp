// The HD44780 model against bus masters written as straight assembler: each master writes
// whole LATx values (two instructions a write, the second stamping the change), waits with
// REPEAT, and so drives RS, E and the data lines at cycles planned from the board's clock. The
// screens, cursors and violations must be what the controller's data sheet gives for them.

#include "Pin_bench.h"
#include "support/Asm_program.h"
#include "support/Hd44780.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using hd44780::Bus;
using hd44780::Geometry;
using hd44780::Violation_kind;
using hd44780::Wiring;

// A master on the bus: the lines it emits and the cycle each of its writes lands at.
struct Master : Timed_body {
    Master(Wiring w, double fcy_hz) : Timed_body(fcy_hz), wiring(w) {}
    Wiring wiring;
    std::array<std::uint16_t, 2> lat{};
    std::uint64_t last_fall = 0, first_fall = 0; // of the last transfer, of the last byte
    double byte_wait_us = 40;                    // after each byte but clear and home
    double clear_wait_us = 1600;                 // after those

    int width() const { return wiring.bus == Bus::four_bit ? 4 : 8; }
    static const char* lat_register(char port) { return port == 'A' ? "0x02C4" : "0x02CC"; }
    // The port's latch written; the cycle the change lands at (after the GOTO at reset).
    std::uint64_t put(char port) {
        body.push_back(" mov #" + hex4(lat[sim::Board::index(port)]) + ", w0");
        body.push_back(std::string(" mov w0, ") + lat_register(port));
        at += 2;
        return 2 + at;
    }
    void bit(sim::Pin pin, bool level) {
        std::uint16_t& l = lat[sim::Board::index(pin.port)];
        l = static_cast<std::uint16_t>(level ? l | 1u << pin.bit : l & ~(1u << pin.bit));
    }
    void data_bits(unsigned value) {
        for (int i = 0; i < width(); ++i)
            bit({wiring.data.port, static_cast<std::uint8_t>(wiring.data.bit + i)},
                (value >> i & 1) != 0);
    }
    // RS, the data lines and E made outputs.
    void outputs() {
        std::array<std::uint16_t, 2> mask{};
        const auto use = [&](sim::Pin p) { mask[sim::Board::index(p.port)] |= 1u << p.bit; };
        use(wiring.rs);
        use(wiring.en);
        for (int i = 0; i < width(); ++i)
            use({wiring.data.port, static_cast<std::uint8_t>(wiring.data.bit + i)});
        for (int p = 0; p < 2; ++p) {
            body.push_back(" mov #" + hex4(~mask[p]) + ", w0");
            body.push_back(p == 0 ? " mov w0, 0x02C0" : " mov w0, 0x02C8");
            at += 2;
        }
    }
    // One transfer: RS and the data set, then E up and down, each its own write, with the
    // setup and the E pulse padded to 100 ns and 300 ns on a fast clock.
    void transfer(bool rs, unsigned value) {
        bit(wiring.rs, rs);
        put(wiring.rs.port);
        data_bits(value);
        put(wiring.data.port);
        wait_us(0.1);
        bit(wiring.en, true);
        put(wiring.en.port);
        wait_us(0.3);
        bit(wiring.en, false);
        last_fall = put(wiring.en.port);
    }
    void byte(bool rs, unsigned b, double wait_after_us) {
        if (wiring.bus == Bus::four_bit) {
            transfer(rs, b >> 4);
            first_fall = last_fall;
            transfer(rs, b & 0x0F);
        } else {
            transfer(rs, b);
            first_fall = last_fall;
        }
        wait_us(wait_after_us);
    }
    void command(unsigned b) {
        byte(false, b, b == 0x01 || (b & 0xFE) == 0x02 ? clear_wait_us : byte_wait_us);
    }
    void text(const std::string& s) {
        for (const char c : s) byte(true, static_cast<unsigned char>(c), byte_wait_us);
    }
    // The data sheet's initialisation by instruction, then display on, cleared, incrementing.
    void init(bool two_lines) {
        outputs();
        wait_us(15100);
        const unsigned eight = wiring.bus == Bus::four_bit ? 0x3 : 0x30;
        transfer(false, eight);
        wait_us(4200);
        transfer(false, eight);
        wait_us(150);
        transfer(false, eight);
        wait_us(byte_wait_us);
        if (wiring.bus == Bus::four_bit) {
            transfer(false, 0x2);
            wait_us(byte_wait_us);
            command(two_lines ? 0x28 : 0x20);
        } else {
            command(two_lines ? 0x38 : 0x30);
        }
        command(0x08);
        command(0x01);
        command(0x06);
        command(0x0C);
    }
};

struct Bench : Pin_bench {
    Bench(const Master& master, hd44780::Hd44780& lcd) : Pin_bench(master.body, master.fcy, lcd) {}
    void run(std::initializer_list<std::pair<int, std::uint16_t>> w = {}) {
        Pin_bench::run(50'000'000, w);
    }
};

// The glass as the reference writes it: blank lines, texts put at (line, column) from 1.
struct Glass {
    explicit Glass(Geometry g)
        : lines(static_cast<std::size_t>(g.lines), std::string(g.columns, ' ')) {}
    void put(int line, int column, const std::string& s) {
        std::string& l = lines[static_cast<std::size_t>(line - 1)];
        for (std::size_t i = 0; i < s.size() && column - 1 + i < l.size(); ++i)
            l[column - 1 + i] = s[i];
    }
    std::vector<std::string> lines;
};

unsigned line_address(Geometry g, int line) {
    return static_cast<unsigned>((line % 2 == 0 ? 0x40 : 0x00) + (line - 1) / 2 * g.columns);
}

TEST(Hd44780, InitialisedByInstructionShowsEachLine) {
    struct Case {
        const char* name;
        Wiring wiring;
        Geometry geometry;
        double fcy;
    };
    const Case cases[] = {
        {"8-bit RB0-7, 4x20",
         {Bus::eight_bit, {'B', 0}, {'A', 0}, {'A', 1}},
         hd44780::four_by_20,
         4e6},
        {"4-bit RB4-7, 2x16",
         {Bus::four_bit, {'B', 4}, {'B', 2}, {'B', 3}},
         hd44780::two_by_16,
         4e6},
        {"4-bit RB8-11, 2x40",
         {Bus::four_bit, {'B', 8}, {'A', 0}, {'A', 1}},
         hd44780::two_by_40,
         40e6},
        {"4-bit RB0-3, 1x16",
         {Bus::four_bit, {'B', 0}, {'B', 4}, {'B', 5}},
         hd44780::one_by_16,
         10e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Geometry g = c.geometry;
        Master m(c.wiring, c.fcy);
        m.init(g.lines > 1);
        Glass glass(g);
        for (int line = 1; line <= g.lines; ++line) {
            std::string s;
            for (int k = 0; k < g.columns; ++k) s += static_cast<char>('A' + (line * 7 + k) % 26);
            // Lines written bottom first: each address set, the text running to the line's end.
            const int l = g.lines + 1 - line;
            m.command(0x80 | line_address(g, l));
            m.text(s);
            glass.put(l, 1, s);
        }
        m.command(0x80 | (line_address(g, g.lines) + 2));
        m.text("#");
        glass.put(g.lines, 3, "#");
        hd44780::Hd44780 lcd(c.wiring);
        Bench bench(m, lcd);
        bench.run();
        EXPECT_EQ(lcd.violation_report(), "");
        EXPECT_EQ(lcd.screen(g), glass.lines);
        EXPECT_EQ(lcd.cursor(g), (hd44780::Cursor{g.lines, 4}));
        EXPECT_TRUE(lcd.display_on());
        EXPECT_FALSE(lcd.cursor_on());
        EXPECT_EQ(lcd.eight_bit(), c.wiring.bus == Bus::eight_bit);
        EXPECT_EQ(lcd.two_lines(), g.lines > 1);
        EXPECT_FALSE(lcd.mid_byte());
        // The first write came after the power-on wait, each byte once.
        ASSERT_FALSE(lcd.writes().empty());
        EXPECT_GE(lcd.writes().front().time_us, 15000.0);
        for (const hd44780::Write& w : lcd.writes()) EXPECT_TRUE(w.accepted) << w.cycle;
    }
}

// Entry mode, shifts, cursor moves, CGRAM and display control on a 2x16 glass, 8-bit bus.
TEST(Hd44780, EntryModeShiftsAndCgram) {
    const Wiring w{Bus::eight_bit, {'B', 0}, {'A', 0}, {'A', 1}};
    const Geometry g = hd44780::two_by_16;
    Master m(w, 4e6);
    m.init(true);
    // Decrementing from column 5: "abc" lands at 5, 4, 3 reading "cba".
    m.command(0x04);
    m.command(0x84);
    m.text("abc");
    // Incrementing again; the cursor two right, one left: column 4 of line 2 after a jump.
    m.command(0x06);
    m.command(0xC0);
    m.command(0x14);
    m.command(0x14);
    m.command(0x10);
    m.text("X");
    // The end of line 1 (0x27, off a 16-column glass) runs on into line 2 at 0x40.
    m.command(0x80 | 0x27);
    m.text("YZ");
    // A character drawn in CGRAM 1 and shown at line 1, column 16.
    m.command(0x40 | 8);
    for (int row = 0; row < 8; ++row) m.byte(true, 0x11 + row, 40);
    m.command(0x8F);
    m.byte(true, 0x01, 40);
    hd44780::Hd44780 lcd(w);
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    std::vector<std::string> expected = {"  cba           ", "ZX              "};
    expected[0][15] = '\x01';
    EXPECT_EQ(lcd.screen(g), expected);
    EXPECT_EQ(lcd.cursor(g), std::nullopt); // 0x10, past the glass's 16 columns
    for (int row = 0; row < 8; ++row) EXPECT_EQ(lcd.cgram()[8 + row], 0x11 + row);
    EXPECT_EQ(lcd.ddram(0x27), 'Y');

    // Display shift: two left shows from column 3; the cursor follows the text.
    Master s(w, 4e6);
    s.init(true);
    s.text("0123456789ABCDEFGHIJ");
    s.command(0x18);
    s.command(0x18);
    s.command(0x1C);
    s.command(0x18);
    s.command(0x83);
    hd44780::Hd44780 shifted(w);
    Bench b2(s, shifted);
    b2.run();
    EXPECT_EQ(shifted.violation_report(), "");
    EXPECT_EQ(shifted.display_shift(), 2);
    EXPECT_EQ(shifted.screen(g)[0], "23456789ABCDEFGH");
    EXPECT_EQ(shifted.cursor(g), (hd44780::Cursor{1, 2}));

    // Shift on write (entry mode S): the display moves left with each character, so the
    // cursor stays at its column; display off blanks the glass but keeps DDRAM.
    Master e(w, 4e6);
    e.init(true);
    e.command(0x8F);
    e.command(0x07);
    e.text("ab");
    e.command(0x08);
    hd44780::Hd44780 entry(w);
    Bench b3(e, entry);
    b3.run();
    EXPECT_EQ(entry.violation_report(), "");
    EXPECT_EQ(entry.display_shift(), 2);
    EXPECT_EQ(entry.text(g)[0], "             ab ");
    EXPECT_EQ(entry.cursor(g), (hd44780::Cursor{1, 16}));
    EXPECT_FALSE(entry.display_on());
    EXPECT_EQ(entry.screen(g),
              (std::vector<std::string>{std::string(16, ' '), std::string(16, ' ')}));
}

// Clear display and return home take 1.52 ms at 270 kHz, longer on a slower oscillator: a
// write before then is refused and recorded; the clear itself resets the shift and I/D.
TEST(Hd44780, ClearAndHomeKeepTheControllerBusy) {
    struct Case {
        unsigned command;
        double oscillator_hz;
        double wait_us;
        bool refused;
    };
    const Case cases[] = {
        {0x01, 270e3, 1000, true},  {0x01, 270e3, 1540, false}, {0x02, 270e3, 1400, true},
        {0x02, 270e3, 1530, false}, {0x01, 190e3, 1600, true},  {0x01, 350e3, 1200, false},
    };
    const Wiring w{Bus::four_bit, {'B', 4}, {'B', 2}, {'B', 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " at " + std::to_string(c.oscillator_hz) +
                     " Hz, write after " + std::to_string(c.wait_us) + " us");
        Master m(w, 4e6);
        m.byte_wait_us = 40 * 270e3 / c.oscillator_hz;
        m.clear_wait_us = 1600 * 270e3 / c.oscillator_hz;
        m.init(true);
        m.text("xy");
        m.byte(false, c.command, c.wait_us);
        m.text("A");
        const std::uint64_t a_first = m.first_fall, a_fall = m.last_fall;
        hd44780::Hd44780 lcd(w, c.oscillator_hz);
        EXPECT_NEAR(lcd.execution_us(false, static_cast<std::uint8_t>(c.command)),
                    1520 * 270e3 / c.oscillator_hz, 1e-6);
        Bench bench(m, lcd);
        bench.run();
        const std::string line1 =
            c.command == 0x01 ? (c.refused ? "" : "A") : (c.refused ? "xy" : "Ay");
        EXPECT_EQ(lcd.screen(hd44780::two_by_16)[0], line1 + std::string(16 - line1.size(), ' '));
        EXPECT_EQ(lcd.writes().back().first_cycle, a_first);
        EXPECT_EQ(lcd.writes().back().cycle, a_fall);
        if (!c.refused) {
            EXPECT_EQ(lcd.violation_report(), "");
            continue;
        }
        // Both nibbles of the "A" came inside the clear: each is recorded, the byte refused.
        ASSERT_EQ(lcd.violations().size(), 2u) << lcd.violation_report();
        for (const hd44780::Violation& v : lcd.violations())
            EXPECT_EQ(v.kind, Violation_kind::busy) << describe(v);
        EXPECT_EQ(lcd.violations()[1].cycle, a_fall);
        EXPECT_FALSE(lcd.writes().back().accepted);
        EXPECT_EQ(lcd.writes().back().byte, 'A');
    }
}

// Each limit broken once by a master at 40 MHz (25 ns a cycle) after a good initialisation,
// and each recorded once, at the edge at fault.
TEST(Hd44780, EachTimingFaultIsRecordedOnce) {
    const Wiring w{Bus::four_bit, {'B', 8}, {'B', 12}, {'B', 13}};
    const double fcy = 40e6;
    struct Case {
        const char* name;
        Violation_kind kind;
        bool init = true;
    };
    const Case cases[] = {
        {"E high one cycle", Violation_kind::e_pulse},
        {"E rises again 300 ns after its rise", Violation_kind::e_cycle},
        {"RS set with E", Violation_kind::rs_setup},
        {"RS changed while E high", Violation_kind::rs_hold},
        {"data set 50 ns before E falls", Violation_kind::data_setup},
        {"data changed with E's fall", Violation_kind::data_hold},
        {"a write 20 us after an instruction", Violation_kind::busy},
        {"a data line left an input", Violation_kind::undriven},
        {"the first write at 10 ms", Violation_kind::power_on_wait, false},
        {"the second function set 1 ms after the first", Violation_kind::init_wait, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Master m(w, fcy);
        if (c.init) {
            m.init(true);
            m.text("ok");
        } else {
            m.outputs();
        }
        std::uint64_t edge = 0;
        const auto en = [&](bool level) {
            m.bit(w.en, level);
            return m.put('B');
        };
        switch (c.kind) {
        case Violation_kind::e_pulse:
            // E up and down by single bit writes, a cycle apart, data set long before.
            m.data_bits(0x4);
            m.put('B');
            m.wait_us(1);
            m.body.push_back(" bset 0x02CC, #13");
            m.body.push_back(" bclr 0x02CC, #13");
            m.at += 2;
            edge = 2 + m.at;
            m.bit(w.en, false);
            m.wait_us(40);
            m.transfer(true, 0x1);
            break;
        case Violation_kind::e_cycle:
            m.data_bits(0x4);
            m.put('B');
            en(true);
            m.wait_cycles(8);
            en(false);
            edge = en(true); // 300 ns after the first rise: two writes and the wait
            m.wait_cycles(8);
            m.data_bits(0x1);
            m.put('B');
            m.wait_cycles(4);
            en(false);
            break;
        case Violation_kind::rs_setup:
            // RS falls for a command in the write that raises E: set DDRAM address 0x80.
            m.data_bits(0x8);
            m.put('B');
            m.bit(w.rs, false);
            edge = en(true);
            m.wait_us(1);
            en(false);
            m.wait_us(1);
            m.transfer(false, 0x0);
            break;
        case Violation_kind::rs_hold:
            m.data_bits(0x4);
            m.put('B');
            en(true);
            m.wait_us(1);
            m.bit(w.rs, false);
            m.put('B');
            m.bit(w.rs, true);
            m.put('B');
            m.wait_us(1);
            edge = en(false);
            m.wait_us(1);
            m.transfer(true, 0x1);
            break;
        case Violation_kind::data_setup:
            // The data's write and E's next: 50 ns apart.
            m.data_bits(0x4);
            m.put('B');
            en(true);
            m.wait_us(1);
            m.data_bits(0x5);
            m.put('B');
            edge = en(false);
            m.wait_us(1);
            m.transfer(true, 0x1);
            break;
        case Violation_kind::data_hold:
            m.data_bits(0x4);
            m.put('B');
            en(true);
            m.wait_us(1);
            m.data_bits(0x5); // in E's own write
            edge = en(false);
            m.wait_us(1);
            m.transfer(true, 0x1);
            break;
        case Violation_kind::busy:
            m.transfer(false, 0x8); // set DDRAM address 0x83 ...
            m.transfer(false, 0x3);
            m.wait_us(20);
            m.transfer(true, 0x4); // the high nibble of a data byte, refused
            edge = m.last_fall;
            break;
        case Violation_kind::undriven:
            m.body.push_back(" bset 0x02C8, #9"); // DB5 an input
            m.at += 1;
            m.transfer(true, 0x4);
            edge = m.last_fall;
            break;
        case Violation_kind::power_on_wait:
            m.wait_us(10000);
            m.transfer(false, 0x3);
            edge = m.last_fall;
            break;
        case Violation_kind::init_wait:
            m.wait_us(15100);
            m.transfer(false, 0x3);
            m.wait_us(1000);
            m.transfer(false, 0x3);
            edge = m.last_fall;
            break;
        default:
            break;
        }
        hd44780::Hd44780 lcd(w);
        Bench bench(m, lcd);
        bench.run();
        ASSERT_EQ(lcd.violations().size(), 1u) << lcd.violation_report();
        const hd44780::Violation& v = lcd.violations()[0];
        EXPECT_EQ(v.kind, c.kind) << describe(v);
        EXPECT_EQ(v.cycle, edge) << describe(v);
    }
}

// A reset of the part alone leaves the controller as it was: mid-byte after a half byte. The
// 4-bit start that sends the nibble 3 three times before the 2 brings it back in step whatever
// its phase; twice is not enough from mid-byte. Run 0 initialises, writes "AB" and, with W2
// set, sends one more high nibble; run 1 (after the reset) is the 4-bit start and "OK".
TEST(Hd44780, FourBitStartResynchronisesAfterAHalfByte) {
    const Wiring w{Bus::four_bit, {'B', 4}, {'B', 2}, {'B', 3}};
    const Geometry g = hd44780::two_by_16;
    struct Case {
        bool half_byte;
        int threes;
        bool in_step;
    };
    for (const Case& c :
         {Case{true, 3, true}, Case{false, 3, true}, Case{true, 2, false}, Case{false, 2, true}}) {
        SCOPED_TRACE(std::string(c.half_byte ? "half byte, " : "whole bytes, ") +
                     std::to_string(c.threes) + " nibbles 3");
        Master m(w, 4e6);
        m.body = {" cp0 w1", " bra nz, restart"};
        m.init(true);
        m.text("AB");
        m.body.insert(m.body.end(), {" cp0 w2", " bra z, done"});
        m.transfer(true, 0x4);
        m.body.push_back(" bra done");
        m.body.push_back("restart:");
        m.outputs();
        m.wait_us(15100);
        for (int i = 0; i < c.threes; ++i) {
            m.transfer(false, 0x3);
            m.wait_us(i == 0 ? 4200 : 150);
        }
        m.transfer(false, 0x2);
        m.wait_us(40);
        m.command(0x28);
        m.command(0x0C);
        m.command(0x01);
        m.command(0x06);
        m.text("OK");
        hd44780::Hd44780 lcd(w);
        Bench bench(m, lcd);
        bench.run({{2, static_cast<std::uint16_t>(c.half_byte ? 1 : 0)}});
        EXPECT_EQ(lcd.screen(g)[0], "AB              ");
        EXPECT_EQ(lcd.mid_byte(), c.half_byte);
        bench.run({{1, 1}});
        if (c.in_step) {
            EXPECT_EQ(lcd.violation_report(), "");
            EXPECT_EQ(lcd.screen(g),
                      (std::vector<std::string>{"OK              ", std::string(16, ' ')}));
            EXPECT_FALSE(lcd.eight_bit());
            EXPECT_TRUE(lcd.two_lines());
            EXPECT_FALSE(lcd.mid_byte());
        } else {
            EXPECT_NE(lcd.screen(g)[0], "OK              ");
        }
    }
    // From power-up the same start is the data sheet's 4-bit initialisation.
    Master m(w, 4e6);
    m.outputs();
    m.wait_us(15100);
    for (int i = 0; i < 3; ++i) {
        m.transfer(false, 0x3);
        m.wait_us(i == 0 ? 4200 : 150);
    }
    m.transfer(false, 0x2);
    m.wait_us(40);
    m.command(0x28);
    m.command(0x0C);
    m.text("Hi");
    hd44780::Hd44780 lcd(w);
    Bench bench(m, lcd);
    bench.run();
    EXPECT_EQ(lcd.violation_report(), "");
    EXPECT_EQ(lcd.screen(g)[0], "Hi              ");
    // Asked for, the next reset is a power-up again: the screen cleared, the records dropped.
    lcd.power_up_at_next_reset();
    bench.program.machine().reset();
    EXPECT_EQ(lcd.text(g)[0], std::string(16, ' '));
    EXPECT_TRUE(lcd.writes().empty());
    EXPECT_TRUE(lcd.eight_bit());
}

} // namespace
