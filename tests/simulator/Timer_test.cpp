// Timers 1 to 5: the count through each prescaler, where the prescaler starts again, the wrap
// at the period register setting the interrupt flag, the 32-bit pairs with their hold register,
// what counts nothing, and the state after reset.

#include "Register_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t ifs0 = 0x0084, ifs1 = 0x0086;
constexpr std::uint16_t tmr1 = 0x0100, pr1 = 0x0102, t1con = 0x0104;
constexpr std::uint16_t tmr2 = 0x0106, tmr3hld = 0x0108, tmr3 = 0x010A, pr2 = 0x010C, pr3 = 0x010E,
                        t2con = 0x0110, t3con = 0x0112;
constexpr std::uint16_t tmr4 = 0x0114, tmr5hld = 0x0116, tmr5 = 0x0118, pr4 = 0x011A, pr5 = 0x011C,
                        t4con = 0x011E, t5con = 0x0120;

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

void run_steps(const std::vector<Step>& steps, const std::string& device = "24FJ64GA002") {
    const Step_program p = step_program(steps);
    Asm_program program(p.lines, {}, device);
    check_steps(program, steps, p);
}

TEST(SimTimers, TheCountFollowsTheCyclesThroughEachPrescaler) {
    // TMR1 read N cycles after the write that set TON: N / prescale, whole ticks only.
    struct Case {
        std::uint16_t t1con;
        std::vector<std::pair<std::uint64_t, std::uint16_t>> reads; // cycles after, TMR1
    };
    const std::vector<Case> cases = {
        {0x8000, {{1, 1}, {2, 2}, {1000, 1000}}},
        {0x8010, {{7, 0}, {8, 1}, {807, 100}, {808, 101}}},
        {0x8020, {{63, 0}, {64, 1}, {6463, 100}}},
        {0x8030, {{255, 0}, {256, 1}, {25855, 100}, {25856, 101}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t1con);
        std::vector<Step> steps;
        for (const auto& [after, count] : c.reads)
            steps.push_back({{}, after, tmr1, count, "TMR1"});
        steps.front().writes = {{t1con, c.t1con}};
        run_steps(steps);
    }
}

TEST(SimTimers, TheirPrescalerStartsAgainOnATmrOrTconWriteAndHoldsWhileOff) {
    // Timer 4 at 1:8 from TON; the writes land 3 cycles into a tick.
    run_steps({
        {{{t4con, 0x8010}}, 83, tmr4, 10, "ten ticks"},
        {{{tmr4, 500}}, 7, tmr4, 500, "a TMR4 write starts the prescaler again"},
        {{}, 8, tmr4, 501, ""},
        {{}, 21, 0, 0, ""},
        {{{t4con, 0x8010}}, 7, tmr4, 502, "so does a T4CON write"},
        {{}, 8, tmr4, 503, ""},
        {{{t4con, 0x0010}}, 1000, tmr4, 503, "TON 0 holds the count"},
        {{{pr4, 510}}, 1, pr4, 510, ""},
        {{{t4con, 0x8012}}, 1000, tmr4, 503, "an external clock is not simulated: no count"},
        {{{t4con, 0x8050}}, 1000, tmr4, 503, "nor is the gate"},
        {{{t4con, 0x8010}}, 16, tmr4, 505, "on again"},
        {{}, 17, ifs1, 0, "not wrapped yet"},
    });
}

TEST(SimTimers, TheTickAfterTheCountEqualsThePeriodWrapsToZeroAndSetsTheFlag) {
    struct Timer {
        std::uint16_t tmr, pr, con, ifs, flag;
    };
    const Timer timers[] = {
        {tmr1, pr1, t1con, ifs0, 1 << 3},  {tmr2, pr2, t2con, ifs0, 1 << 7},
        {tmr3, pr3, t3con, ifs0, 1 << 8},  {tmr4, pr4, t4con, ifs1, 1 << 11},
        {tmr5, pr5, t5con, ifs1, 1 << 12},
    };
    for (const char* device : devices)
        for (const Timer& t : timers) {
            SCOPED_TRACE(std::string(device) + " TMR at " + sfr(t.tmr));
            // 1:8 with PRx 9: the count is 9 from cycle 72, the tick at 80 wraps it.
            run_steps(
                {
                    {{{t.pr, 9}, {t.con, 0x8010}}, 78, t.ifs, 0, "one tick before the wrap"},
                    {{}, 79, t.tmr, 9, "the count at the period"},
                    {{}, 80, t.ifs, t.flag, "the wrap sets the flag, and only it"},
                    {{}, 81, t.tmr, 0, "and makes the count 0"},
                    // The clear ends at 83; the next wrap is at 160.
                    {{{t.ifs, 0}}, 1, t.ifs, 0, "a program's clear is kept"},
                    {{}, 76, t.ifs, 0, ""},
                    {{}, 77, t.ifs, t.flag, "the next wrap sets it again"},
                    {{}, 78, t.tmr, 0, ""},
                },
                device);
        }
}

TEST(SimTimers, ACountAboveThePeriodRunsOnToTheRollOverWithoutTheFlag) {
    run_steps({
        {{{pr1, 9}, {tmr1, 0xFFFE}, {t1con, 0x8000}}, 1, tmr1, 0xFFFF, ""},
        {{}, 2, tmr1, 0, "the roll-over"},
        {{}, 3, ifs0, 0, "is no period match"},
        {{}, 11, tmr1, 9, ""},
        {{}, 13, ifs0, 1 << 3, "the match at 9 is"},
        // This write ends 15 cycles after TON; the wraps are at 12, 22, 32, 42 ...
        {{{ifs0, 0x1004}}, 1, ifs0, 0x1004, "IFS0's other bits are storage"},
        {{}, 30, ifs0, 0x100C, ""},
        // 47 cycles after TON: the count is 5.
        {{{pr1, 100}}, 10, tmr1, 15, "a PR1 write keeps the count and its prescaler"},
    });
}

TEST(SimTimers, APairCountsThirtyTwoBitsAndTheLowWordReadLatchesTheHighOne) {
    // Timer 2 with T32 counts TMR3:TMR2 up to PR3:PR2 through its own prescaler; T3CON is idle.
    run_steps({
        {{{pr2, 3}, {pr3, 1}, {tmr3, 1}, {tmr2, 0}, {t2con, 0x8008}}, 3, tmr2, 3, "0x0001:0x0003"},
        {{}, 4, tmr3hld, 1, "held from the TMR2 read before the wrap"},
        {{}, 5, tmr2, 1, "wrapped at the 32-bit period"},
        {{}, 6, tmr3hld, 0, ""},
        {{}, 7, ifs0, 1 << 8, "the pair's wrap sets T3IF, not T2IF"},
    });
    run_steps({
        {{{pr2, 0}, {pr3, 2}, {tmr3, 0}, {tmr2, 0xFFFE}, {t2con, 0x8008}}, 1, tmr2, 0xFFFF, ""},
        {{}, 2, tmr2, 0, "the low word carries"},
        {{}, 3, tmr3, 1, "into the high one"},
        {{}, 4, tmr3hld, 1, ""},
        {{}, 5, ifs0, 0, "0x0001:0x0003 is below the period 0x0002:0x0000"},
        // The write ends 7 cycles after the first: the count is 0x0001:0x0005.
        {{{t2con, 0x8018}}, 7, tmr2, 5, "1:8 from T2CON"},
        {{}, 8, tmr2, 6, ""},
        {{{t2con, 0x8000}}, 10, tmr2, 16, "without T32 timer 2 counts alone"},
        {{}, 11, tmr3, 1, "and timer 3, off, holds"},
        {{{tmr3hld, 0}}, 1, tmr2, 20, "three cycles on"},
        {{}, 2, tmr3hld, 0, "a 16-bit TMR2 read latches nothing"},
    });
    // Timers 4 and 5 pair the same way.
    run_steps({
        {{{pr4, 1}, {pr5, 1}, {tmr5, 1}, {tmr4, 0}, {t5con, 0x8000}, {t4con, 0x8008}},
         2,
         tmr4,
         0,
         "0x0001:0x0001 wraps on the second tick"},
        {{}, 3, tmr5hld, 0, ""},
        {{}, 4, ifs1, 1 << 12, "T5IF; timer 5's own TON is ignored"},
        {{}, 5, tmr5, 0, ""},
    });
}

TEST(SimTimers, ResetTurnsThemOffWithTheirPeriodsAtTheTop) {
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const std::vector<Step> steps = {
            {{{pr1, 5}, {t1con, 0x8030}, {t2con, 0x8008}, {ifs1, 0xFFFF}, {tmr3hld, 7}}, 1},
        };
        const Step_program p = step_program(steps);
        Asm_program program(p.lines, {}, device);
        ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop);
        sim::Machine& m = program.machine();
        m.reset();
        for (const std::uint16_t con : {t1con, t2con, t3con, t4con, t5con})
            EXPECT_EQ(m.peek_word(con), 0) << sfr(con);
        for (const std::uint16_t tmr : {tmr1, tmr2, tmr3, tmr4, tmr5, tmr3hld, tmr5hld})
            EXPECT_EQ(m.peek_word(tmr), 0) << sfr(tmr);
        for (const std::uint16_t pr : {pr1, pr2, pr3, pr4, pr5})
            EXPECT_EQ(m.peek_word(pr), 0xFFFF) << sfr(pr);
        EXPECT_EQ(m.peek_word(ifs0), 0);
        EXPECT_EQ(m.peek_word(ifs1), 0);
    }
    // From reset a timer turned on wraps after 65536 ticks.
    run_steps({
        {{{t1con, 0x8000}}, 65534, ifs0, 0, ""},
        {{}, 65535, tmr1, 0xFFFF, ""},
        {{}, 65536, ifs0, 1 << 3, "the 65536th tick wraps"},
        {{}, 65537, tmr1, 1, ""},
    });
}

} // namespace
