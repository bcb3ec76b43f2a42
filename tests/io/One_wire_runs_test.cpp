// OREAD and OWRITE with the library's own slot routines, as whole programs against a DS18B20
// on the simulated line: on the three devices, at Xtal 4 to 80, on an RA and an RB pin, every
// slot within the bus's timing, the bytes exchanged as the sensor gives them, the other pins'
// latches kept; and the presence label with nothing on the line.

#include "support/Compile_and_run.h"
#include "support/One_wire_slave.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

Strings thermometer_program(const std::string& xtal, const std::string& pin) {
    return {
        "    Declare Xtal = " + xtal,
        "    Symbol DQ = " + pin,
        "    Dim Rom[8] As Byte",
        "    Dim Pad[9] As Byte",
        "    Dim T As Word",
        "    Dim Lo As Byte",
        "    Dim Th As Byte",
        "    Dim Tl As Byte",
        "    Dim Cfg As Byte",
        "    Dim Ok As Byte",
        // An output pin high and an input pin of each port: their latches must stay.
        "    High PORTA.0",
        "    High PORTB.2",
        "    OWRITE DQ, 1, NoOne, [$33]",
        "    OREAD DQ, 0, [Str Rom\\8]",
        "    OWRITE DQ, 1, [$CC, $44]",
        "    DelayMs 5",
        "    OWRITE DQ, 1, [$CC, $BE]",
        "    OREAD DQ, 2, [Str Pad\\9]",
        "    OWRITE DQ, 1, [$CC, $BE]",
        "    OREAD DQ, 2, [T]",
        "    OWRITE DQ, 1, [$CC, $BE]",
        "    Lo = OREAD DQ, 0",
        "    OWRITE DQ, 1, [$CC, $4E, $4B, $46, $7F]",
        "    OWRITE DQ, 1, [$CC, $BE]",
        "    OREAD DQ, 2, [Skip 2, Th, Tl, Cfg]",
        "    Ok = 1",
        "    Stop",
        "NoOne:",
        "    Stop",
    };
}

std::vector<unsigned> bytes_at(const sim::Machine& m, const char* name, int count) {
    std::vector<unsigned> out;
    const auto at = static_cast<std::uint16_t>(m.symbol(name).value_or(0));
    for (int k = 0; k < count; ++k) out.push_back(m.peek_byte(static_cast<std::uint16_t>(at + k)));
    return out;
}

} // namespace

TEST(OneWireRuns, ADs18b20IsReadAndWrittenWithinTheBusTiming) {
    const struct {
        const char* device;
        const char* xtal;
        sim::Pin line;
        const char* pin;
    } boards[] = {{"24FJ64GA002", "4", {'A', 2}, "PORTA.2"},
                  {"24FJ64GA002", "8", {'B', 4}, "PORTB.4"},
                  {"33FJ128GP802", "32", {'A', 2}, "PORTA.2"},
                  {"24HJ128GP502", "80", {'B', 4}, "PORTB.4"}};
    for (const auto& b : boards) {
        SCOPED_TRACE(std::string(b.device) + " at " + b.xtal + " on " + b.pin);
        one_wire::Ds18b20 sensor(b.line);
        sensor.set_temperature(-167); // -10.4375 degrees
        sensor.shorten_conversion(2000);
        const sim::Pin input_a{'A', 1}, input_b{'B', 3};
        const Compiled_run run = compile_and_run(
            thermometer_program(b.xtal, b.pin), b.device, {.max_cycles = 20'000'000},
            [&](sim::Machine& m) {
                m.board().set_pull_up(b.line, true);
                m.board().set_test_drive('A', 1 << input_a.bit);
                m.board().set_test_drive('B', 1 << input_b.bit);
                sensor.attach(m.board());
            });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        EXPECT_TRUE(sensor.breaches().empty()) << sensor.breach_report();
        EXPECT_EQ(m.ram_byte("Ok"), 1);
        const auto& rom = sensor.rom();
        EXPECT_EQ(bytes_at(m, "Rom", 8), std::vector<unsigned>(rom.begin(), rom.end()));
        const std::vector<unsigned> pad = bytes_at(m, "Pad", 9);
        EXPECT_EQ(pad[0] | pad[1] << 8, 0xFF59u) << "-167 in sixteenths";
        // One byte an item, whatever its width: a word takes the byte read.
        EXPECT_EQ(m.ram_word("T"), 0x59);
        EXPECT_EQ(m.ram_byte("Lo"), 0x59);
        EXPECT_EQ(m.ram_byte("Th"), 0x4B);
        EXPECT_EQ(m.ram_byte("Tl"), 0x46);
        EXPECT_EQ(m.ram_byte("Cfg"), 0x7F);
        EXPECT_EQ(sensor.conversions(), 1);
        // LATA bit 0 and LATB bit 2 set by the program, the driven inputs' latches still clear.
        EXPECT_EQ(m.peek_word(0x02C4) & 0x03, 0x01) << "LATA";
        EXPECT_EQ(m.peek_word(0x02CC) & 0x0C, 0x04) << "LATB";
        sensor.detach();
    }
}

// Nothing answers the first reset: the presence label is taken before any transfer.
TEST(OneWireRuns, NothingOnTheLineTakesThePresenceLabel) {
    const Compiled_run run = compile_and_run(
        thermometer_program("8", "PORTB.4"), "24FJ64GA002", {.max_cycles = 5'000'000},
        [](sim::Machine& m) { m.board().set_pull_up({'B', 4}, true); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(run.state().ram_byte("Ok"), 0);
    EXPECT_EQ(bytes_at(run.state(), "Rom", 8), std::vector<unsigned>(8, 0));
}
