// The waveform decoders on synthetic line changes: what the encoders write decodes back to the
// same bytes, transactions and words with the times they were written at, and every framing
// error, parity error, glitch, misplaced SDA change and short set-up is reported at its cycle.

#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace waves;

constexpr sim::Pin tx{'B', 7};
constexpr sim::Pin scl{'B', 8}, sda{'B', 9};
constexpr sim::Pin sck{'A', 0}, sdo{'A', 1};

// Each fault's cycle and a part of its text, in order.
struct Expected_fault {
    std::uint64_t cycle;
    std::string text;
};
void expect_faults(const std::vector<Fault>& faults, const std::vector<Expected_fault>& expected) {
    ASSERT_EQ(faults.size(), expected.size()) << faults;
    for (std::size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(faults[i].cycle, expected[i].cycle) << faults[i];
        EXPECT_NE(faults[i].what.find(expected[i].text), std::string::npos) << faults[i];
    }
}

TEST(Waveforms, PinEventsAreFilteredAndTakenInCycleOrder) {
    // The board records a change of the part after the instruction that made it, so a device's
    // drive stamped earlier may come after it.
    const std::vector<sim::Level_event> events = {
        {105, 'B', 7, false}, {103, 'B', 7, true}, {104, 'B', 6, true}, {200, 'B', 7, false, true}};
    const std::vector<sim::Level_event> b7 = events_of(events, tx);
    ASSERT_EQ(b7.size(), 3u);
    EXPECT_EQ(b7[0].cycle, 105u);
    EXPECT_EQ(b7[1].cycle, 103u);
    EXPECT_TRUE(b7[2].floating);
    const struct {
        std::uint64_t cycle;
        bool before_first, level;
    } cases[] = {{0, false, false},  {102, true, true},  {103, false, true}, {104, false, true},
                 {105, true, false}, {199, true, false}, {300, true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(level_at(events, tx, c.cycle, c.before_first), c.level) << c.cycle;
    EXPECT_TRUE(level_at(events, {'B', 6}, 104));
    EXPECT_FALSE(level_at(events, {'B', 6}, 103));
}

TEST(Waveforms, AsyncFramesRoundTripInEveryFormat) {
    // 416 cycles: BRG 25 at BRGH 0 (16 x 26); 104.1667: 38400 baud on a 4 MHz clock.
    const std::vector<unsigned> data = {0x000, 0x1FF, 0x155, 0x0AA, 0x001, 0x100, 0x07F};
    const std::vector<std::uint64_t> gaps = {0, 0, 37, 0, 1000, 1, 0};
    for (const bool inverted : {false, true})
        for (const int bits : {7, 8, 9})
            for (const Parity parity : {Parity::none, Parity::even, Parity::odd})
                for (const int stops : {1, 2})
                    for (const double bit : {416.0, cycles_per_bit(38400, 4e6)}) {
                        SCOPED_TRACE(testing::Message()
                                     << "inverted " << inverted << " bits " << bits << " parity "
                                     << static_cast<int>(parity) << " stops " << stops << " bit "
                                     << bit);
                        const Async_format format{.cycles_per_bit = bit,
                                                  .inverted = inverted,
                                                  .data_bits = bits,
                                                  .parity = parity,
                                                  .stop_bits = stops};
                        std::vector<Async_send> sends;
                        std::vector<unsigned> expected;
                        std::vector<std::uint64_t> starts;
                        const int cells = 1 + bits + (parity == Parity::none ? 0 : 1) + stops;
                        std::uint64_t t = 500;
                        for (std::size_t i = 0; i < data.size(); ++i) {
                            sends.push_back({.data = data[i], .gap = gaps[i]});
                            expected.push_back(data[i] & ((1u << bits) - 1));
                            starts.push_back(t + gaps[i]);
                            t = starts.back() +
                                static_cast<std::uint64_t>(std::llround(cells * bit));
                        }
                        const auto events = encode_async(tx, format, 500, sends);
                        EXPECT_EQ(events.front().level, inverted) << "the first start edge";
                        const Async_stream rx = decode_async(events, tx, format);
                        EXPECT_TRUE(rx.faults.empty()) << rx.faults;
                        EXPECT_EQ(rx.data(), expected);
                        ASSERT_EQ(rx.bytes.size(), starts.size());
                        for (std::size_t i = 0; i < starts.size(); ++i) {
                            EXPECT_EQ(rx.bytes[i].start, starts[i]);
                            EXPECT_NEAR(rx.bytes[i].measured_cycles_per_bit(), bit, 0.5);
                        }
                    }
}

TEST(Waveforms, AsyncFrameWrittenByHand) {
    // 0x03 at 8E1, 10 cycles a bit: start low at 0, bits 0 and 1 high from 10, bits 2 to 7 low
    // from 30, the parity bit low (two ones already), the stop bit high from 100.
    const std::vector<sim::Level_event> frame = {
        {0, 'B', 7, false}, {10, 'B', 7, true}, {30, 'B', 7, false}, {100, 'B', 7, true}};
    const Async_format even{.cycles_per_bit = 10, .parity = Parity::even};
    const std::vector<Async_send> send = {{.data = 0x03}};
    const auto written = encode_async(tx, even, 0, send);
    ASSERT_EQ(written.size(), frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) {
        EXPECT_EQ(written[i].cycle, frame[i].cycle);
        EXPECT_EQ(written[i].level, frame[i].level);
    }
    const Async_stream rx = decode_async(frame, tx, even);
    EXPECT_EQ(rx.data(), (std::vector<unsigned>{0x03}));
    EXPECT_TRUE(rx.faults.empty()) << rx.faults;
    Async_format odd = even;
    odd.parity = Parity::odd;
    expect_faults(decode_async(frame, tx, odd).faults, {{95, "parity error"}});
    // The same frame inverted: idle low, the start bit high, the data bits inverted.
    std::vector<sim::Level_event> inverted = frame;
    for (sim::Level_event& e : inverted) e.level = !e.level;
    Async_format inv = even;
    inv.inverted = true;
    EXPECT_EQ(decode_async(inverted, tx, inv).data(), (std::vector<unsigned>{0x03}));
    // Seven bits: bit 7's cell is the parity bit, low (even), and the stop bit at 90 is low.
    Async_format seven = even;
    seven.data_bits = 7;
    expect_faults(decode_async(frame, tx, seven).faults, {{95, "framing error"}});
}

TEST(Waveforms, AsyncBitTimesComeFromTheEdges) {
    // 0x55 at 8N1 changes the line at every cell: ten cells of 416 cycles from 1000; the
    // next frame starts ten bits later.
    const Async_format format{.cycles_per_bit = 416};
    const std::vector<Async_send> sends = {{.data = 0x55}, {.data = 0xF0}};
    const Async_stream rx = decode_async(encode_async(tx, format, 1000, sends), tx, format);
    ASSERT_EQ(rx.bytes.size(), 2u);
    ASSERT_EQ(rx.bytes[0].cell_starts.size(), 10u);
    for (std::uint64_t k = 0; k < 10; ++k) EXPECT_EQ(rx.bytes[0].cell_starts[k], 1000 + 416 * k);
    EXPECT_EQ(rx.bytes[0].measured_cycles_per_bit(), 416.0);
    // 0xF0: low from the start edge to bit 4, high on to the stop bit.
    const Async_byte& b = rx.bytes[1];
    EXPECT_EQ(b.start, 5160u);
    EXPECT_EQ(b.data, 0xF0u);
    for (std::size_t k = 1; k < 10; ++k) EXPECT_EQ(b.cell_starts[k].has_value(), k == 5) << k;
    EXPECT_EQ(b.cell_starts[5], 5160u + 5 * 416);
}

TEST(Waveforms, AsyncSendersOffTheReceiversBaud) {
    const Async_format receiver{.cycles_per_bit = 416};
    // 9600 baud on a 4 MHz clock is 416.67 cycles; 400 is 3.8 % fast, 0.4 bit over the frame.
    for (const double sender : {cycles_per_bit(9600, 4e6), 400.0, 432.0}) {
        SCOPED_TRACE(sender);
        const std::vector<Async_send> sends = {{.data = 'O', .cycles_per_bit = sender},
                                               {.data = 'K', .cycles_per_bit = sender}};
        const Async_stream rx = decode_async(encode_async(tx, receiver, 0, sends), tx, receiver);
        EXPECT_TRUE(rx.faults.empty()) << rx.faults;
        EXPECT_EQ(rx.data(), (std::vector<unsigned>{'O', 'K'}));
        EXPECT_NEAR(rx.bytes[0].measured_cycles_per_bit(), sender, 0.5);
    }
    // 445 cycles a bit is more than half a bit late by the stop bit: the receiver samples it
    // at 9.5 x 416 = 3952 cycles, inside the sender's bit 7 (from 3560 to 4005).
    const std::vector<Async_send> slow = {{.data = 0x00, .cycles_per_bit = 445}};
    const Async_stream rx = decode_async(encode_async(tx, receiver, 100, slow), tx, receiver);
    ASSERT_EQ(rx.bytes.size(), 1u);
    EXPECT_TRUE(rx.bytes[0].framing_error);
    expect_faults(rx.faults, {{100 + 3952, "framing error"}});
}

TEST(Waveforms, AsyncErrorsAndGlitchesAreReportedAtTheirCycles) {
    // 8E1 at 416 cycles: eleven cells, 4576 cycles a frame.
    const Async_format format{.cycles_per_bit = 416, .parity = Parity::even};
    const std::vector<Async_send> sends = {
        {.data = 'A'},                       // 0: from 0
        {.data = 'B', .wrong_parity = true}, // 4576
        {.data = 'C', .stop_low = true},     // 9152
        {.data = 'D', .gap = 2000},          // 15728
        {.data = 'E', .gap = 1000},          // 21304
        {.data = 'F', .gap = 3000},          // 28880
    };
    auto events = encode_async(tx, format, 0, sends);
    // In 'D', a pulse of 30 cycles inside bit 0, away from its middle.
    insert_pulse(events, tx, 15728 + 416 + 50, 30);
    // In 'E' (0x45), bit 2 turned low across its middle (21304 + 3.5 bits): the byte reads 0x41
    // and its parity no longer holds.
    insert_pulse(events, tx, 21304 + 1440, 40);
    // On the idle line before 'F': a low pulse of 100 cycles, too short for a start bit.
    insert_pulse(events, tx, 27000, 100);
    const Async_stream rx = decode_async(events, tx, format);
    EXPECT_EQ(rx.data(), (std::vector<unsigned>{'A', 'B', 'C', 'D', 0x41, 'F'}));
    ASSERT_EQ(rx.bytes.size(), 6u);
    EXPECT_TRUE(rx.bytes[1].parity_error);
    EXPECT_TRUE(rx.bytes[2].framing_error);
    EXPECT_EQ(rx.bytes[3].glitches, 1);
    EXPECT_FALSE(rx.bytes[3].parity_error);
    EXPECT_EQ(rx.bytes[4].glitches, 1);
    EXPECT_TRUE(rx.bytes[4].parity_error);
    for (const int ok : {0, 5}) {
        EXPECT_FALSE(rx.bytes[ok].parity_error || rx.bytes[ok].framing_error);
        EXPECT_EQ(rx.bytes[ok].glitches, 0);
    }
    // Parity sampled at 9.5 bits (3952 cycles), the stop bit at 10.5 (4368).
    expect_faults(rx.faults, {{4576 + 3952, "parity error"},
                              {9152 + 4368, "framing error"},
                              {15728 + 466, "glitch: a pulse of 30 cycles"},
                              {21304 + 1440, "glitch: a pulse of 40 cycles"},
                              {21304 + 3952, "parity error"},
                              {27000, "glitch: a pulse of 100 cycles on the idle line"}});
}

TEST(Waveforms, AsyncFrameCutOffByTheEndOfTheEvents) {
    const Async_format format{.cycles_per_bit = 100};
    const std::vector<Async_send> sends = {{.data = 0x12}, {.data = 0x34}};
    const auto events = encode_async(tx, format, 0, sends);
    // The run stopped at cycle 1500, inside the second frame (1000 to 2000).
    const Async_stream rx = decode_async(events, tx, format, {}, 1500);
    EXPECT_EQ(rx.data(), (std::vector<unsigned>{0x12}));
    expect_faults(rx.faults, {{1000, "a frame cut off at cycle 1500"}});
    // A line low before its first event starts no frame until it falls again.
    const std::vector<sim::Level_event> rising = {{50, 'B', 7, true}};
    EXPECT_TRUE(decode_async(rising, tx, format, false).bytes.empty());
}

// ---- I2C ----

// At 4 MHz a cycle is 250 ns: the 24LC256's limits at 100 kHz are these cycles exactly.
const I2c_timing at_limits_4mhz{.low = 19,
                                .high = 16,
                                .data_hold = 2,
                                .start_setup = 19,
                                .start_hold = 16,
                                .stop_setup = 16,
                                .bus_free = 19};

// A write of three bytes, the last one not acknowledged; a random read (the word address
// written, a repeated start, two bytes read, the last one not acknowledged); an address no
// device answers.
const std::vector<I2c_send> eeprom_traffic = {
    {.segments = {{{0xA0, 0x01, 0x23, 0x45}, {true, true, true, false}}}},
    {.segments = {{{0xA0, 0x01, 0x23}, {}}, {{0xA1, 0x5A, 0xC3}, {true, true, false}}}},
    {.segments = {{{0xA2}, {false}}}},
};

TEST(Waveforms, I2cTransactionsRoundTripWithTheirTimes) {
    const auto events = encode_i2c(scl, sda, at_limits_4mhz, 100, eeprom_traffic);
    const I2c_bus bus = decode_i2c(events, scl, sda);
    EXPECT_TRUE(bus.faults.empty()) << bus.faults;
    ASSERT_EQ(bus.transactions.size(), 3u);

    // Start at 100, SCL low at 116; each bit 35 cycles (19 low, 16 high), a byte 315; after
    // four bytes SCL rises at 1395 and SDA 16 cycles later; the next start 19 after that.
    const I2c_transaction& write = bus.transactions[0];
    ASSERT_EQ(write.segments.size(), 1u);
    EXPECT_EQ(write.segments[0].start, 100u);
    EXPECT_FALSE(write.segments[0].repeated);
    EXPECT_EQ(write.segments[0].address(), 0x50u);
    EXPECT_FALSE(write.segments[0].read());
    EXPECT_EQ(write.segments[0].values(), (std::vector<unsigned>{0xA0, 0x01, 0x23, 0x45}));
    EXPECT_EQ(write.segments[0].acks(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(write.stop, 1411u);
    const I2c_bit& first = write.segments[0].bytes[0].bits[0];
    EXPECT_TRUE(first.level);
    EXPECT_EQ(first.rise, 135u);
    EXPECT_EQ(first.fall, 151u);
    EXPECT_EQ(first.low, 19u);
    EXPECT_EQ(first.high, 16u);
    EXPECT_EQ(first.setup, 17u) << "SDA rose 2 cycles after SCL fell at 116";
    EXPECT_EQ(first.hold, 2u) << "bit 1 of 0xA0 is low";
    EXPECT_FALSE(write.segments[0].bytes[0].bits[8].level) << "an acknowledge holds SDA low";
    EXPECT_TRUE(write.segments[0].bytes[3].bits[8].level);
    // A hold is measured in the low time after its bit: 0x01's first seven bits are low, so
    // SDA first moves after bit 6, for the high bit 7.
    const I2c_byte& one = write.segments[0].bytes[1];
    EXPECT_EQ(one.bits[0].hold, std::nullopt);
    EXPECT_EQ(one.bits[6].hold, 2u);
    EXPECT_EQ(write.minimum.high, 16u);
    EXPECT_EQ(write.minimum.low, 19u);
    EXPECT_EQ(write.minimum.start_setup, std::nullopt) << "no repeated start";
    EXPECT_EQ(write.minimum.start_hold, 16u);
    EXPECT_EQ(write.minimum.data_setup, 17u);
    EXPECT_EQ(write.minimum.data_hold, 2u);
    EXPECT_EQ(write.minimum.stop_setup, 16u);
    EXPECT_EQ(write.minimum.bus_free, std::nullopt) << "no stop before it";

    // From 1430: three bytes to 2391, SCL rises at 2410, SDA falls at 2429, SCL at 2445.
    const I2c_transaction& read = bus.transactions[1];
    ASSERT_EQ(read.segments.size(), 2u);
    EXPECT_EQ(read.segments[0].start, 1430u);
    EXPECT_EQ(read.segments[0].values(), (std::vector<unsigned>{0xA0, 0x01, 0x23}));
    EXPECT_EQ(read.segments[1].start, 2429u);
    EXPECT_TRUE(read.segments[1].repeated);
    EXPECT_EQ(read.segments[1].address(), 0x50u);
    EXPECT_TRUE(read.segments[1].read());
    EXPECT_EQ(read.segments[1].values(), (std::vector<unsigned>{0xA1, 0x5A, 0xC3}));
    EXPECT_EQ(read.segments[1].acks(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(read.segments[1].bytes[0].bits[0].rise, 2445u + 19);
    EXPECT_EQ(read.stop, 3425u);
    EXPECT_EQ(read.minimum.start_setup, 19u);
    EXPECT_EQ(read.minimum.bus_free, 19u);

    const I2c_transaction& none = bus.transactions[2];
    EXPECT_EQ(none.segments[0].start, 3444u);
    EXPECT_EQ(none.segments[0].acks(), (std::vector<bool>{false}));

    // Against the 24LC256's limits: 4000 ns = 16 cycles, 4700 ns = 18.8, so 19; 250 ns 1.
    const I2c_times limits = i2c_limits(eeprom_24lc256_100khz, 4e6);
    EXPECT_EQ(limits.high, 16u);
    EXPECT_EQ(limits.low, 19u);
    EXPECT_EQ(limits.start_setup, 19u);
    EXPECT_EQ(limits.start_hold, 16u);
    EXPECT_EQ(limits.data_setup, 1u);
    EXPECT_EQ(limits.data_hold, 0u);
    EXPECT_EQ(limits.stop_setup, 16u);
    EXPECT_EQ(limits.bus_free, 19u);
    EXPECT_TRUE(violations(bus.minimum, limits).empty());
}

TEST(Waveforms, I2cTimesOneCycleShortOfALimitAreFound) {
    // At 16 MHz (62.5 ns) the limits are 64 cycles high, 76 low, 76 start set-up, 64 start
    // hold, 4 data set-up, 64 stop set-up, 76 bus free.
    const I2c_times limits = i2c_limits(eeprom_24lc256_100khz, 16e6);
    const I2c_timing exact{.low = 76,
                           .high = 64,
                           .data_hold = 72,
                           .start_setup = 76,
                           .start_hold = 64,
                           .stop_setup = 64,
                           .bus_free = 76};
    const struct {
        I2c_timing timing;
        std::vector<std::string> found;
    } cases[] = {
        {exact, {}},
        {{.low = 75,
          .high = 64,
          .data_hold = 71,
          .start_setup = 76,
          .start_hold = 64,
          .stop_setup = 64,
          .bus_free = 76},
         {"SCL low 75 cycles, below 76"}},
        {{.low = 76,
          .high = 63,
          .data_hold = 72,
          .start_setup = 76,
          .start_hold = 64,
          .stop_setup = 64,
          .bus_free = 76},
         {"SCL high 63 cycles, below 64"}},
        {{.low = 76,
          .high = 64,
          .data_hold = 72,
          .start_setup = 75,
          .start_hold = 64,
          .stop_setup = 64,
          .bus_free = 76},
         {"start set-up 75 cycles, below 76"}},
        {{.low = 76,
          .high = 64,
          .data_hold = 72,
          .start_setup = 76,
          .start_hold = 63,
          .stop_setup = 64,
          .bus_free = 76},
         {"start hold 63 cycles, below 64"}},
        {{.low = 76,
          .high = 64,
          .data_hold = 73,
          .start_setup = 76,
          .start_hold = 64,
          .stop_setup = 64,
          .bus_free = 76},
         {"data set-up 3 cycles, below 4"}},
        {{.low = 76,
          .high = 64,
          .data_hold = 72,
          .start_setup = 76,
          .start_hold = 64,
          .stop_setup = 63,
          .bus_free = 76},
         {"stop set-up 63 cycles, below 64"}},
        {{.low = 76,
          .high = 64,
          .data_hold = 72,
          .start_setup = 76,
          .start_hold = 64,
          .stop_setup = 64,
          .bus_free = 75},
         {"bus free 75 cycles, below 76"}},
    };
    for (const auto& c : cases) {
        const I2c_bus bus = decode_i2c(encode_i2c(scl, sda, c.timing, 0, eeprom_traffic), scl, sda);
        EXPECT_TRUE(bus.faults.empty()) << bus.faults;
        EXPECT_EQ(violations(bus.minimum, limits), c.found);
    }

    // One bit's data moved one cycle later: only that bit's set-up is short, and the bit before
    // it holds one cycle longer.
    auto events = encode_i2c(scl, sda, exact, 0, eeprom_traffic);
    const I2c_bus before = decode_i2c(events, scl, sda);
    const I2c_bit& late = before.transactions[1].segments[1].bytes[1].bits[1]; // 0x5A's bit 6
    ASSERT_EQ(late.setup, 4u);
    const std::uint64_t change = late.rise - late.setup;
    const auto moved = std::find_if(events.begin(), events.end(), [&](const sim::Level_event& e) {
        return e.cycle == change && e.port == sda.port && e.bit == sda.bit;
    });
    ASSERT_NE(moved, events.end());
    ++moved->cycle;
    const I2c_bus after = decode_i2c(events, scl, sda);
    EXPECT_TRUE(after.faults.empty()) << after.faults;
    const I2c_byte& byte = after.transactions[1].segments[1].bytes[1];
    EXPECT_EQ(byte.value, 0x5A);
    EXPECT_EQ(byte.bits[1].setup, 3u);
    EXPECT_EQ(byte.bits[0].hold, 73u);
    EXPECT_EQ(byte.bits[2].setup, 4u);
    EXPECT_EQ(after.transactions[1].minimum.data_setup, 3u);
    EXPECT_EQ(after.transactions[0].minimum.data_setup, 4u);
    EXPECT_EQ(violations(after.minimum, limits),
              (std::vector<std::string>{"data set-up 3 cycles, below 4"}));
}

TEST(Waveforms, I2cSdaChangesWhileSclIsHighInsideAByteAreErrors) {
    // The write of eeprom_traffic at the 4 MHz timing: byte k's bit i rises at
    // 116 + 315 k + 35 i + 19 and stays high 16 cycles. A 3-cycle pulse 5 cycles into a high.
    const std::vector<I2c_send> write = {eeprom_traffic[0]};
    const struct {
        std::uint64_t at;
        std::string text;
    } cases[] = {
        {116 + 315 + 70 + 19 + 5, "SDA rose while SCL was high, after 2 bits of a byte"},
        {116 + 280 + 19 + 5, "SDA rose while SCL was high, at the acknowledge bit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        auto events = encode_i2c(scl, sda, at_limits_4mhz, 100, write);
        insert_pulse(events, sda, c.at, 3, true);
        const I2c_bus bus = decode_i2c(events, scl, sda);
        ASSERT_FALSE(bus.faults.empty());
        EXPECT_EQ(bus.faults.front().cycle, c.at);
        EXPECT_EQ(bus.faults.front().what, c.text);
    }
    // At a byte's first bit the same pulse is a stop and a start: no fault there, but the
    // transaction after it no longer ends on a byte, and its stop is found inside one.
    auto events = encode_i2c(scl, sda, at_limits_4mhz, 100, write);
    insert_pulse(events, sda, 116 + 315 + 19 + 5, 3, true);
    const I2c_bus bus = decode_i2c(events, scl, sda);
    ASSERT_EQ(bus.transactions.size(), 2u);
    EXPECT_EQ(bus.transactions[0].stop, 455u);
    EXPECT_EQ(bus.transactions[0].segments[0].values(), (std::vector<unsigned>{0xA0}));
    EXPECT_EQ(bus.transactions[1].segments[0].start, 458u);
    EXPECT_EQ(bus.transactions[1].minimum.start_hold, 8u);
    expect_faults(bus.faults, {{1411, "SDA rose while SCL was high, at the acknowledge bit"}});
}

TEST(Waveforms, I2cGlitchesAndClocksOutsideATransactionAreReported) {
    auto events = encode_i2c(scl, sda, at_limits_4mhz, 100, {&eeprom_traffic[2], 1});
    // SCL up and down at one cycle inside the address byte's bit 1 low time (151 to 170).
    insert_pulse(events, scl, 160, 0);
    // SCL pulled low for 10 cycles long after the stop.
    insert_pulse(events, scl, 2000, 10);
    const I2c_bus bus = decode_i2c(events, scl, sda);
    ASSERT_FALSE(bus.faults.empty());
    EXPECT_EQ(bus.faults.front().cycle, 160u);
    EXPECT_EQ(bus.faults.front().what, "glitch: an SCL pulse of 0 cycles");
    EXPECT_EQ(bus.faults.back().cycle, 2000u);
    EXPECT_EQ(bus.faults.back().what, "SCL fell outside a transaction");
}

// ---- Synchronous shifts ----

TEST(Waveforms, ShiftsRoundTripInEveryModeAndBitCount) {
    const Shift_timing timing{.setup = 4, .hold = 6, .active = 5};
    for (const bool rising : {true, false})
        for (const bool msb : {true, false})
            for (const bool idle : {false, true})
                for (const int bits : {8, 12, 16, 32, 5, 1}) {
                    SCOPED_TRACE(testing::Message() << "rising " << rising << " msb " << msb
                                                    << " idle " << idle << " bits " << bits);
                    const std::uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
                    std::vector<std::uint64_t> words;
                    for (const std::uint64_t w :
                         {0x0ull, ~0ull, 0x5555555555555555ull, 0xAAAAAAAAAAAAAAAAull, 0x1ull,
                          0x8000000000000000ull >> (64 - bits), 0x12345678ull})
                        words.push_back(w & mask);
                    const Shift_format format{.sample_on_rising = rising,
                                              .msb_first = msb,
                                              .bits = bits,
                                              .clock_initial = idle};
                    const auto events = encode_shift(sck, sdo, format, idle, timing, 50, words);
                    const Shift_stream s = decode_shift(events, sck, sdo, format);
                    EXPECT_TRUE(s.faults.empty()) << s.faults;
                    EXPECT_EQ(s.values(), words);
                    // A bit every 10 cycles, each sampled 4 cycles after its data.
                    ASSERT_EQ(s.words.size(), words.size());
                    EXPECT_EQ(s.words[0].bits[0].edge, 54u);
                    EXPECT_EQ(s.words.back().bits.back().edge,
                              54u + 10 * (words.size() * static_cast<std::uint64_t>(bits) - 1));
                    EXPECT_EQ(s.min_setup, 4u);
                    EXPECT_EQ(s.min_hold, 6u);
                    // The clock's own default level before its first event decodes the same.
                    const Shift_format by_default{
                        .sample_on_rising = rising, .msb_first = msb, .bits = bits};
                    EXPECT_EQ(decode_shift(events, sck, sdo, by_default).values(), words);
                }
}

TEST(Waveforms, ShiftSetupAndHoldOfEachBit) {
    // MSB first on rising edges: 0xA5 = 1010 0101, then 0x0F.
    const Shift_format format{.bits = 8};
    const Shift_timing timing{.setup = 5, .hold = 7, .active = 6};
    const std::vector<std::uint64_t> words = {0xA5, 0x0F};
    auto events = encode_shift(sck, sdo, format, false, timing, 100, words);
    const Shift_stream s = decode_shift(events, sck, sdo, format);
    ASSERT_EQ(s.words.size(), 2u);
    const std::vector<Shift_bit>& b = s.words[0].bits;
    EXPECT_EQ(b[0].edge, 105u);
    EXPECT_EQ(b[0].setup, 5u);
    EXPECT_EQ(b[0].hold, 7u) << "bit 6 is low";
    // 0xA5's bits 4 and 3 are both low: bit 3's data is the one set for bit 4, 17 cycles back.
    EXPECT_EQ(b[4].setup, 17u);
    EXPECT_EQ(b[3].hold, 19u);
    // 0xA5 ends high and 0x0F begins low: the data changes for it as for any bit.
    EXPECT_EQ(s.words[1].bits[0].setup, 5u);
    EXPECT_EQ(s.words[1].bits[3].hold, 7u);
    EXPECT_EQ(s.words[1].bits.back().hold, std::nullopt) << "the data line stays high";
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(s.words[1].bits[i].level, i >= 4) << i;
    EXPECT_FALSE(level_at(events, sck, 104)) << "the clock rises at the sampling edge";
    EXPECT_TRUE(level_at(events, sck, 105));
    EXPECT_FALSE(level_at(events, sck, 111));
    EXPECT_EQ(s.min_setup, 5u);

    // One bit's data a cycle late: a set-up limit of 5 cycles catches it at that bit.
    const std::uint64_t change = b[2].edge - *b[2].setup;
    const auto moved = std::find_if(events.begin(), events.end(), [&](const sim::Level_event& e) {
        return e.cycle == change && e.port == sdo.port && e.bit == sdo.bit;
    });
    ASSERT_NE(moved, events.end());
    ++moved->cycle;
    const Shift_stream late = decode_shift(events, sck, sdo, format);
    EXPECT_EQ(late.values(), words);
    EXPECT_EQ(late.words[0].bits[2].setup, 4u);
    EXPECT_EQ(late.words[0].bits[1].hold, 8u);
    EXPECT_EQ(late.words[0].min_setup, 4u);
    EXPECT_EQ(late.words[1].min_setup, 5u);
    EXPECT_LT(*late.min_setup, 5u);
}

TEST(Waveforms, ShiftGlitchesAndAShortLastWordAreReported) {
    const Shift_format format{.bits = 12};
    const Shift_timing timing{.setup = 4, .hold = 6, .active = 5};
    const std::vector<std::uint64_t> bytes = {0x9C, 0x3A};
    const Shift_format eight{.bits = 8};
    auto events = encode_shift(sck, sdo, eight, false, timing, 0, bytes);
    // Sixteen bits make one word of twelve and four left over: 0x9C3 and 1010.
    const Shift_stream s = decode_shift(events, sck, sdo, format);
    EXPECT_EQ(s.values(), (std::vector<std::uint64_t>{0x9C3}));
    expect_faults(s.faults, {{4 + 12 * 10, "a last word of 4 of 12 bits: 1010"}});

    // A clock pulse of no width between two bits adds a sampling edge.
    insert_pulse(events, sck, 12, 0);
    const Shift_stream glitched = decode_shift(events, sck, sdo, eight);
    ASSERT_FALSE(glitched.faults.empty());
    EXPECT_EQ(glitched.faults.front().cycle, 12u);
    EXPECT_EQ(glitched.faults.front().what, "glitch: a clock pulse of 0 cycles");
}

} // namespace
