// The software buses' timing on the simulated lines: at each crystal the routines' bit delay
// is chosen for, with and without SLOW_BUS and BUS_SCL (I2C_SLOW_BUS and I2C_BUS_SCL for the
// bus on the pins I2COUT and I2CIN name), and with the pins in either byte of port B, a write
// and a read of a 24LC256-like EEPROM decode without a fault, reach the device and keep every
// high, low, set-up, hold and bus-free time the decoder measures within the device's 400 kHz
// limits. On the named pins no other pin's latch or direction changes, and the bus lines'
// latch bits stay 0 (the clock's may rise when it is driven).

#include "support/Compile_and_run.h"
#include "support/I2c_devices.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Timing_case {
    const char* name;
    const char* device;
    double xtal;
    Lines declares;
    sim::Pin scl{'B', 1};
    sim::Pin sda{'B', 0};
    bool named_pins = false; // I2COUT and I2CIN on RB0 and RB1
};

std::string xtal_text(double xtal) {
    std::string t = std::to_string(xtal);
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
}

const std::vector<Timing_case> cases = {
    {"xtal_8", "24FJ64GA002", 8, {}},
    {"xtal_8_slow", "24FJ64GA002", 8, {"    Declare Slow_Bus On"}},
    {"xtal_20", "24FJ64GA002", 20, {}},
    {"xtal_20_slow", "24FJ64GA002", 20, {"    Declare Slow_Bus On"}},
    {"xtal_20_driven_clock", "24FJ64GA002", 20, {"    Declare Bus_SCL On"}},
    {"xtal_20_high_byte_pins",
     "24FJ64GA002",
     20,
     {"    Declare SDA_Pin PORTB.8", "    Declare SCL_Pin PORTB.9"},
     {'B', 9},
     {'B', 8}},
    {"xtal_31_9", "24FJ64GA002", 31.9, {}},
    {"xtal_32", "24FJ64GA002", 32, {}},
    {"xtal_32_slow_driven_clock",
     "24FJ64GA002",
     32,
     {"    Declare Slow_Bus On", "    Declare Bus_SCL On"}},
    {"xtal_47_9", "33FJ128GP802", 47.9, {}},
    {"xtal_48", "33FJ128GP802", 48, {}},
    {"xtal_80", "33FJ128GP802", 80, {}},
    {"xtal_80_slow", "33FJ128GP802", 80, {"    Declare Slow_Bus On"}},
    {"xtal_80_driven_clock", "33FJ128GP802", 80, {"    Declare Bus_SCL On"}},
    {"named_pins_xtal_8", "24FJ64GA002", 8, {}, {'B', 1}, {'B', 0}, true},
    {"named_pins_xtal_8_slow",
     "24FJ64GA002",
     8,
     {"    Declare I2C_Slow_Bus On"},
     {'B', 1},
     {'B', 0},
     true},
    {"named_pins_xtal_20", "24FJ64GA002", 20, {}, {'B', 1}, {'B', 0}, true},
    {"named_pins_xtal_20_driven_clock",
     "24FJ64GA002",
     20,
     {"    Declare I2C_Bus_SCL On"},
     {'B', 1},
     {'B', 0},
     true},
    {"named_pins_xtal_32", "24FJ64GA002", 32, {}, {'B', 1}, {'B', 0}, true},
    {"named_pins_xtal_32_slow_driven_clock",
     "24FJ64GA002",
     32,
     {"    Declare I2C_Slow_Bus On", "    Declare I2C_Bus_SCL On"},
     {'B', 1},
     {'B', 0},
     true},
    {"named_pins_xtal_40", "33FJ128GP802", 40, {}, {'B', 1}, {'B', 0}, true},
    {"named_pins_xtal_40_slow",
     "33FJ128GP802",
     40,
     {"    Declare I2C_Slow_Bus On"},
     {'B', 1},
     {'B', 0},
     true},
    {"named_pins_xtal_40_slow_driven_clock",
     "33FJ128GP802",
     40,
     {"    Declare I2C_Slow_Bus On", "    Declare I2C_Bus_SCL On"},
     {'B', 1},
     {'B', 0},
     true},
    {"named_pins_xtal_40_5", "33FJ128GP802", 40.5, {}, {'B', 1}, {'B', 0}, true},
    {"named_pins_xtal_63_9", "33FJ128GP802", 63.9, {}, {'B', 1}, {'B', 0}, true},
    {"named_pins_xtal_64", "33FJ128GP802", 64, {}, {'B', 1}, {'B', 0}, true},
    {"named_pins_xtal_80", "33FJ128GP802", 80, {}, {'B', 1}, {'B', 0}, true},
    {"named_pins_xtal_80_slow",
     "33FJ128GP802",
     80,
     {"    Declare I2C_Slow_Bus On"},
     {'B', 1},
     {'B', 0},
     true},
    {"named_pins_xtal_80_driven_clock",
     "33FJ128GP802",
     80,
     {"    Declare I2C_Bus_SCL On"},
     {'B', 1},
     {'B', 0},
     true},
};

bool drives_clock(const Timing_case& c) {
    for (const std::string& d : c.declares)
        if (d.find("Bus_SCL On") != std::string::npos) return true;
    return false;
}

// From the bus's first change on, every change of port B's latch or direction is one of the
// two bus pins' bits, and their latch bits are 0 but for a driven clock's.
void expect_only_the_bus_pins_change(const sim::Machine& m, const Timing_case& c) {
    constexpr std::uint16_t tris = 0x02C8; // TRISB and LATB on both parts
    constexpr std::uint16_t lat = 0x02CC;
    const std::uint16_t bus = 1u << c.sda.bit | 1u << c.scl.bit;
    const std::uint16_t low = drives_clock(c) ? 1u << c.sda.bit : bus;
    std::uint16_t last_tris = 0xFFFF, last_lat = 0; // as a reset leaves them
    bool begun = false;
    int changes = 0;
    for (const sim::Port_event& e : m.port_events()) {
        if (e.address != tris && e.address != lat) continue;
        std::uint16_t& last = e.address == tris ? last_tris : last_lat;
        const std::uint16_t changed = last ^ e.value;
        last = e.value;
        begun = begun || (changed & bus) != 0;
        if (!begun) continue;
        ++changes;
        EXPECT_EQ(changed & ~bus, 0)
            << std::hex << "cycle " << e.cycle << " register " << e.address << " value " << e.value;
        if (e.address == lat) {
            EXPECT_EQ(e.value & low, 0) << std::hex << "cycle " << e.cycle;
        }
    }
    EXPECT_GT(changes, 100);
}

void PrintTo(const Timing_case& c, std::ostream* out) {
    *out << c.name;
}

class Software_i2c_timing : public ::testing::TestWithParam<Timing_case> {};

TEST_P(Software_i2c_timing, meets_the_eeprom_limits_and_reaches_it) {
    const Timing_case& c = GetParam();
    Lines p = {"    Declare Xtal = " + xtal_text(c.xtal)};
    p.insert(p.end(), c.declares.begin(), c.declares.end());
    const std::string out = c.named_pins ? "I2COUT PORTB.0, PORTB.1, " : "BUSOUT ";
    const std::string in = c.named_pins ? "I2CIN PORTB.0, PORTB.1, " : "BUSIN ";
    // Pins beside the bus: an output high, an output low and an input.
    p.insert(p.end(),
             {"    Dim B As Byte", "    Dim W As Word", "    High PORTB.5", "    Low PORTB.6",
              "    Input PORTB.7", "    " + out + "$A0, 300, [$5A, $C3, 1]", "    DelayMs 5",
              "    " + in + "$A0, 300, [B, W]", "Done:", "    Stop"});
    i2c_devices::Eeprom_24lc256 rom(c.scl, c.sda);
    const Compiled_run run =
        compile_and_run(p, c.device, {.max_cycles = 40'000'000, .until = "Done"},
                        [&](sim::Machine& m) { rom.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    const sim::Machine& m = run.state();
    const waves::I2c_bus bus = waves::decode_i2c(m.board().level_events(), c.scl, c.sda);
    EXPECT_EQ(bus.faults.size(), 0u) << bus.faults;
    ASSERT_EQ(bus.transactions.size(), 2u);
    EXPECT_EQ(bus.transactions[1].segments.size(), 2u);
    EXPECT_EQ(m.ram_byte("B"), 0x5A);
    EXPECT_EQ(m.ram_word("W"), 0xC301);
    const double fcy = m.board().clock_hz();
    const auto broken =
        waves::violations(bus.minimum, waves::i2c_limits(waves::eeprom_24lc256_400khz, fcy));
    EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
    if (c.named_pins) expect_only_the_bus_pins_change(m, c);
    // The clock's rate over one byte of the write, for the routines' header.
    const auto& bits = bus.transactions[0].segments[0].bytes[1].bits;
    const double period_us = m.board().us_of(bits[8].rise - bits[0].rise) / 8;
    RecordProperty("scl_khz", std::to_string(1000 / period_us));
}

INSTANTIATE_TEST_SUITE_P(Crystals, Software_i2c_timing, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
