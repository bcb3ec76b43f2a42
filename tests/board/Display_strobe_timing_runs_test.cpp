// The strobes of the three display drivers as whole programs drive them, measured from the
// line changes of the run against the controllers' data sheets: the HD44780 on its 4- and 8-bit
// buses, the KS0108 (the library's routines) and the T6963 (the project's include text), each
// at Xtal 8, 20, 40 and 80 with a program that makes every kind of access its driver has: data
// and commands, and the status and data reads of the graphic ones.

#include "support/Compile_and_run.h"
#include "support/Hd44780.h"
#include "support/Ks0108.h"
#include "support/T6963.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();

// The lines of a bus: the strobe is a condition on their levels (E high; CE and WR or RD low),
// the address lines are those the controller takes as the strobe begins, the data lines those
// it takes as a write strobe ends.
struct Bus {
    std::vector<sim::Pin> address, data;
    std::function<bool(const std::uint16_t* levels)> active;
    // Whether a strobe that began with these levels writes (its data is checked).
    std::function<bool(const std::uint16_t* levels)> writes;
};

bool level(const std::uint16_t* levels, sim::Pin pin) {
    return (levels[sim::Board::index(pin.port)] >> pin.bit & 1) != 0;
}

// A data sheet's least times in ns; 0 where the sheet sets none.
struct Limits {
    double address_setup = 0; // an address line's last change to the strobe's start
    double address_hold = 0;  // the strobe's end to an address line's next change
    double pulse = 0;         // the strobe's start to its end
    double gap = 0;           // one strobe's end to the next one's start
    double cycle = 0;         // one strobe's start to the next one's
    double data_setup = 0;    // a data line's last change to a write strobe's end
    double data_hold = 0;     // a write strobe's end to a data line's next change
};

// The least of each span over every strobe, in cycles, and the strobes seen.
struct Measured {
    std::uint64_t address_setup = none, address_hold = none, pulse = none, gap = none, cycle = none,
                  data_setup = none, data_hold = none;
    std::size_t strobes = 0, writes = 0;
};

// The changes of a set of lines, in cycle order: a change of level or of floating.
std::vector<std::uint64_t> changes_of(const std::vector<sim::Level_event>& events,
                                      const std::vector<sim::Pin>& pins) {
    std::vector<std::uint64_t> cycles;
    for (const sim::Level_event& e : events)
        for (const sim::Pin pin : pins)
            if (e.port == pin.port && e.bit == pin.bit) cycles.push_back(e.cycle);
    return cycles;
}

std::uint64_t last_at_or_before(const std::vector<std::uint64_t>& cycles, std::uint64_t at) {
    const auto after = std::upper_bound(cycles.begin(), cycles.end(), at);
    return after == cycles.begin() ? none : *(after - 1);
}
std::uint64_t first_at_or_after(const std::vector<std::uint64_t>& cycles, std::uint64_t at) {
    const auto from = std::lower_bound(cycles.begin(), cycles.end(), at);
    return from == cycles.end() ? none : *from;
}

void keep_least(std::uint64_t& least, std::uint64_t span) {
    least = std::min(least, span);
}

// The strobes of a run: the levels taken one cycle at a time (the changes at one cycle
// together), a strobe from the cycle its condition first holds to the cycle it no longer does.
Measured measure(const sim::Board& board, const Bus& bus) {
    const std::vector<sim::Level_event>& events = board.level_events();
    const std::vector<std::uint64_t> address = changes_of(events, bus.address);
    const std::vector<std::uint64_t> data = changes_of(events, bus.data);
    Measured m;
    std::uint16_t levels[2] = {0, 0};
    bool on = false, writing = false;
    std::uint64_t begin = 0, last_begin = none, last_end = none;
    for (std::size_t i = 0; i < events.size();) {
        const std::uint64_t cycle = events[i].cycle;
        for (; i < events.size() && events[i].cycle == cycle; ++i) {
            const sim::Level_event& e = events[i];
            const int port = sim::Board::index(e.port);
            levels[port] = static_cast<std::uint16_t>(e.level ? levels[port] | 1u << e.bit
                                                              : levels[port] & ~(1u << e.bit));
        }
        const bool now = bus.active(levels);
        if (now == on) continue;
        on = now;
        if (on) {
            begin = cycle;
            writing = bus.writes(levels);
            const std::uint64_t change = last_at_or_before(address, cycle);
            if (change != none) keep_least(m.address_setup, cycle - change);
            if (last_begin != none) keep_least(m.cycle, cycle - last_begin);
            if (last_end != none) keep_least(m.gap, cycle - last_end);
            last_begin = cycle;
            continue;
        }
        ++m.strobes;
        keep_least(m.pulse, cycle - begin);
        const std::uint64_t held = first_at_or_after(address, cycle);
        if (held != none) keep_least(m.address_hold, held - cycle);
        if (writing) {
            ++m.writes;
            const std::uint64_t set = last_at_or_before(data, cycle);
            if (set != none) keep_least(m.data_setup, cycle - set);
            const std::uint64_t kept = first_at_or_after(data, cycle);
            if (kept != none) keep_least(m.data_hold, kept - cycle);
        }
        last_end = cycle;
    }
    return m;
}

// Each span below its limit, one a line; a limit of 0 takes any span, also none at all.
std::string shortfalls(const Measured& m, const Limits& limits, double fcy_hz) {
    std::ostringstream out;
    const auto check = [&](const char* what, std::uint64_t cycles, double ns) {
        if (ns == 0 || cycles == none) return;
        const double seen_ns = static_cast<double>(cycles) * 1e9 / fcy_hz;
        if (seen_ns < ns - 1e-6)
            out << what << " " << cycles << " cycles, " << seen_ns << " ns, under " << ns
                << " ns\n";
    };
    check("address set-up", m.address_setup, limits.address_setup);
    check("address hold", m.address_hold, limits.address_hold);
    check("strobe", m.pulse, limits.pulse);
    check("strobe low", m.gap, limits.gap);
    check("strobe cycle", m.cycle, limits.cycle);
    check("data set-up", m.data_setup, limits.data_setup);
    check("data hold", m.data_hold, limits.data_hold);
    return out.str();
}

std::string spans(const Measured& m) {
    std::ostringstream out;
    const auto put = [&](const char* what, std::uint64_t cycles) {
        out << what << " " << (cycles == none ? std::string("-") : std::to_string(cycles)) << "; ";
    };
    put("address set-up", m.address_setup);
    put("address hold", m.address_hold);
    put("strobe", m.pulse);
    put("low", m.gap);
    put("cycle", m.cycle);
    put("data set-up", m.data_setup);
    put("data hold", m.data_hold);
    return out.str();
}

// The boards: a crystal and the device that runs at it.
struct Crystal {
    const char* device;
    int xtal;
};
constexpr Crystal crystals[] = {
    {"24FJ64GA002", 8}, {"24FJ64GA002", 20}, {"24HJ128GP502", 40}, {"33FJ128GP802", 80}};

std::string where(const Crystal& c) {
    return std::string(c.device) + " at Xtal " + std::to_string(c.xtal);
}

std::vector<sim::Pin> pins_from(sim::Pin first, int count) {
    std::vector<sim::Pin> pins;
    for (int k = 0; k < count; ++k)
        pins.push_back({first.port, static_cast<std::uint8_t>(first.bit + k)});
    return pins;
}

// ---- HD44780 ----

// The HD44780U's write operation at Vcc 2.7 to 4.5 V (the parts run at 3.3 V): tAS 60 ns (RS
// to E), tAH 20 ns, PWEH 450 ns, tcycE 1000 ns, tDSW 195 ns, tH 10 ns.
constexpr Limits hd44780_at_3v3 = {.address_setup = 60,
                                   .address_hold = 20,
                                   .pulse = 450,
                                   .cycle = 1000,
                                   .data_setup = 195,
                                   .data_hold = 10};

// Data, commands with the command delay and without (clear and home), a cursor command.
const Strings hd44780_body = {
    "    Dim B As Byte", "    B = 7",        "    Print \"Hi\", Dec B",
    "    Cursor 2, 3",   "    Print \"ok\"", "    Print At 1, 1, \"Zent\"",
    "    Cls",           "    Print \"24\"", "    Stop",
};

// The bus pins of each width: the 4-bit bus on the high nibble of the low byte, the 8-bit
// bus on the low byte with RS and E above it.
struct Hd_shape {
    hd44780::Wiring wiring;
    Strings declares;
};
const Hd_shape hd_shapes[] = {
    {{hd44780::Bus::four_bit, {'B', 4}, {'B', 3}, {'B', 2}}, {}},
    {{hd44780::Bus::eight_bit, {'B', 0}, {'B', 8}, {'B', 9}},
     {"    Declare Lcd_Interface = 8", "    Declare Lcd_Dtpin = PORTB.0",
      "    Declare Lcd_Rspin = PORTB.8", "    Declare Lcd_Enpin = PORTB.9"}},
};

// ---- KS0108 ----

// The KS0108B's bus timing (Samsung's data sheet, the table of the MPU interface): tC 1000 ns
// (E cycle), PWEH and PWEL 450 ns (E high, E low), tASU 140 ns (RS, RW and CS to E rising),
// tAH 10 ns, tDSU 200 ns (data to E falling), tDHW 10 ns.
constexpr Limits ks0108_sheet = {.address_setup = 140,
                                 .address_hold = 10,
                                 .pulse = 450,
                                 .gap = 450,
                                 .cycle = 1000,
                                 .data_setup = 200,
                                 .data_hold = 10};

// Text and a pixel (a read of the byte under it and the write back), a byte read, a clear.
const Strings ks0108_body = {
    "    Dim R As Byte",
    "    Cls",
    "    Print At 0, 0, \"Ab\"",
    "    Plot 10, 70",
    "    R = LCDREAD 1, 70",
    "    Unplot 10, 70",
    "    Stop",
};

// ---- T6963 ----

// The T6963C's bus timing (Toshiba's data sheet, the switching characteristics): tCDS 100 ns
// (C/D to CE, RD, WR falling), tCDH 10 ns, tCE, tRD, tWR 80 ns (the strobe), tDS 80 ns (data
// to CE or WR rising), tDH 40 ns.
constexpr Limits t6963_sheet = {
    .address_setup = 100, .address_hold = 10, .pulse = 80, .data_setup = 80, .data_hold = 40};

const Strings t6963_declares = {
    "    Declare Lcd_Type = Toshiba",  "    Declare Lcd_Cdpin = PORTB.0",
    "    Declare Lcd_Cepin = PORTB.1", "    Declare Lcd_Wrpin = PORTB.2",
    "    Declare Lcd_Rdpin = PORTB.3", "    Declare Lcd_Rstpin = PORTB.4",
    "    Declare Lcd_Dtport = PORTBH", "    Declare Lcd_X_Res = 128",
    "    Declare Lcd_Y_Res = 64",      "    Declare Lcd_Font_Width = 8",
    "    Declare Lcd_Ram_Size = 8192", "    Include \"t6963.inc\"",
};

// Text, a pixel, a byte written and read back, a clear in an auto write.
const Strings t6963_body = {
    "    Dim R As Byte",
    "    Print At 1, 2, \"Ab\"",
    "    Plot 3, 9",
    "    LcdWrite 5, 1, [$2A]",
    "    R = LcdRead 5, 1",
    "    Cls",
    "    Stop",
};

Strings program(const Crystal& c, const Strings& declares, const Strings& body) {
    Strings p = {"    Declare Xtal = " + std::to_string(c.xtal)};
    p.insert(p.end(), declares.begin(), declares.end());
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

} // namespace

// Every write on either bus keeps RS 60 ns ahead of E, E high 450 ns, the data 195 ns ahead of
// E's fall and both held after it; the text reaches the glass.
TEST(DisplayStrobeTimingRuns, TheHd44780WritesKeepTheDataSheetsTimesAt3V3) {
    for (const Hd_shape& shape : hd_shapes)
        for (const Crystal& c : crystals) {
            const bool eight = shape.wiring.bus == hd44780::Bus::eight_bit;
            SCOPED_TRACE(where(c) + (eight ? ", 8-bit bus" : ", 4-bit bus"));
            hd44780::Hd44780 lcd(shape.wiring);
            const Compiled_run run = compile_and_run(
                program(c, shape.declares, hd44780_body), c.device, {.max_cycles = 20'000'000},
                [&](sim::Machine& m) { lcd.attach(m.board()); });
            ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
            ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
            const sim::Board& board = run.state().board();
            const hd44780::Wiring& w = shape.wiring;
            const Bus bus{{w.rs},
                          pins_from(w.data, eight ? 8 : 4),
                          [&](const std::uint16_t* l) { return level(l, w.en); },
                          [](const std::uint16_t*) { return true; }};
            const Measured m = measure(board, bus);
            EXPECT_GT(m.writes, 20u);
            EXPECT_EQ(shortfalls(m, hd44780_at_3v3, board.clock_hz()), "") << spans(m);
            EXPECT_EQ(lcd.violation_report(), "");
            EXPECT_EQ(lcd.screen(hd44780::two_by_16)[0], "24              ");
            lcd.detach();
        }
}

// The status reads, the data reads and the writes keep the address set-up of RS, RW and the
// chip selects, E's high and low times and cycle, and the data's set-up and hold.
TEST(DisplayStrobeTimingRuns, TheKs0108StrobesKeepTheDataSheetsTimes) {
    ks0108::Wiring w;
    w.data_high = true;
    for (const Crystal& c : crystals) {
        SCOPED_TRACE(where(c));
        ks0108::Ks0108 lcd(w);
        const Compiled_run run = compile_and_run(
            program(c,
                    {"    Declare Lcd_Type = KS0108", "    Declare Lcd_Dtport = PORTBH",
                     "    Include \"glcd_font.inc\""},
                    ks0108_body),
            c.device, {.max_cycles = 50'000'000}, [&](sim::Machine& m) { lcd.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Board& board = run.state().board();
        std::vector<sim::Pin> data;
        for (int k = 0; k < 8; ++k) data.push_back(w.data(k));
        const Bus bus{{w.rs, w.rw, w.cs1, w.cs2},
                      data,
                      [&](const std::uint16_t* l) { return level(l, w.en); },
                      [&](const std::uint16_t* l) { return !level(l, w.rw); }};
        const Measured m = measure(board, bus);
        EXPECT_GT(m.writes, 1000u) << "the clear's writes";
        EXPECT_GT(m.strobes, 2 * m.writes) << "a status read before each write";
        EXPECT_EQ(shortfalls(m, ks0108_sheet, board.clock_hz()), "") << spans(m);
        EXPECT_EQ(lcd.violation_report(), "");
        EXPECT_EQ(run.state().ram_byte("R"), 0x04) << "the pixel of row 10 in page 1";
        lcd.detach();
    }
}

// Every access, a status read, a data read or a write, keeps C/D's set-up and hold, the
// strobe's 80 ns, and a write's data set-up and hold.
TEST(DisplayStrobeTimingRuns, TheT6963AccessesKeepTheDataSheetsTimes) {
    const t6963::Wiring w = t6963::port_b_wiring();
    for (const Crystal& c : crystals) {
        SCOPED_TRACE(where(c));
        t6963::T6963 lcd(w, t6963::default_ram_size, 8);
        const Compiled_run run = compile_and_run(program(c, t6963_declares, t6963_body), c.device,
                                                 {.max_cycles = 50'000'000},
                                                 [&](sim::Machine& m) { lcd.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Board& board = run.state().board();
        std::vector<sim::Pin> data;
        for (int k = 0; k < 8; ++k) data.push_back(w.data(k));
        const Bus bus{{w.cd},
                      data,
                      [&](const std::uint16_t* l) {
                          return level(l, w.rst) && !level(l, w.ce) &&
                                 (!level(l, w.wr) || !level(l, w.rd));
                      },
                      [&](const std::uint16_t* l) { return !level(l, w.wr); }};
        const Measured m = measure(board, bus);
        EXPECT_GT(m.writes, 100u);
        EXPECT_GT(m.strobes, 2 * m.writes) << "a status read before each write";
        EXPECT_EQ(shortfalls(m, t6963_sheet, board.clock_hz()), "") << spans(m);
        EXPECT_EQ(lcd.violation_report(), "");
        EXPECT_EQ(run.state().ram_byte("R"), 0x2A);
        lcd.detach();
    }
}
