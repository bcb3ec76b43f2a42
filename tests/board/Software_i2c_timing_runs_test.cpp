// The software bus's timing on the simulated lines: at each crystal the routines' bit delay is
// chosen for, with and without SLOW_BUS and BUS_SCL, and with the pins in either byte of port
// B, a write and a read of a 24LC256-like EEPROM decode without a fault, reach the device and
// keep every high, low, set-up, hold and bus-free time the decoder measures within the
// device's 400 kHz limits.

#include "support/Compile_and_run.h"
#include "support/I2c_devices.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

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
};

void PrintTo(const Timing_case& c, std::ostream* out) {
    *out << c.name;
}

class Software_i2c_timing : public ::testing::TestWithParam<Timing_case> {};

TEST_P(Software_i2c_timing, meets_the_eeprom_limits_and_reaches_it) {
    const Timing_case& c = GetParam();
    Lines p = {"    Declare Xtal = " + xtal_text(c.xtal)};
    p.insert(p.end(), c.declares.begin(), c.declares.end());
    p.insert(p.end(),
             {"    Dim B As Byte", "    Dim W As Word", "    BUSOUT $A0, 300, [$5A, $C3, 1]",
              "    DelayMs 5", "    BUSIN $A0, 300, [B, W]", "Done:", "    Stop"});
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
    // The clock's rate over one byte of the write, for the routines' header.
    const auto& bits = bus.transactions[0].segments[0].bytes[1].bits;
    const double period_us = m.board().us_of(bits[8].rise - bits[0].rise) / 8;
    RecordProperty("scl_khz", std::to_string(1000 / period_us));
}

INSTANTIATE_TEST_SUITE_P(Crystals, Software_i2c_timing, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
