// The touch-screen ADC model against a bus master written as straight assembler on the default
// TOUCH_* pins (DIN RB13, DOUT RB12, DCLK RB11, CS RB9): each line change is a whole LATB value
// (two instructions, the second stamping the change), waits are REPEAT, and each bit read stores
// PORTB in RAM from 0x0900 on. The results read, the conversions logged and the violations must
// be what the converter's data sheet gives.

#include "Pin_bench.h"
#include "support/Asm_program.h"
#include "support/Touch_adc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace touch_adc_tests {

using touch_adc::Violation_kind;

constexpr std::uint16_t samples_at = 0x0900;
constexpr unsigned din_bit = 1u << 13, dout_bit = 1u << 12, clk_bit = 1u << 11, cs_bit = 1u << 9;

struct Master : Timed_body {
    explicit Master(double fcy_hz, double half_us = 0.5) : Timed_body(fcy_hz), half(half_us) {
        body.push_back(" mov #" + hex4(samples_at) + ", w2");
        lat = cs_bit;
        put();
        body.push_back(" mov #" + hex4(~(din_bit | clk_bit | cs_bit)) + ", w0");
        body.push_back(" mov w0, 0x02C8");
        wait_us(2);
    }
    double half; // each clock phase
    unsigned lat = 0;
    int reads = 0;

    void put() {
        body.push_back(" mov #" + hex4(lat) + ", w0");
        body.push_back(" mov w0, 0x02CC");
    }
    void set(unsigned bits, bool high) { lat = high ? lat | bits : lat & ~bits; }
    void select(bool low) {
        set(cs_bit, !low);
        put();
        wait_us(1);
    }
    // The bits MSB first, each set on DIN with DCLK low, then a rising and a falling edge.
    void send(unsigned value, int bits = 8) {
        for (int i = bits - 1; i >= 0; --i) {
            set(din_bit, (value >> i & 1) != 0);
            put();
            wait_us(half);
            set(clk_bit, true);
            put();
            wait_us(half);
            set(clk_bit, false);
            put();
        }
        set(din_bit, false);
        put();
    }
    // A rising and a falling edge, then DOUT read a phase after the fall; count times.
    void receive(int count, double after_us = -1) {
        for (int i = 0; i < count; ++i) {
            set(clk_bit, true);
            put();
            wait_us(half);
            set(clk_bit, false);
            put();
            wait_us(after_us < 0 ? half : after_us);
            body.push_back(" mov 0x02CA, w1");
            body.push_back(" mov w1, [w2++]");
            ++reads;
        }
    }
    // One conversion: CS low, the control byte, the busy clock and the result's bits, CS high.
    void convert(std::uint8_t control) {
        select(true);
        send(control);
        receive((control & 0x08) != 0 ? 8 : 12);
        select(false);
    }
};

struct Bench : Pin_bench {
    Bench(const Master& master, touch_adc::Touch_adc& adc)
        : Pin_bench(master.body, master.fcy, adc) {}
    // The bits of count reads from the first-th on, MSB first.
    unsigned value(int first, int count) {
        unsigned v = 0;
        for (int i = 0; i < count; ++i)
            v = v << 1 | ((sample_word(samples_at, first + i) & dout_bit) != 0 ? 1 : 0);
        return v;
    }
};

TEST(TouchAdc, RefusesSharedPins) {
    touch_adc::Wiring w;
    w.cs = w.clk;
    EXPECT_THROW(touch_adc::Touch_adc{w}, std::invalid_argument);
    EXPECT_NO_THROW(touch_adc::Touch_adc{});
    touch_adc::Touch_adc adc;
    EXPECT_THROW(adc.set_sample(8, 1), std::invalid_argument);
}

// Every channel and both modes in one run, with edge samples: the bits read are the sample
// MSB first (its high byte in 8-bit mode), and each control byte is logged as taken.
TEST(TouchAdc, ShiftsOutTheSampleOfTheChannelSelected) {
    struct Case {
        std::uint8_t control;
        unsigned expected;
    };
    const std::vector<Case> cases = {
        {touch_adc::read_x, 0xA5A},
        {touch_adc::read_y, 0x001},
        {0x94, 0x001}, // Y single-ended
        {touch_adc::read_z1, 0xFFF},
        {touch_adc::read_z2, 0x800},
        {0xD8, 0xA5},  // X 8-bit
        {0xE3, 0x7FE}, // AUX, PD 11
        {0x80, 0x000}, // TEMP0 unset
    };
    Master master(4e6);
    // Zeros ahead of the start bit are skipped: a 16-clock frame for the first.
    master.select(true);
    master.send(cases[0].control, 16);
    master.receive(12);
    master.select(false);
    for (std::size_t i = 1; i < cases.size(); ++i) master.convert(cases[i].control);

    touch_adc::Touch_adc adc;
    adc.set_pen(true);
    adc.set_position(0xA5A, 0x001);
    adc.set_pressure(0xFFF, 0x800);
    adc.set_sample(6, 0x7FE);
    Bench bench(master, adc);
    bench.run();

    ASSERT_EQ(adc.conversions().size(), cases.size());
    int read = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const touch_adc::Conversion& c = adc.conversions()[i];
        const int bits = (cases[i].control & 0x08) != 0 ? 8 : 12;
        EXPECT_EQ(bench.value(read, bits), cases[i].expected) << "case " << i;
        read += bits;
        EXPECT_EQ(c.control, cases[i].control) << "case " << i;
        EXPECT_EQ(c.channel, cases[i].control >> 4 & 7);
        EXPECT_EQ(c.bits, bits);
        EXPECT_EQ(c.single_ended, (cases[i].control & 0x04) != 0);
        EXPECT_EQ(c.power_down, cases[i].control & 3);
        EXPECT_EQ(c.result, cases[i].expected);
        EXPECT_TRUE(c.completed);
        EXPECT_TRUE(c.pen_down);
    }
    EXPECT_EQ(adc.violation_report(), "");
    // CS high: DOUT floats.
    EXPECT_TRUE(bench.program.machine().board().floating(adc.wiring().dout));
}

// The pen up gives no position or pressure; a timeline of touches gives each its position in
// its span and the steady state outside them.
TEST(TouchAdc, PenStateAndTouchesInTime) {
    Master master(4e6);
    for (int i = 0; i < 6; ++i) {
        master.convert(touch_adc::read_x);
        master.convert(touch_adc::read_z2);
    }
    touch_adc::Touch_adc adc;
    adc.set_position(0x123, 0x456); // pen up: not given
    // A conversion takes about 50 us at 4 MHz with 0.5 us phases.
    const std::vector<touch_adc::Touch> touches = {{60, 200, 100, 200}, {270, 350, 3000, 40}};
    for (const auto& t : touches) adc.add_touch(t);
    Bench bench(master, adc);
    bench.run();
    ASSERT_EQ(adc.conversions().size(), 12u);
    std::vector<bool> seen(touches.size()), outside_seen(1);
    for (std::size_t i = 0; i < 12; ++i) {
        const touch_adc::Conversion& c = adc.conversions()[i];
        const double t = bench.program.machine().board().us_of(c.cycle);
        const touch_adc::Touch* on = nullptr;
        for (std::size_t k = 0; k < touches.size(); ++k)
            if (t >= touches[k].from_us && t < touches[k].until_us) {
                on = &touches[k];
                seen[k] = true;
            }
        if (on == nullptr) outside_seen[0] = true;
        EXPECT_EQ(c.pen_down, on != nullptr) << "conversion " << i << " at " << t << " us";
        const unsigned expected =
            c.channel == touch_adc::channel_x ? (on ? on->x : 0u) : (on ? 3000u : 0xFFFu);
        EXPECT_EQ(bench.value(static_cast<int>(i) * 12, 12), expected) << "conversion " << i;
    }
    EXPECT_EQ(seen, std::vector<bool>(touches.size(), true));
    EXPECT_TRUE(outside_seen[0]);
    EXPECT_EQ(adc.violation_report(), "");
}

TEST(TouchAdc, ReportsAFastClockDinChangedWithTheClockAndCsHighMidTransfer) {
    // At 16 MIPS with no wait between the writes each phase is 2 cycles, 125 ns.
    {
        Master master(16e6, 0);
        master.convert(touch_adc::read_x);
        touch_adc::Touch_adc adc;
        Bench bench(master, adc);
        bench.run();
        ASSERT_FALSE(adc.violations().empty());
        for (const auto& v : adc.violations()) {
            EXPECT_EQ(v.kind, Violation_kind::clock) << describe(v);
            EXPECT_TRUE(v.what == "DCLK high 0.125 us, under 0.200 us" ||
                        v.what == "DCLK low 0.125 us, under 0.200 us")
                << describe(v);
        }
    }
    // DIN set in the write that raises DCLK: the bit taken is the level before, so no start
    // bit yet; the control byte then sent whole is taken.
    {
        Master master(4e6);
        master.select(true);
        master.set(din_bit | clk_bit, true);
        master.put();
        master.wait_us(1);
        master.set(clk_bit, false);
        master.put();
        master.wait_us(1);
        master.send(touch_adc::read_x);
        master.receive(12);
        master.select(false);
        touch_adc::Touch_adc adc;
        adc.set_pen(true);
        adc.set_position(0x3C5, 0);
        Bench bench(master, adc);
        bench.run();
        ASSERT_EQ(adc.violations().size(), 1u) << adc.violation_report();
        EXPECT_EQ(adc.violations()[0].kind, Violation_kind::data_setup);
        EXPECT_EQ(adc.violations()[0].what, "DIN changed as DCLK rose");
        ASSERT_EQ(adc.conversions().size(), 1u);
        EXPECT_EQ(adc.conversions()[0].control, 0xD0);
        EXPECT_EQ(bench.value(0, 12), 0x3C5u);
    }
    // CS taken high in the control byte, then in the result: both conversions dropped; the
    // third, whole, is kept.
    {
        Master master(4e6);
        master.select(true);
        master.send(0x0D, 4); // the start bit and three more
        master.select(false);
        master.select(true);
        master.send(touch_adc::read_y);
        master.receive(5);
        master.select(false);
        master.convert(touch_adc::read_y);
        touch_adc::Touch_adc adc;
        adc.set_pen(true);
        adc.set_position(7, 0x9C3);
        Bench bench(master, adc);
        bench.run();
        ASSERT_EQ(adc.violations().size(), 2u) << adc.violation_report();
        EXPECT_EQ(adc.violations()[0].kind, Violation_kind::chip_select);
        EXPECT_EQ(adc.violations()[0].what, "CS high while a control byte came in");
        EXPECT_EQ(adc.violations()[1].what, "CS high before the result's last bit was out");
        ASSERT_EQ(adc.conversions().size(), 2u);
        EXPECT_FALSE(adc.conversions()[0].completed);
        EXPECT_TRUE(adc.conversions()[1].completed);
        EXPECT_EQ(bench.value(5, 12), 0x9C3u);
    }
}

// DOUT is valid 200 ns after the falling edge: at 16 MIPS a read 125 ns after it still sees
// the bit before, one 250 ns after sees the new one.
TEST(TouchAdc, DoutFollowsTheFallingEdgeAfterItsDelay) {
    for (const double after : {0.125, 0.25}) {
        Master master(16e6);
        master.select(true);
        master.send(touch_adc::read_x);
        master.receive(12, after);
        master.select(false);
        touch_adc::Touch_adc adc;
        adc.set_pen(true);
        adc.set_position(0xAAA, 0);
        Bench bench(master, adc);
        bench.run();
        // Early reads see each bit one clock late: the busy zero, then D11..D1.
        EXPECT_EQ(bench.value(0, 12), after < 0.2 ? 0xAAAu >> 1 : 0xAAAu) << after;
        EXPECT_EQ(adc.violation_report(), "");
    }
}

} // namespace touch_adc_tests
