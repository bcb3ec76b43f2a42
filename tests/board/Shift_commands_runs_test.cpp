// SHOUT and SHIN run against shift-register models on the simulated pins. One program per
// direction runs a list of statements in a row: SHOUT's bits are collected by a 74HC595-like
// model between the program's latch pulses and compared with the bits the mode and count give;
// SHIN reads a 74HC165-like model whose inputs the test sets before each statement, and every
// destination must hold what a C++ reading of the chain in the mode's order gives. Each bit
// gets one clock pulse, the clock idles at the mode's level, and no other pin of the port
// changes its latch or direction. A second program per crystal times the pulses and the data
// line around the sampling edges.

#include "support/Compile_and_run.h"
#include "support/Shift_registers.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr sim::Pin data_pin{'B', 0};
constexpr sim::Pin clock_pin{'B', 1};
constexpr sim::Pin latch_pin{'B', 2};
constexpr sim::Pin serial_out_pin{'B', 3};
constexpr sim::Pin load_pin{'B', 4};
constexpr sim::Pin kept_output{'B', 5}; // driven high by the program before the shifts
constexpr sim::Pin kept_input{'B', 6};  // an input the test holds high

std::uint16_t latch_address(const sim::Machine& m) {
    return static_cast<std::uint16_t>(m.symbol("LATB").value_or(0));
}

// Every latch and direction change of port B touches only the pins given, and the kept
// output stays high, the kept input's latch low.
void expect_only_pins_changed(const sim::Machine& m, std::uint16_t allowed) {
    const auto lat = latch_address(m);
    const auto tris = static_cast<std::uint16_t>(lat - 4);
    std::uint16_t last_lat = 0, last_tris = 0xFFFF, changed = 0;
    for (const sim::Port_event& e : m.port_events()) {
        if (e.address == lat) {
            changed |= static_cast<std::uint16_t>(e.value ^ last_lat);
            last_lat = e.value;
            EXPECT_EQ(e.value >> kept_input.bit & 1, 0) << "the input's latch at " << e.cycle;
        } else if (e.address == tris) {
            changed |= static_cast<std::uint16_t>(e.value ^ last_tris);
            last_tris = e.value;
        }
    }
    EXPECT_EQ(changed & ~allowed, 0) << std::hex << changed;
    EXPECT_EQ(last_lat >> kept_output.bit & 1, 1);
    EXPECT_EQ(last_tris >> kept_output.bit & 1, 0);
}

// ---- SHOUT ----

struct Sent {
    std::uint32_t value;
    int bits;
};

struct Shout_case {
    std::string statement;
    bool msb_first;
    bool idle_high;
    std::vector<Sent> sent;
    int only_count = -1; // the bits to count, where their values are not compared
};

// The values the program gives its variables first.
const Lines shout_declarations = {
    "    Dim B As Byte",
    "    Dim W As Word",
    "    Dim D As Dword",
    "    Dim F As Float",
    "    Dim Db As Double",
    "    Dim Bt As Bit",
    "    Dim K As Byte",
    "    Dim Dp As Byte",
    "    Dim Ck As Word",
    "    Dim Ba[4] As Byte",
    "    Dim Wa[4] As Word",
    "    Dim Arr[3] As Byte",
    "    Dim S As String * 8",
    "    B = $A7",
    "    W = $B38D",
    "    D = $12345678",
    "    F = 1234",
    "    Db = 77",
    "    Bt = 1",
    "    K = 2",
    "    Dp = 16",
    "    Ck = 17",
    "    Ba[0] = $81",
    "    Ba[1] = $3C",
    "    Ba[2] = $F0",
    "    Ba[3] = $0F",
    "    Wa[0] = $1234",
    "    Wa[1] = $FEDC",
    "    Wa[2] = $5AA5",
    "    Wa[3] = 1",
    "    Arr[0] = 1",
    "    Arr[1] = 2",
    "    Arr[2] = $83",
    "    S = \"ABCDEFGH\"",
};

std::vector<Shout_case> shout_cases() {
    std::vector<Shout_case> cases = {
        // The clock's pull-up holds it high until the first statement: the modes idling high
        // come first, so that no statement's set-up makes a rising edge.
        {"SHOUT PORTB.0, PORTB.1, MSBFIRST_H, [B]", true, true, {{0xA7, 8}}},
        {"SHOUT PORTB.0, PORTB.1, LSBFIRST_H, [W\\16]", false, true, {{0xB38D, 16}}},
        {"SHOUT PORTB.0, PORTB.1, 5, [W\\12, B\\3]", true, true, {{0x38D, 12}, {7, 3}}},
        {"SHOUT PORTB.0, PORTB.1, 4, [D\\16, D]", false, true, {{0x5678, 16}, {0x78, 8}}},
        {"SHOUT PORTB.0, PORTB.1, MSBFIRST_L, [$1F5\\9, 300\\12, 7\\3, 3.0\\4]",
         true,
         false,
         {{0x1F5, 9}, {300, 12}, {7, 3}, {3, 4}}},
        {"SHOUT PORTB.0, PORTB.1, LSBFIRST_L, [F\\12, Db, Bt, Bt\\4]",
         false,
         false,
         {{1234, 12}, {77, 8}, {1, 8}, {1, 4}}},
        {"SHOUT PORTB.0, PORTB.1, 1, [Ba[0], Ba[K]\\4, Wa[1]\\16, Wa[K], Ba[3]\\12]",
         true,
         false,
         {{0x81, 8}, {0, 4}, {0xFEDC, 16}, {0xA5, 8}, {0x0F, 12}}},
        {"SHOUT PORTB.0, PORTB.1, 0, [B + 1, W + B \\ 12, B * 2 \\ 9]",
         false,
         false,
         {{0xA8, 8}, {0x434, 12}, {0x14E, 9}}},
        {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [STR Arr, STR S\\2, STR Ba\\1]",
         true,
         false,
         {{1, 8}, {2, 8}, {0x83, 8}, {'A', 8}, {'B', 8}, {0x81, 8}}},
        {"SHOUT PORTB.0, PORTB.1, LSBFIRST, [STR S]", false, false, {}},
        {"SHOUT 16, 17, MSBFIRST, [$C3]", true, false, {{0xC3, 8}}},
        {"SHOUT Dp, Ck, LSBFIRST, [$5A]", false, false, {{0x5A, 8}}},
        {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\0, W\\0]", true, false, {}},
        {"SHOUT PORTB.0, PORTB.1, LSBFIRST, [W\\20]", false, false, {}, 20},
    };
    for (char c = 'A'; c <= 'H'; ++c) cases[9].sent.push_back({static_cast<std::uint32_t>(c), 8});
    // Every count from 1 to 16 of one word, in both orders.
    for (bool msb : {true, false}) {
        Shout_case c{std::string("SHOUT PORTB.0, PORTB.1, ") + (msb ? "MSBFIRST" : "LSBFIRST") +
                         ", [",
                     msb,
                     false,
                     {}};
        for (int n = 1; n <= 16; ++n) {
            c.statement += (n > 1 ? ", W\\" : "W\\") + std::to_string(n);
            c.sent.push_back({0xB38Du & ((1u << n) - 1), n});
        }
        c.statement += "]";
        cases.push_back(c);
    }
    return cases;
}

std::vector<bool> bits_of(const Shout_case& c) {
    std::vector<bool> bits;
    for (const Sent& s : c.sent)
        for (int k = 0; k < s.bits; ++k) {
            const int bit = c.msb_first ? s.bits - 1 - k : k;
            bits.push_back((s.value >> bit & 1) != 0);
        }
    return bits;
}

Lines shout_program(const std::vector<Shout_case>& cases) {
    Lines p = {"    Declare Xtal = 8"};
    p.insert(p.end(), shout_declarations.begin(), shout_declarations.end());
    p.insert(p.end(), {"    Low PORTB.2", "    High PORTB.5"});
    for (const Shout_case& c : cases)
        p.insert(p.end(), {"    " + c.statement, "    High PORTB.2", "    Low PORTB.2"});
    p.push_back("    Stop");
    return p;
}

} // namespace

TEST(Shift_commands_runs, ShoutSendsTheBitsOfEachModeCountAndItem) {
    const std::vector<Shout_case> cases = shout_cases();
    shift_registers::Hc595 bar({data_pin, clock_pin, latch_pin}, 32);
    Compiled_run run =
        compile_and_run(shout_program(cases), "24FJ64GA002", {}, [&](sim::Machine& m) {
            m.board().set_pull_up(clock_pin, true);
            m.board().set_test_drive('B', 1u << kept_input.bit);
            bar.attach(m.board());
        });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    ASSERT_EQ(bar.frames().size(), cases.size());
    std::uint64_t pulses = 0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Shout_case& c = cases[k];
        SCOPED_TRACE(c.statement);
        const auto& frame = bar.frames()[k];
        if (c.only_count >= 0) {
            EXPECT_EQ(frame.bits.size(), static_cast<std::size_t>(c.only_count));
        } else {
            EXPECT_EQ(frame.bits, bits_of(c));
        }
        pulses += frame.bits.size();
        EXPECT_EQ(frame.clock_level, c.idle_high);
    }
    EXPECT_EQ(bar.clock_edges(), pulses) << "one rising edge a bit";
    expect_only_pins_changed(*run.machine, 0x0027);
    const auto timing = waves::decode_shift(run.machine->board().level_events(), clock_pin,
                                            data_pin, {.bits = 1, .clock_initial = true});
    EXPECT_TRUE(timing.faults.empty()) << timing.faults;
    EXPECT_GE(timing.min_setup.value_or(0), 1u);
    EXPECT_GE(timing.min_hold.value_or(0), 1u);
}

namespace {

// ---- SHIN ----

// The two chained 165s as the routine reads them: the top bit is on the line, each pulse moves
// the chain up and the serial input in.
struct Chain {
    std::uint16_t bits;
    bool serial_in;
    bool top() const { return (bits >> 15 & 1) != 0; }
    void shift() { bits = static_cast<std::uint16_t>(bits << 1 | (serial_in ? 1 : 0)); }
    // n bits in mode: bit 0 the first read is bit 0, bit 1 the sample after the pulse.
    std::uint32_t read(int mode, int n) {
        std::uint32_t value = 0;
        for (int k = 0; k < n; ++k) {
            if ((mode & 2) != 0) shift();
            const std::uint32_t bit = top() ? 1 : 0;
            value = (mode & 1) != 0 ? value | bit << k : value << 1 | bit;
            if ((mode & 2) == 0) shift();
        }
        return value & 0xFFFF;
    }
};

enum class Kind { byte, word, dword, bit, single, twin };

// Where one received value is found after the run and how it is kept there.
struct Destination {
    std::string symbol;
    int offset = 0;
    Kind kind = Kind::byte;
};

struct Shin_item {
    int bits;
    Destination at;
    int added = -1; // inside an expression: the byte temporary plus this
};

struct Shin_group {
    std::string statement;
    int mode;
    std::uint16_t inputs;
    bool serial_in;
    std::vector<Shin_item> items;
    // A String received instead: its symbol and declared length.
    std::string string_symbol{};
    int string_length = 0;
};

Destination var(const char* name, Kind kind) {
    return {name, 0, kind};
}
Destination element(const char* name, int index, Kind kind) {
    const int size = kind == Kind::byte ? 1 : kind == Kind::word ? 2 : 4;
    return {name, index * size, kind};
}

const Lines shin_declarations = {
    "    Dim B As Byte",
    "    Dim W As Word",
    "    Dim D As Dword",
    "    Dim Bt As Bit",
    "    Dim BtB As Byte",
    "    Dim F As Float",
    "    Dim Db As Double",
    "    Dim K As Byte",
    "    Dim Dp As Byte",
    "    Dim Ck As Byte",
    "    Dim Bp As Byte",
    "    Dim Ba[4] As Byte",
    "    Dim Wa[4] As Word",
    "    Dim Da[2] As Dword",
    "    Dim Fa[2] As Float",
    "    Dim Rs[17] As Word",
    "    Dim Sq[4] As Byte",
    "    Dim Sf As String * 3",
    "    Dim S As String * 4",
    "    Dim S2 As String * 2",
    "    Dim Sz As String * 4",
    "    Dim Fb As Byte",
    "    Dim Fw As Word",
    "    Dim Fd As Dword",
    "    Dim Fbit As Bit",
    "    Dim FbitB As Byte",
    "    Dim Ff As Float",
    "    Dim Fx As Word",
    "    Dim Z0 As Word",
    "    Z0 = $1234",
    "    K = 1",
    "    Dp = 19",
    "    Ck = 17",
};

// The statements, each after a load of the chain with the group's inputs; the modes idling
// high first, as for SHOUT.
std::vector<Shin_group> shin_groups() {
    std::vector<Shin_group> g = {
        {"SHIN PORTB.3, PORTB.1, MSBPRE_H, [B]", 4, 0xC5A3, false, {{8, var("B", Kind::byte)}}},
        {"SHIN PORTB.3, PORTB.1, LSBPOST_H, [W\\16]",
         7,
         0x5A3C,
         true,
         {{16, var("W", Kind::word)}}},
        {"SHIN PORTB.3, PORTB.1, 6, [Ba[0]\\4, Wa[0]\\12]",
         6,
         0x9E61,
         false,
         {{4, element("Ba", 0, Kind::byte)}, {12, element("Wa", 0, Kind::word)}}},
        {"SHIN PORTB.3, PORTB.1, LSBPRE_H, [D\\16, Bt\\3]",
         5,
         0xF00D,
         true,
         {{16, var("D", Kind::dword)}, {3, var("BtB", Kind::byte)}}},
        {"SHIN PORTB.3, PORTB.1, MSBPOST_H, [F\\12, Db\\4]",
         6,
         0x7BC9,
         false,
         {{12, var("F", Kind::single)}, {4, var("Db", Kind::twin)}}},
        {"SHIN PORTB.3, PORTB.1, 4, [Ba[2], Ba[K]\\4, Wa[K]\\16]",
         4,
         0x3A5C,
         true,
         {{8, element("Ba", 2, Kind::byte)},
          {4, element("Ba", 1, Kind::byte)},
          {16, element("Wa", 1, Kind::word)}}},
        {"SHIN PORTB.3, PORTB.1, MSBPRE_L, [Wa[3]\\9, Da[K]\\16]",
         0,
         0xB1E2,
         false,
         {{9, element("Wa", 3, Kind::word)}, {16, element("Da", 1, Kind::dword)}}},
        {"SHIN PORTB.3, PORTB.1, LSBPRE, [Da[0]\\12, Fa[K]\\5, Fa[0]]",
         1,
         0x6D94,
         true,
         {{12, element("Da", 0, Kind::dword)},
          {5, element("Fa", 1, Kind::single)},
          {8, element("Fa", 0, Kind::single)}}},
        {"SHIN Dp, Ck, MSBPOST, [Bp]", 2, 0x8E17, false, {{8, var("Bp", Kind::byte)}}},
        {"SHIN PORTB.3, PORTB.1, MSBPOST, [STR Sq\\3]",
         2,
         0x1234,
         true,
         {{8, element("Sq", 0, Kind::byte)},
          {8, element("Sq", 1, Kind::byte)},
          {8, element("Sq", 2, Kind::byte)}}},
        {"SHIN PORTB.3, PORTB.1, LSBPRE, [STR Sf]",
         1,
         0xC3A5,
         false,
         {{8, element("Sf", 0, Kind::byte)},
          {8, element("Sf", 1, Kind::byte)},
          {8, element("Sf", 2, Kind::byte)}}},
        // Strings: a carriage return ends one, a zero byte another, and a full one is closed
        // without a further byte clocked.
        {"SHIN PORTB.3, PORTB.1, MSBPRE, [S]", 0, 0x410D, true, {}, "S", 4},
        {"SHIN PORTB.3, PORTB.1, MSBPRE, [S2]", 0, 0x4142, true, {}, "S2", 2},
        {"SHIN PORTB.3, PORTB.1, LSBPRE, [Sz]", 1, 0x8200, false, {}, "Sz", 4},
        // The value form.
        {"Fb = SHIN PORTB.3, PORTB.1, MSBPRE, 8", 0, 0x5EC1, false, {{8, var("Fb", Kind::byte)}}},
        {"Fw = SHIN PORTB.3, PORTB.1, LSBPOST, [12]",
         3,
         0xA9F3,
         true,
         {{12, var("Fw", Kind::word)}}},
        {"Fd = SHIN PORTB.3, PORTB.1, MSBPOST_L, 16",
         2,
         0xE4D2,
         false,
         {{16, var("Fd", Kind::dword)}}},
        {"Fbit = SHIN PORTB.3, PORTB.1, LSBPRE, 3",
         1,
         0x2000,
         true,
         {{3, var("FbitB", Kind::byte)}}},
        {"Ff = SHIN PORTB.3, PORTB.1, MSBPRE, 10",
         0,
         0x7F3B,
         false,
         {{10, var("Ff", Kind::single)}}},
        {"SHIN PORTB.3, PORTB.1, LSBPOST, [Z0\\0]", 3, 0xFFFF, true, {{0, var("Z0", Kind::word)}}},
        {"Fx = 1000 + SHIN PORTB.3, PORTB.1, MSBPOST, 12",
         2,
         0xB6E9,
         true,
         {{12, var("Fx", Kind::word), 1000}}},
    };
    // Every count from 1 to 16 into a word element, the modes idling low in turn, words and
    // constants.
    const char* modes[] = {"MSBPRE",    "LSBPRE",    "MSBPOST", "LSBPOST", "MSBPRE_L", "LSBPRE_L",
                           "MSBPOST_L", "LSBPOST_L", "0",       "1",       "2",        "3"};
    for (int n = 1; n <= 16; ++n) {
        const int m = (n - 1) % 12;
        const auto inputs = static_cast<std::uint16_t>(0x9D2B * n + 0x3517);
        g.push_back({"SHIN PORTB.3, PORTB.1, " + std::string(modes[m]) + ", [Rs[" +
                         std::to_string(n) + "]\\" + std::to_string(n) + "]",
                     m % 4,
                     inputs,
                     n % 2 == 0,
                     {{n, element("Rs", n, Kind::word)}}});
    }
    return g;
}

Lines shin_program(const std::vector<Shin_group>& groups) {
    Lines p = {"    Declare Xtal = 8"};
    p.insert(p.end(), shin_declarations.begin(), shin_declarations.end());
    p.push_back("    High PORTB.5");
    for (const Shin_group& g : groups)
        p.insert(p.end(), {"    GoSub Next_inputs", "    Low PORTB.4", "    High PORTB.4",
                           "    " + g.statement});
    p.insert(p.end(), {"    BtB = Bt", "    FbitB = Fbit", "    Stop",
                       "Next_inputs:", "Inputs:", "    Return"});
    return p;
}

std::uint64_t stored(const sim::Machine& m, const Destination& d) {
    const auto at = static_cast<std::uint16_t>(m.symbol(d.symbol).value_or(0) + d.offset);
    auto word = [&](int k) {
        return std::uint64_t{m.peek_word(static_cast<std::uint16_t>(at + 2 * k))};
    };
    switch (d.kind) {
    case Kind::byte:
        return m.peek_byte(at);
    case Kind::word:
        return word(0);
    case Kind::dword:
    case Kind::single:
        return word(0) | word(1) << 16;
    case Kind::twin:
        return word(0) | word(1) << 16 | word(2) << 32 | word(3) << 48;
    default:
        return 0;
    }
}

std::uint64_t expected_store(std::uint32_t value, Kind kind) {
    switch (kind) {
    case Kind::byte:
        return value & 0xFF;
    case Kind::single:
        return std::bit_cast<std::uint32_t>(static_cast<float>(value));
    case Kind::twin:
        return std::bit_cast<std::uint64_t>(static_cast<double>(value));
    default:
        return value;
    }
}

} // namespace

TEST(Shift_commands_runs, ShinReadsEachModeCountAndDestination) {
    const std::vector<Shin_group> groups = shin_groups();
    shift_registers::Hc165 chain({serial_out_pin, clock_pin, load_pin}, 16);
    Compiled_run run =
        compile_and_run(shin_program(groups), "24FJ64GA002",
                        {.max_cycles = 10'000'000, .until = "Inputs"}, [&](sim::Machine& m) {
                            m.board().set_pull_up(clock_pin, true);
                            m.board().set_test_drive('B', 1u << kept_input.bit);
                            chain.attach(m.board());
                        });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    sim::Machine& m = *run.machine;
    std::uint64_t pulses = 0;
    for (const Shin_group& g : groups) {
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::label) << g.statement;
        chain.set_inputs(g.inputs);
        chain.set_serial_input(g.serial_in);
        m.step();
        run.stop = m.run({.max_cycles = 10'000'000, .until = "Inputs"});
    }
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    for (const Shin_group& g : groups) {
        SCOPED_TRACE(g.statement);
        Chain c{g.inputs, g.serial_in};
        if (!g.string_symbol.empty()) {
            std::string expected;
            int clocked = 0;
            while (static_cast<int>(expected.size()) < g.string_length) {
                const auto byte = static_cast<char>(c.read(g.mode, 8));
                clocked += 8;
                if (byte == 0 || byte == '\r') break;
                expected += byte;
            }
            pulses += static_cast<std::uint64_t>(clocked);
            std::string got;
            const auto at = static_cast<std::uint16_t>(m.symbol(g.string_symbol).value_or(0));
            for (int k = 0; k <= g.string_length; ++k) {
                const auto ch = static_cast<char>(m.peek_byte(static_cast<std::uint16_t>(at + k)));
                if (ch == 0) break;
                got += ch;
            }
            EXPECT_EQ(got, expected);
            continue;
        }
        for (const Shin_item& item : g.items) {
            const std::uint32_t value = c.read(g.mode, item.bits);
            pulses += static_cast<std::uint64_t>(item.bits);
            const bool bit_copy = item.at.symbol == "BtB" || item.at.symbol == "FbitB";
            const std::uint64_t expected = bit_copy          ? value & 1
                                           : item.added >= 0 ? (value & 0xFF) + item.added
                                                             : expected_store(value, item.at.kind);
            EXPECT_EQ(stored(m, item.at), expected)
                << item.at.symbol << "+" << item.at.offset << " from " << std::hex << value;
        }
    }
    EXPECT_EQ(chain.clock_edges(), pulses) << "one rising edge a bit";
    expect_only_pins_changed(m, 0x003A);
}

namespace {

// ---- Timing ----

struct Timing_case {
    const char* device;
    int xtal;
    std::uint32_t delay_us;    // DECLARE SHIFT_DELAYUS, 0 for none
    std::uint64_t least, most; // the clock pulse's cycles
};

// Without SHIFT_DELAYUS the repeat of trunc(Xtal / 2 + 2) Nops and its own cycle, or a branch,
// with the second edge's instruction; with it, the microseconds in whole cycles, and beyond the
// repeat's reach __delay__us_ with its call around it.
const Timing_case timing_cases[] = {
    {"24FJ64GA002", 8, 0, 9, 9},     {"24FJ64GA002", 8, 1, 4, 4},
    {"24FJ64GA002", 32, 0, 21, 21},  {"24FJ64GA002", 32, 3, 48, 48},
    {"33FJ128GP802", 80, 0, 45, 45}, {"33FJ128GP802", 80, 5000, 200000, 200040},
};

Lines timing_program(const Timing_case& t) {
    Lines p = {"    Declare Xtal = " + std::to_string(t.xtal)};
    if (t.delay_us > 0) p.push_back("    Declare Shift_DelayUs = " + std::to_string(t.delay_us));
    p.insert(p.end(), {"    Dim W As Word", "    Dim B As Byte", "    W = $B38D", "    B = $5A",
                       "    SHOUT PORTB.0, PORTB.1, MSBFIRST, [W\\16, B]",
                       "    SHIN PORTB.3, PORTB.1, MSBPOST, [B\\12]",
                       "    SHOUT PORTB.0, "
                       "PORTB.1, LSBFIRST, [B\\3]",
                       "    Stop"});
    return p;
}

} // namespace

TEST(Shift_commands_runs, ClockPulsesLastTheirDelayAndDataIsStableAroundEachEdge) {
    for (const Timing_case& t : timing_cases) {
        SCOPED_TRACE(std::string(t.device) + " at Xtal " + std::to_string(t.xtal) + ", delay " +
                     std::to_string(t.delay_us));
        Compiled_run run =
            compile_and_run(timing_program(t), t.device, {.max_cycles = 50'000'000, .until = ""});
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const auto& events = run.machine->board().level_events();
        const std::vector<sim::Level_event> clock = waves::events_of(events, clock_pin);
        int pulses = 0;
        for (std::size_t k = 0; k + 1 < clock.size(); ++k) {
            if (!clock[k].level || clock[k + 1].level) continue;
            ++pulses;
            const std::uint64_t width = clock[k + 1].cycle - clock[k].cycle;
            EXPECT_GE(width, t.least) << "pulse at " << clock[k].cycle;
            EXPECT_LE(width, t.most) << "pulse at " << clock[k].cycle;
        }
        EXPECT_EQ(pulses, 16 + 8 + 12 + 3);
        const auto shifts = waves::decode_shift(events, clock_pin, data_pin, {.bits = 1});
        EXPECT_TRUE(shifts.faults.empty()) << shifts.faults;
        EXPECT_GE(shifts.min_setup.value_or(0), 1u);
        EXPECT_GE(shifts.min_hold.value_or(0), 1u);
    }
}
