// Output compare in PWM mode: the period and high time from the timer's period register, its
// prescaler and OCxRS, recorded at the period start where they take effect; OCxRS latched into
// OCxR there; timer 3 as the time base; 0 % and 100 %; the record of a stop; the waveform on the
// RP pin a device listens on; and the library's PWM sequence.

#include "Register_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t tmr2 = 0x0106, pr2 = 0x010C, pr3 = 0x010E, t2con = 0x0110, t3con = 0x0112;
constexpr std::uint16_t oc1rs = 0x0180, oc1r = 0x0182, oc1con = 0x0184, oc2rs = 0x0186,
                        oc2con = 0x018A;
constexpr std::uint16_t rpor2 = 0x06C4;

std::uint16_t ocrs(int channel) {
    return static_cast<std::uint16_t>(oc1rs + 6 * (channel - 1));
}
std::uint16_t occon(int channel) {
    return static_cast<std::uint16_t>(oc1con + 6 * (channel - 1));
}

void expect_events(const sim::Machine& m, const std::vector<sim::Pwm_event>& expected) {
    const auto& events = m.pwm_events();
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].cycle, expected[i].cycle);
        EXPECT_EQ(events[i].channel, expected[i].channel);
        EXPECT_EQ(events[i].period_cycles, expected[i].period_cycles);
        EXPECT_EQ(events[i].high_cycles, expected[i].high_cycles);
    }
}

// The steps' program, run; each read checked.
struct Pwm_run {
    explicit Pwm_run(const std::vector<Step>& steps, const std::string& device = "24FJ64GA002")
        : program_text(step_program(steps)), program(program_text.lines, {}, device) {
        check_steps(program, steps, program_text);
    }
    std::uint64_t write_end(std::size_t step) const { return program_text.write_end[step]; }
    sim::Machine& machine() { return program.machine(); }

    Step_program program_text;
    Asm_program program;
};

TEST(SimPwm, PeriodAndHighTimeFollowThePeriodRegisterThePrescalerAndTheDuty) {
    // PR2 99, OC1RS 25: a period of 100 ticks, high for 25. OCxR is 0 when PWM mode begins, so
    // the output stays low until the first period start, where OCxRS is latched.
    struct Case {
        std::uint16_t t2con;
        std::uint64_t period, high;
    };
    for (const Case& c : {Case{0x8000, 100, 25}, Case{0x8010, 800, 200}}) {
        SCOPED_TRACE(c.t2con);
        Pwm_run run({
            {{{pr2, 99}, {oc1rs, 25}, {oc1con, 6}, {t2con, c.t2con}},
             c.period - 1,
             oc1r,
             0,
             "not latched before the first period start"},
            {{}, c.period, oc1r, 25, "latched at it"},
            {{}, c.period + 1, oc1con, 6, ""},
            {{}, 3 * c.period + 5},
        });
        const std::uint64_t on = run.write_end(0);
        expect_events(run.machine(), {{on + c.period, 1, c.period, c.high}});
        EXPECT_EQ(run.machine().board().next_event(), ~std::uint64_t{0})
            << "a steady waveform without a listener schedules nothing";
    }
}

TEST(SimPwm, ANewDutyOrPeriodTakesEffectAtTheNextPeriodStart) {
    Pwm_run run({
        {{{pr2, 99}, {oc1rs, 25}, {oc1con, 6}, {t2con, 0x8000}}, 150},
        // The write ends 152 cycles after TON; the next period start is at 200.
        {{{oc1rs, 50}}, 47, oc1r, 25, "the old duty until the period start"},
        {{}, 48, oc1r, 50, "the new one from it"},
        // 202 after TON, at the count 2: the period in progress runs on to the new PR2 199 and
        // ends at 400; the periods from there are 200 long.
        {{{pr2, 199}}, 397, tmr2, 199, ""},
        {{}, 398, tmr2, 0, "the period from 400 ends at 600"},
    });
    const std::uint64_t on = run.write_end(0);
    expect_events(run.machine(), {
                                     {on + 100, 1, 100, 25},
                                     {on + 200, 1, 100, 50},
                                     {on + 400, 1, 200, 50},
                                 });
}

TEST(SimPwm, TimerThreeIsTheTimeBaseWithOctsel) {
    // OC1 on timer 2 (PR2 99, 1:1), OC2 on timer 3 (OCTSEL, PR3 49, 1:8) at once.
    Pwm_run run({
        {{{pr2, 99}, {pr3, 49}, {oc1rs, 30}, {oc2rs, 10}, {oc1con, 6}, {oc2con, 0x000E}}},
        {{{t3con, 0x8010}}},
        {{{t2con, 0x8000}}, 1000},
    });
    const std::uint64_t t3_on = run.write_end(1), t2_on = run.write_end(2);
    expect_events(run.machine(), {
                                     {t2_on + 100, 1, 100, 30},
                                     {t3_on + 400, 2, 400, 80},
                                 });
}

TEST(SimPwm, ADutyOfZeroIsLowAndOneAboveThePeriodIsHigh) {
    // OC1..OC5 on timer 2 with PR2 99 at 1:8; the PIC24H and dsPIC33F parts have no OC5, so its
    // registers are plain memory there.
    const std::uint16_t duties[] = {0, 1, 99, 100, 0xFFFF};
    const std::uint64_t high[] = {0, 8, 792, 800, 800};
    for (const auto& [device, channels] :
         {std::pair{"24FJ64GA002", 5}, {"24HJ128GP502", 4}, {"33FJ128GP802", 4}}) {
        SCOPED_TRACE(device);
        std::vector<Step> steps = {{{{pr2, 99}}}};
        for (int k = 1; k <= 5; ++k) steps.push_back({{{ocrs(k), duties[k - 1]}, {occon(k), 7}}});
        steps.push_back({{{t2con, 0x8010}}, 900});
        Pwm_run run(steps, device);
        const std::uint64_t start = run.write_end(6) + 800;
        std::vector<sim::Pwm_event> expected;
        for (int k = 1; k <= channels; ++k) expected.push_back({start, k, 800, high[k - 1]});
        expect_events(run.machine(), expected);
    }
}

TEST(SimPwm, LeavingPwmModeOrStoppingTheTimeBaseIsRecordedAsAPeriodOfZero) {
    Pwm_run run({
        {{{pr2, 99}, {oc1rs, 25}, {oc1con, 6}, {t2con, 0x8000}}, 120},
        {{{oc1con, 0}}, 100},
        {{{oc1con, 6}}, 110},
        {{{t2con, 0}}, 500, tmr2, 36, "the stopped time base holds its count"},
        {{{t2con, 0x8000}}, 300},
    });
    const std::uint64_t on = run.write_end(0);
    const std::uint64_t off = run.write_end(1), again = run.write_end(2);
    const std::uint64_t stop = run.write_end(3), restart = run.write_end(4);
    // PWM mode is left 122 cycles after TON and begins again at 224; the count runs on and
    // wraps at 300. The timer stops at 336, at the count 36, and counts on from it when it
    // starts again: the next period start is 64 ticks later.
    EXPECT_EQ(off, on + 122);
    EXPECT_EQ(again, on + 224);
    EXPECT_EQ(stop, on + 336);
    expect_events(run.machine(), {
                                     {on + 100, 1, 100, 25},
                                     {off, 1, 0, 0},
                                     {on + 300, 1, 100, 25},
                                     {stop, 1, 0, 0},
                                     {restart + 64, 1, 100, 25},
                                 });
}

// Records each level of the pins it listens on.
struct Listener : sim::Pin_device {
    std::vector<std::pair<std::uint64_t, bool>> levels;
    void on_change(sim::Board&, const sim::Pin_change& change) override {
        if (levels.empty() || levels.back().second != change.level)
            levels.emplace_back(change.cycle, change.level);
    }
};

TEST(SimPwm, TheWaveformDrivesTheRpPinWhileADeviceListensThere) {
    // RP5 (RB5) takes OC1: RPOR2's RP5R field (bits 8..12) is 18.
    const std::vector<Step> steps = {
        {{{rpor2, 18 << 8}, {pr2, 99}, {oc1rs, 25}, {oc1con, 6}}},
        {{{t2con, 0x8010}}, 2 * 800 + 400},
        // 2002 after TON, in the period from 1600: the new duty from 2400.
        {{{oc1rs, 75}}, 3 * 800},
    };
    const Step_program p = step_program(steps);
    Asm_program program(p.lines);
    sim::Machine& m = program.machine();
    Listener listener;
    const sim::Pin rb5{'B', 5};
    m.board().attach(listener, {rb5});
    ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop);
    const std::uint64_t enabled = p.write_end[0], on = p.write_end[1];
    const std::vector<std::pair<std::uint64_t, bool>> expected = {
        {enabled, false}, // PWM mode begins with OCxR 0: low
        {on + 800, true},   {on + 1000, false}, {on + 1600, true},
        {on + 1800, false}, {on + 2400, true},  {on + 3000, false},
        {on + 3200, true},  {on + 3800, false}, {on + 4000, true},
    };
    EXPECT_EQ(listener.levels, expected);
    // The run ends 4402 after TON; the waveform goes on after the stop.
    EXPECT_EQ(m.cycles(), on + 4402);
    m.settle(200);
    EXPECT_EQ(listener.levels.back(), (std::pair<std::uint64_t, bool>{on + 4600, false}));
    expect_events(m, {{on + 800, 1, 800, 200}, {on + 2400, 1, 800, 600}});

    // Without a listener the same program leaves the pin to its port and schedules nothing.
    m.board().detach(listener);
    ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop);
    expect_events(m, {{on + 800, 1, 800, 200}, {on + 2400, 1, 800, 600}});
    EXPECT_TRUE(m.board().level_events().empty());
    EXPECT_EQ(m.board().next_event(), ~std::uint64_t{0});
}

TEST(SimPwm, OcxrWrittenBeforePwmModeGivesTheFirstPeriodsDuty) {
    // The data sheet's order: OCxR and OCxRS, PWM mode (the output goes high, OCxR being 40),
    // then TON with TMR2 0. OCxR is read-only in PWM mode.
    const std::vector<Step> steps = {
        {{{rpor2, 18 << 8}, {pr2, 99}, {oc1r, 40}, {oc1rs, 25}, {oc1con, 6}}},
        {{{oc1r, 70}, {t2con, 0x8000}}, 250, oc1r, 25, "OCxR is OCxRS from the period start"},
    };
    const Step_program p = step_program(steps);
    Asm_program program(p.lines);
    sim::Machine& m = program.machine();
    Listener listener;
    m.board().attach(listener, {sim::Pin{'B', 5}});
    check_steps(program, steps, p);
    const std::uint64_t enabled = p.write_end[0], on = p.write_end[1];
    const std::vector<std::pair<std::uint64_t, bool>> expected = {
        {enabled, true},   {on + 40, false}, {on + 100, true},
        {on + 125, false}, {on + 200, true}, {on + 225, false},
    };
    EXPECT_EQ(listener.levels, expected);
    // The first period, from TON, is no wrap: the record begins at the first period start.
    expect_events(m, {{on + 100, 1, 100, 25}});
}

TEST(SimPwm, TheLibrarysSequenceGivesItsPeriodAndDuty) {
    // The HPWM routine's writes for 1000 Hz at 8 MHz (4000 cycles a period: 1:8 and PR2 499)
    // and a duty of 128 on channel 1, whose pin is RB5; then again with a duty of 64.
    const Lines hpwm = {
        " Clr.w T2CON",    " Mov.w #16,W2",   " Mov.w W2,T2CON",  " Mov.w #499,W2",
        " Mov.w W2,PR2",   " Mov.w PR2,W0",   " mul.uu W7,W0,W0", " Sl.w W1,#8,W2",
        " Lsr.w W0,#8,W0", " Ior.w W2,W0,W0", " Mov.w W0,W1",     " bset T2CON,#15",
        " Mov.w W1,OC1RS", " Mov.w #6,W0",    " Mov.w W0,OC1CON", " bclr.b TRISB,#5",
    };
    Lines body = {" .equ T2CON, 0x0110",  " .equ PR2, 0x010C",   " .equ OC1RS, 0x0180",
                  " .equ OC1CON, 0x0184", " .equ TRISB, 0x02C8", " mov #128, w7"};
    body.insert(body.end(), hpwm.begin(), hpwm.end());
    const Lines wait = wait_lines(10000);
    body.insert(body.end(), wait.begin(), wait.end());
    body.push_back(" mov #64, w7");
    body.insert(body.end(), hpwm.begin(), hpwm.end());
    const Lines tail_wait = wait_lines(10000);
    body.insert(body.end(), tail_wait.begin(), tail_wait.end());
    Asm_program program(body);
    ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop);
    // The GOTO ends at 2, the MOV at 3, the routine's writes are one cycle each (mul.uu too):
    // TON at 15. Its first period start is 4000 later; 128 × 499 / 256 is 249.
    const std::uint64_t on = 15;
    // The second sequence clears T2CON 10006 cycles after the first TON, 1250 ticks in: 250
    // into the third period. It sets TON 11 cycles later and counts on from 250: the next
    // period start is 250 ticks after that.
    const std::uint64_t clear = on + 10006, second_on = clear + 11;
    expect_events(program.machine(), {
                                         {on + 4000, 1, 4000, 1992},
                                         {clear, 1, 0, 0},
                                         {second_on + 250 * 8, 1, 4000, 992},
                                     });
    EXPECT_EQ(program.machine().peek_word(0x0182), 124) << "OC1R: 64 × 499 / 256";
}

} // namespace
