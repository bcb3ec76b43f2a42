#include "compiler/library/Delay_routines.h"

#include "compiler/library/Library_routine_table.h"
#include "compiler/shell/Compile_state.h"
#include "compiler/statements/Declare_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class DelayRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        xtal_mhz = 4.0;
        max_repeat_count = 0x3FFF;
        watchdog = 0;
    }
    void TearDown() override { release_compile_state(); }

    static Lines written(const std::function<void()>& write) {
        library_lines.clear();
        write();
        return {library_lines.begin(), library_lines.end()};
    }
};

TEST_F(DelayRoutines, SnoozeIsOneSleepAndAReturn) {
    EXPECT_EQ(written(write_snooze_routine), (Lines{"__snooze__:", "    sleep ", "    return"}));
}

// The clear of the watchdog is what counts the wake-ups; it stays with the watchdog off.
TEST_F(DelayRoutines, SleepCountsWatchdogWakeUps) {
    const Lines expected = {".global __sleep__",
                            "__sleep__:",
                            "    push.w w1",
                            "    mov.w #0,w1",
                            "1:",
                            "    pwrsav #0",
                            "    clrwdt",
                            "    inc.w w1,w1",
                            "    sub.w w1,w0,[w15]",
                            "    bra ltu,1b",
                            "    pop.w w1",
                            "    return"};
    EXPECT_EQ(written(write_sleep_routine), expected);
    watchdog = 1;
    EXPECT_EQ(written(write_sleep_routine), expected);
}

// The millisecond body from the oscillator: an inline repeat while the count fits the device's
// repeat literal, a call of the microsecond delay beyond it, nothing for a count of 0.
TEST_F(DelayRoutines, MillisecondBodyFollowsTheOscillator) {
    struct Case {
        double xtal;
        std::uint32_t repeat_limit;
        std::uint8_t watchdog;
        Lines body;
        bool calls_us;
    };
    const Case cases[] = {
        {4.0, 0x3FFF, 0, {"    repeat #1998", "    nop"}, false},
        {4.0, 0x3FFF, 1, {"    repeat #1998", "    clrwdt"}, false},
        {7.3728, 0x3FFF, 0, {"    repeat #3684", "    nop"}, false},
        {64.0, 0x7FFF, 0, {"    repeat #31998", "    nop"}, false},
        {64.0, 0x3FFF, 0, {"    mov.w #1000,w0", "    rcall __delay__us_"}, true},
        {80.0, 0x3FFF, 0, {"    mov.w #1000,w0", "    rcall __delay__us_"}, true},
        {0.004, 0x3FFF, 0, {}, false},
    };
    for (const Case& c : cases) {
        clear_routine_required_flags();
        xtal_mhz = c.xtal;
        max_repeat_count = c.repeat_limit;
        watchdog = c.watchdog;
        Lines expected = {".global __delay__ms_", "__delay__ms_:", "1:"};
        expected.insert(expected.end(), c.body.begin(), c.body.end());
        expected.insert(expected.end(), {"    dec.w w1,w1", "    bra nz,1b", "    return"});
        EXPECT_EQ(written(write_delay_ms_routine), expected) << c.xtal;
        EXPECT_EQ(is_library_routine_required("__delay__us_"), c.calls_us) << c.xtal;
    }
}

// Cycles per microsecond by the literal multiply below 31, through W2 from 31 on; the
// routine runs on into the cycle delay, which it therefore requests.
TEST_F(DelayRoutines, MicrosecondScalingFollowsTheOscillator) {
    struct Case {
        double xtal;
        Lines multiply;
    };
    const Case cases[] = {
        {4.0, {"    mul.uu w0,#2,w2"}},
        {7.3728, {"    mul.uu w0,#3,w2"}},
        {60.0, {"    mul.uu w0,#30,w2"}},
        {62.0, {"    mov.w #31,w2", "    mul wreg2"}},
        {80.0, {"    mov.w #40,w2", "    mul wreg2"}},
    };
    for (const Case& c : cases) {
        clear_routine_required_flags();
        xtal_mhz = c.xtal;
        Lines expected = {".global __delay__us_", "__delay__us_:", "    push.w w3"};
        expected.insert(expected.end(), c.multiply.begin(), c.multiply.end());
        expected.insert(expected.end(), {"    sub.w w2,#6,w2", "    subb.w w3,#0,w3"});
        EXPECT_EQ(written(write_delay_us_routine), expected) << c.xtal;
        EXPECT_TRUE(is_library_routine_required("__delay__cycles_")) << c.xtal;
    }
}

TEST_F(DelayRoutines, CycleDelayIsFixedApartFromItsPads) {
    const auto expected = [](const std::string& pad) {
        return Lines{".global __delay__cycles_",
                     "__delay__cycles_:",
                     "    sub.w #1023,w2",
                     "    subb.w #0,w3",
                     "    bra lt,2f",
                     "1:",
                     "    repeat #1006",
                     pad,
                     "    sub.w #1012,w2",
                     "    subb.w #0,w3",
                     "    bra ge,1b",
                     "    add.w #1,w2",
                     "2:",
                     "    add.w #1010,w2",
                     "    bra lt,3f",
                     "    repeat w2",
                     pad,
                     "3:",
                     "    pop.w w3",
                     "    return"};
    };
    xtal_mhz = 80.0;
    EXPECT_EQ(written(write_delay_cycles_routine), expected("    nop"));
    watchdog = 1;
    EXPECT_EQ(written(write_delay_cycles_routine), expected("    clrwdt"));
}

} // namespace
