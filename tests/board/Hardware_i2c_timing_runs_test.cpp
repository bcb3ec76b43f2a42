// The I2C module's clock on the simulated lines: on each device, at 100 and 400 kHz and two
// crystals, a write and a read of a 24LC256-like EEPROM decode without a fault and reach it;
// the baud register holds the value rounded up from the rate, so the clock (the period the
// module's generator and its fixed delay give) never runs above the asked rate, and at 100 kHz
// every high, low, set-up, hold and bus-free time keeps the EEPROM's standard-mode limits.

#include "support/Compile_and_run.h"
#include "support/I2c_devices.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr sim::Pin scl{'B', 8};
constexpr sim::Pin sda{'B', 9};
constexpr std::uint16_t i2c1brg = 0x0204;

struct Timing_case {
    const char* name;
    const char* device;
    int xtal;
    int khz;
};

const std::vector<Timing_case> cases = {
    {"f_xtal_8_100", "24FJ64GA002", 8, 100},      {"f_xtal_8_400", "24FJ64GA002", 8, 400},
    {"f_xtal_32_100", "24FJ64GA002", 32, 100},    {"f_xtal_32_400", "24FJ64GA002", 32, 400},
    {"h_xtal_8_100", "24HJ128GP502", 8, 100},     {"h_xtal_8_400", "24HJ128GP502", 8, 400},
    {"h_xtal_80_100", "24HJ128GP502", 80, 100},   {"h_xtal_80_400", "24HJ128GP502", 80, 400},
    {"dsp_xtal_8_100", "33FJ128GP802", 8, 100},   {"dsp_xtal_8_400", "33FJ128GP802", 8, 400},
    {"dsp_xtal_80_100", "33FJ128GP802", 80, 100}, {"dsp_xtal_80_400", "33FJ128GP802", 80, 400},
};

void PrintTo(const Timing_case& c, std::ostream* out) {
    *out << c.name;
}

class Hardware_i2c_timing : public ::testing::TestWithParam<Timing_case> {};

TEST_P(Hardware_i2c_timing, keeps_below_the_rate_and_reaches_the_eeprom) {
    const Timing_case& c = GetParam();
    const Lines p = {"    Declare Xtal = " + std::to_string(c.xtal),
                     "    Declare HBus_Bitrate = " + std::to_string(c.khz),
                     "    Dim B As Byte",
                     "    Dim W As Word",
                     "    HBUSOUT $A0, 300, [$5A, $C3, 1]",
                     "    DelayMs 5",
                     "    HBUSIN $A0, 300, [B, W]",
                     "Done:",
                     "    Stop"};
    i2c_devices::Eeprom_24lc256 rom(scl, sda);
    const Compiled_run run =
        compile_and_run(p, c.device, {.max_cycles = 40'000'000, .until = "Done"},
                        [&](sim::Machine& m) { rom.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    const sim::Machine& m = run.state();
    const waves::I2c_bus bus = waves::decode_i2c(m.board().level_events(), scl, sda);
    EXPECT_EQ(bus.faults.size(), 0u) << bus.faults;
    ASSERT_EQ(bus.transactions.size(), 2u);
    EXPECT_EQ(bus.transactions[1].segments.size(), 2u);
    EXPECT_EQ(m.ram_byte("B"), 0x5A);
    EXPECT_EQ(m.ram_word("W"), 0xC301);
    EXPECT_EQ(rom.memory()[300], 0x5A);

    const double fcy = m.board().clock_hz();
    const double ideal = fcy / (c.khz * 1000.0) - fcy / 10e6 - 1;
    const unsigned brg = m.peek_word(i2c1brg);
    EXPECT_EQ(brg, static_cast<unsigned>(std::ceil(ideal - 1e-9)));
    // The clock over one byte of the write, against the period this value gives.
    const bool f_part = std::string(c.device) == "24FJ64GA002";
    const double expected =
        std::round((f_part ? brg + 1 : brg + 2) + (f_part ? 100 : 130) * 1e-9 * fcy);
    const auto& bits = bus.transactions[0].segments[0].bytes[1].bits;
    const double period = static_cast<double>(bits[8].rise - bits[0].rise) / 8;
    EXPECT_NEAR(period, expected, 0.5);
    EXPECT_LE(fcy / period, c.khz * 1000.0);
    // On the PIC24F part the clock is within one step of the rate: one less would run at it or
    // above (the module counts whole cycles, the formula's delay is a part of one).
    if (f_part) {
        EXPECT_GE(fcy / (period - 1), c.khz * 1000.0);
    }
    if (c.khz == 100) {
        const auto broken =
            waves::violations(bus.minimum, waves::i2c_limits(waves::eeprom_24lc256_100khz, fcy));
        EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
    }
    RecordProperty("scl_khz", std::to_string(fcy / period / 1000));
}

INSTANTIATE_TEST_SUITE_P(Rates, Hardware_i2c_timing, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
