/*
 * Checks the assembler text of the snooze, sleep and delay routines line by line, for several
 * oscillator frequencies, repeat limits and watchdog settings. Each test sets these globals, runs
 * one writer through the fixture's written and compares the whole output. The delay routines
 * depend on each other: the millisecond and microsecond ones can end in the cycle delay, and then
 * have to request it through the required flags. The cycle formulas in the expected comment lines
 * hold only if instruction order and constants stay as they are, so a change to one routine can
 * make the figures of another wrong.
 */
#include "compiler/library/Delay_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Every test starts from a new state with a 4 MHz oscillator, a repeat limit of 0x3FFF and the
// watchdog off; a test changes only what it is about.
class DelayRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        xtal_mhz = 4.0;
        max_repeat_count = 0x3FFF;
        watchdog = 0;
    }
    void TearDown() override { release_compile_state(); }

    // Takes the writer as a function and empties the shared output before it runs, so one test can
    // call it repeatedly and see only the latest routine.
    static Lines written(const std::function<void()>& write) {
        library_lines.clear();
        write();
        return {library_lines.begin(), library_lines.end()};
    }
};

TEST_F(DelayRoutines, SnoozeIsOneSleepAndAReturn) {
    // The comparison is exact, so the space after sleep is part of the expected text.
    EXPECT_EQ(written(write_snooze_routine), (Lines{"__snooze__:", "    sleep ", "    return"}));
}

// The clear of the watchdog is what counts the wake-ups; it stays with the watchdog off.
TEST_F(DelayRoutines, SleepCountsWatchdogWakeUps) {
    // W1 counts up from 0 and the loop repeats while it is below W0, so W0 = 3 gives three sleeps.
    // The test comes after the sleep, so W0 = 0 still sleeps once. The subtraction is there for
    // its flags; its result goes to the free word at the stack pointer, which keeps W1 intact.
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

// The millisecond round from the oscillator: F cycles, of which the decrement and the branch
// take 3; the rest a repeat while its literal fits the device's limit, the cycle delay beyond
// it, a single pad or nothing for the smallest counts. W1 = 0 returns at once.
TEST_F(DelayRoutines, MillisecondRoundFollowsTheOscillator) {
    struct Case {
        double xtal;
        std::uint32_t repeat_limit;
        std::uint8_t watchdog;
        std::string formula;
        Lines body;
        bool calls_cycles;
    };
    // At 4 MHz a millisecond is 2000 cycles. The repeat takes 1, its instruction runs 1995 + 1
    // times, and the decrement and taken branch add 3, together 2000. Through the cycle delay the
    // literal is the count less 9: 32000 gives 31991, and 70000 gives 69991, split into 1 x 65536
    // + 4455. At 0.004 MHz the count would be 2, but the loop alone needs 3, so the formula says
    // 3.
    const Case cases[] = {
        {4.0, 0x3FFF, 0, "w1 x 2000 + 6", {"    repeat #1995", "    nop"}, false},
        {4.0, 0x3FFF, 1, "w1 x 2000 + 6", {"    repeat #1995", "    clrwdt"}, false},
        {7.3728, 0x3FFF, 0, "w1 x 3686 + 6", {"    repeat #3681", "    nop"}, false},
        {64.0, 0x7FFF, 0, "w1 x 32000 + 6", {"    repeat #31995", "    nop"}, false},
        {64.0,
         0x3FFF,
         0,
         "w1 x 32000 + 6",
         {"    push.w w3", "    mov.w #31991,w2", "    mov.w #0,w3", "    bra __delay__cycles_"},
         true},
        {140.0,
         0x3FFF,
         0,
         "w1 x 70000 + 6",
         {"    push.w w3", "    mov.w #4455,w2", "    mov.w #1,w3", "    bra __delay__cycles_"},
         true},
        {0.008, 0x3FFF, 0, "w1 x 4 + 6", {"    nop"}, false},
        {0.004, 0x3FFF, 0, "w1 x 3 + 6", {}, false},
    };
    for (const Case& c : cases) {
        // Requests add up in the flags, so without this a case that calls the cycle delay would
        // make the check of the next one fail.
        clear_routine_required_flags();
        xtal_mhz = c.xtal;
        max_repeat_count = c.repeat_limit;
        watchdog = c.watchdog;
        Lines expected = {
            ".global __delay__ms_",
            "; cycles from the call to the return: " + c.formula + ", or 8 for w1 = 0",
            "__delay__ms_:",
            "    cp0.w w1",
            "    bra z,2f",
            "1:"};
        if (c.calls_cycles) {
            // The cycle delay ends with a pop of W3 and a return. Entering the tail by rcall gives
            // that return an address inside the loop, so it comes back to the decrement.
            expected.push_back("    rcall 3f");
        } else {
            expected.insert(expected.end(), c.body.begin(), c.body.end());
        }
        expected.insert(expected.end(), {"    dec.w w1,w1", "    bra nz,1b", "2:", "    return"});
        if (c.calls_cycles) {
            // The round's tail, called: W3 pushed above the return address.
            expected.push_back("3:");
            expected.insert(expected.end(), c.body.begin(), c.body.end());
        }
        EXPECT_EQ(written(write_delay_ms_routine), expected) << c.xtal;
        // Checked in both directions: a missing request would leave the branch without its target,
        // and a needless one would add an unused routine.
        EXPECT_EQ(is_library_routine_required("__delay__cycles_"), c.calls_cycles) << c.xtal;
        EXPECT_FALSE(is_library_routine_required("__delay__us_")) << c.xtal;
    }
}

// Cycles per microsecond in 16.16 fixed point: the whole part by the literal multiply below
// 31, through W2 from 31 on; a fraction by a second multiply whose high word is added. Each
// form subtracts its own length, so that the fixed cost is 4 for all. The routine runs on into
// the cycle delay, which it therefore requests.
TEST_F(DelayRoutines, MicrosecondScalingFollowsTheOscillator) {
    struct Case {
        double xtal;
        std::string formula;
        Lines multiply;
        int less;
    };
    // The high word of the fraction's product is pushed because the second multiply overwrites W2
    // and W3. With W0 = 100 it is 100 x 44983 >> 16 = 68, which added to 100 x 3 gives 368 cycles.
    const Lines fraction_of_7_3728 = {"    mov.w #44983,w2", "    mul.uu w0,w2,w2",
                                      "    push.w w3"};
    const Lines add_fraction = {"    add.w w2,[--w15],w2", "    addc.w w3,#0,w3"};
    // 60 and 62 MHz lie on both sides of the change of form, with 30 and 31 cycles per
    // microsecond. The lower bound in each formula is the 12 of the cycle delay plus the amount
    // subtracted, so 13 or 14.
    const Case cases[] = {
        {4.0, "max((w0 x 131072) >> 16, 13) + 4", {"    mul.uu w0,#2,w2"}, 1},
        {60.0, "max((w0 x 1966080) >> 16, 13) + 4", {"    mul.uu w0,#30,w2"}, 1},
        {62.0, "max((w0 x 2031616) >> 16, 14) + 4", {"    mov.w #31,w2", "    mul wreg2"}, 2},
        {80.0, "max((w0 x 2621440) >> 16, 14) + 4", {"    mov.w #40,w2", "    mul wreg2"}, 2},
    };
    for (const Case& c : cases) {
        clear_routine_required_flags();
        xtal_mhz = c.xtal;
        Lines expected = {".global __delay__us_",
                          "; cycles from the call to the return: " + c.formula,
                          "__delay__us_:", "    push.w w3"};
        expected.insert(expected.end(), c.multiply.begin(), c.multiply.end());
        expected.insert(expected.end(),
                        {"    sub.w w2,#" + std::to_string(c.less) + ",w2", "    subb.w w3,#0,w3"});
        EXPECT_EQ(written(write_delay_us_routine), expected) << c.xtal;
        EXPECT_TRUE(is_library_routine_required("__delay__cycles_")) << c.xtal;
    }
    // 7.3728 MHz is 3.6864 cycles per microsecond. Times 65536 and cut to a whole number this is
    // 241591, or 3 x 65536 + 44983, which are the two factors below.
    xtal_mhz = 7.3728;
    Lines expected = {".global __delay__us_",
                      "; cycles from the call to the return: max((w0 x 241591) >> 16, 18) + 4",
                      "__delay__us_:", "    push.w w3"};
    expected.insert(expected.end(), fraction_of_7_3728.begin(), fraction_of_7_3728.end());
    expected.push_back("    mul.uu w0,#3,w2");
    expected.insert(expected.end(), add_fraction.begin(), add_fraction.end());
    expected.insert(expected.end(), {"    sub.w w2,#6,w2", "    subb.w w3,#0,w3"});
    EXPECT_EQ(written(write_delay_us_routine), expected);
}

TEST_F(DelayRoutines, CycleDelayIsFixedApartFromItsPads) {
    // One pass of the loop takes 1012 cycles, 1 + 1007 for the repeat and 4 for the rest, and
    // subtracts as many. The add of 1 makes up for the last branch, which is not taken. At label 2
    // the count is down by 13, so 13 leaves a repeat of 0 and anything smaller skips it, which
    // gives the minimum of 12.
    const auto expected = [](const std::string& pad) {
        return Lines{".global __delay__cycles_",
                     "; cycles from the entry to the return, the pop of w3 included: max(w3:w2, "
                     "12) - 1",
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
    // The count is already in cycles, so another oscillator frequency must not change the text;
    // only the watchdog does, in both pads.
    xtal_mhz = 80.0;
    EXPECT_EQ(written(write_delay_cycles_routine), expected("    nop"));
    watchdog = 1;
    EXPECT_EQ(written(write_delay_cycles_routine), expected("    clrwdt"));
}

} // namespace
