// HPWM on the three devices: timer 2's period and the output compare's duty, as pwm_events
// record them, against a C++ reading of the routine's prescaler search over the whole 32-bit
// cycle count; the declared channel's pin shows the waveform through the peripheral pin
// select, and an undeclared channel, or OC5 where the part has none, only starts timer 2.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Period {
    std::uint64_t cycles; // (PR2 + 1) x prescaler
    std::uint64_t ticks;  // PR2 + 1
};

// The prescalers 1, 8, 64 and 256 in turn; PR2 is the quotient less 1, from 2 to 512.
std::optional<Period> reference_period(double xtal_mhz, std::uint32_t frequency) {
    const auto osc = static_cast<std::uint32_t>(xtal_mhz * 1e6);
    const std::uint32_t cycles = osc / frequency / 2;
    for (std::uint32_t prescale : {1u, 8u, 64u, 256u}) {
        const std::uint32_t quotient = cycles / prescale;
        const std::int64_t pr2 = static_cast<std::int64_t>(quotient) - 1;
        if (pr2 >= 2 && pr2 <= 512) return Period{std::uint64_t{quotient} * prescale, quotient};
    }
    return std::nullopt;
}

// A device that only listens, so that the channel drives the pin it is mapped to.
struct Listener : sim::Pin_device {};

struct Setting {
    int channel, duty;
    std::uint32_t frequency;
};

struct Device_case {
    const char* device;
    double xtal;
    bool has_oc5;
    std::vector<Setting> settings; // on channels 1 and 2, declared on RB5 and RB9
};

const std::vector<Device_case> device_cases = {
    {"24FJ64GA002", 8, true, {{1, 128, 10'000}, {2, 64, 1'000}, {1, 255, 3'000}, {2, 1, 600}}},
    {"24HJ128GP502", 8, false, {{1, 10, 20'000}, {2, 200, 123}, {1, 0, 50'000}}},
    // At 40 MIPS a 600 Hz period is 66,666 cycles, past 16 bits.
    {"33FJ128GP802", 80, false, {{1, 128, 600}, {2, 77, 40'000}, {1, 250, 1'000}}},
};

Lines hpwm_program(const Device_case& d) {
    Lines p = {"    Declare Xtal = " + std::to_string(static_cast<int>(d.xtal)),
               "    Declare CCP1_PIN = PORTB.5",
               "    Declare CCP2_PIN = PORTB.9",
               "    Declare CCP5_PIN = PORTB.3",
               "    Dim Zero As Word",
               "    Zero = 0"};
    for (const Setting& s : d.settings) {
        p.push_back("    HPWM " + std::to_string(s.channel) + ", " + std::to_string(s.duty) + ", " +
                    std::to_string(s.frequency));
        p.push_back("    DelayMS 20");
    }
    p.insert(p.end(),
             {"Channels:", "    HPWM 3, 100, 5000", "    DelayMS 20", "    HPWM 5, 100, 4000",
              "    DelayMS 20", "    HPWM 1, 100, 1", "    DelayMS 20", "    HPWM 1, 100, Zero",
              "    DelayMS 20", "Done:", "    GoTo Done"});
    return p;
}

TEST(Hpwm_runs, PeriodDutyAndPinFollowTheSettingOnEveryDevice) {
    for (const Device_case& d : device_cases) {
        SCOPED_TRACE(d.device);
        Listener rb5, rb9, rb3;
        const Compiled_run run =
            compile_and_run(hpwm_program(d), d.device, {.max_cycles = 20'000'000, .until = "Done"},
                            [&](sim::Machine& m) {
                                m.board().attach(rb5, {sim::Pin{'B', 5}});
                                m.board().attach(rb9, {sim::Pin{'B', 9}});
                                m.board().attach(rb3, {sim::Pin{'B', 3}});
                            });
        ASSERT_TRUE(run.built) << (run.errors.empty() ? "" : run.errors.front());
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
        const sim::Machine& m = run.state();
        const double fcy = d.xtal * 1e6 / 2;
        const auto& events = m.pwm_events();
        // Each setting's channel takes the reference period and the duty of it, within a step.
        std::size_t from = 0;
        std::uint64_t last_period = 0;
        for (const Setting& s : d.settings) {
            SCOPED_TRACE("HPWM " + std::to_string(s.channel) + ", " + std::to_string(s.duty) +
                         ", " + std::to_string(s.frequency));
            const std::optional<Period> want = reference_period(d.xtal, s.frequency);
            ASSERT_TRUE(want.has_value());
            EXPECT_LE(std::abs(static_cast<double>(want->cycles) - fcy / s.frequency),
                      0.016 * fcy / s.frequency);
            std::size_t k = from;
            while (k < events.size() &&
                   (events[k].channel != s.channel || events[k].period_cycles != want->cycles))
                ++k;
            ASSERT_LT(k, events.size()) << "no period of " << want->cycles << " cycles";
            const double prescale = static_cast<double>(want->cycles / want->ticks);
            const int duty = s.duty == 255 ? 254 : s.duty;
            const double ticks = static_cast<double>(events[k].high_cycles) / prescale;
            EXPECT_LE(std::abs(ticks - duty * static_cast<double>(want->ticks) / 256), 1.0)
                << events[k].high_cycles << " high cycles";
            from = k + 1;
            last_period = want->cycles;
        }
        // Channels 3 and 5 (none on the 128K parts) get no output compare of their own.
        for (const sim::Pwm_event& e : events) {
            EXPECT_NE(e.channel, 3);
            if (!d.has_oc5) {
                EXPECT_NE(e.channel, 5);
            }
        }
        const bool oc5 = std::any_of(events.begin(), events.end(),
                                     [](const sim::Pwm_event& e) { return e.channel == 5; });
        EXPECT_EQ(oc5, d.has_oc5);
        // 1 Hz, which no prescaler fits, and 0 change nothing: timer 2 keeps the period of
        // HPWM 5's setting.
        const std::optional<Period> p5 = reference_period(d.xtal, 4000);
        ASSERT_TRUE(p5.has_value());
        EXPECT_EQ(events.back().period_cycles, p5->cycles);
        (void)last_period;
        // RB5 shows channel 1's waveform: a rising edge every period.
        std::vector<std::uint64_t> rises;
        for (const sim::Level_event& e : m.board().level_events())
            if (e.port == 'B' && e.bit == 5 && e.level && !e.floating) rises.push_back(e.cycle);
        ASSERT_GE(rises.size(), 10u);
        const std::optional<Period> first = reference_period(d.xtal, d.settings[0].frequency);
        EXPECT_EQ(rises[2] - rises[1], first->cycles);
        // RB9 (a high pin, cleared in TRISBH) shows channel 2's.
        bool rb9_high = false;
        for (const sim::Level_event& e : m.board().level_events())
            if (e.port == 'B' && e.bit == 9 && e.level) rb9_high = true;
        EXPECT_TRUE(rb9_high);
        EXPECT_EQ(m.peek_word(0x02C8) & (1 << 5 | 1 << 9), 0) << "RB5 and RB9 outputs";
    }
}

} // namespace
