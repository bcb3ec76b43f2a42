// OREAD and OWRITE with the library's own slot routines, as whole programs against a DS18B20
// on the simulated line: on the three devices, at Xtal 4 to 80, on an RA and an RB pin, every
// slot within the bus's timing, the bytes exchanged as the sensor gives them, the other pins'
// latches kept; the presence label with nothing on the line; and the reset's release, 480 us
// at least before the next fall, with and without a presence test.

#include "support/Compile_and_run.h"
#include "support/One_wire_slave.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// Resets in each form: before a byte, before and after one, and a bit's; with a presence label
// on some (the routine then has its presence test for all of them) or on none.
Strings reset_program(const std::string& xtal, bool presence) {
    const std::string label = presence ? " NoOne," : "";
    return {
        "    Declare Xtal = " + xtal,
        "    Symbol DQ = PORTB.4",
        "    Dim Ok As Byte",
        "    OWRITE DQ, 1," + label + " [$CC, $44]",
        "    OWRITE DQ, 3, [$A5]",
        "    OWRITE DQ, 1," + label + " [$55]",
        "    OWRITE DQ, 5, [1]",
        "    OWRITE DQ, 1, [$0F]",
        "    Ok = 1",
        "    Stop",
        "NoOne:",
        "    Stop",
    };
}

} // namespace

// After the reset pulse's release the line stays released 480 us at least before the master
// pulls it low again, whether the routine tests for a presence pulse or not, from the slowest
// crystal to the fastest (a fractional one among them); a presence pulse at either end of its
// window (from 15 us for 60 us, from 60 us for 240 us) is seen, so the sample falls where every
// device that answers holds the line low.
TEST(OneWireRuns, TheResetKeepsTheLineReleased480UsBeforeTheFirstSlot) {
    const struct {
        const char* device;
        const char* xtal;
        bool presence;
        double wait_us, low_us;
    } cases[] = {
        {"24FJ64GA002", "4", true, 15, 60},     {"24FJ64GA002", "7.3728", true, 60, 240},
        {"24FJ64GA002", "16", true, 15, 60},    {"24FJ64GA002", "32", true, 60, 240},
        {"24HJ128GP502", "40", true, 15, 60},   {"33FJ128GP802", "80", true, 60, 240},
        {"33FJ128GP802", "80", true, 15, 60},   {"24FJ64GA002", "4", false, 30, 120},
        {"33FJ128GP802", "80", false, 30, 120},
    };
    const sim::Pin line{'B', 4};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " at " + c.xtal +
                     (c.presence ? ", presence test" : ", no presence test") + ", pulse from " +
                     std::to_string(c.wait_us) + " us");
        one_wire::One_wire_log slave(line);
        slave.set_presence(c.wait_us, c.low_us);
        std::vector<std::uint64_t> falls;
        slave.set_slot_hook([&](const one_wire::Slot& slot) { falls.push_back(slot.fall); });
        double fcy = 0;
        const Compiled_run run = compile_and_run(
            reset_program(c.xtal, c.presence), c.device, {.max_cycles = 5'000'000},
            [&](sim::Machine& m) {
                m.board().set_pull_up(line, true);
                slave.attach(m.board());
                fcy = m.board().clock_hz();
            });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(run.state().ram_byte("Ok"), 1) << "the presence pulse was missed";
        EXPECT_TRUE(slave.breaches().empty()) << slave.breach_report();
        EXPECT_EQ(slave.transcript(), "reset w:CC w:44 reset w:A5 reset reset w:55 reset wb:1 "
                                      "reset w:0F");
        const std::vector<std::uint64_t> resets = slave.resets();
        ASSERT_EQ(resets.size(), 6u);
        for (const std::uint64_t release : resets) {
            const auto next = std::upper_bound(falls.begin(), falls.end(), release);
            ASSERT_NE(next, falls.end());
            const double released_us = static_cast<double>(*next - release) * 1e6 / fcy;
            EXPECT_GE(released_us, 480.0) << "the reset released at cycle " << release;
        }
        slave.detach();
    }
}
