// The pulse routines' texts where they depend on the settings: the state count's start value
// and maximum, POT's step delay by the crystal, and COUNTER's rounds a millisecond.

#include "compiler/library/Pulse_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class PulseRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        reset_library_routine_state();
        reset_declare_pass_settings();
        watchdog = 0;
    }
    void TearDown() override { release_compile_state(); }
    static Lines text(void (*write)()) {
        library_lines.clear();
        write();
        return {library_lines.begin(), library_lines.end()};
    }
};

Lines between(const Lines& lines, const std::string& from, const std::string& to) {
    auto a = std::find(lines.begin(), lines.end(), from);
    auto b = std::find(a, lines.end(), to);
    return a == lines.end() ? Lines{} : Lines(a + 1, b);
}

TEST_F(PulseRoutines, TheStateCountStartsFromTheMaximumAndTellsATimeOut) {
    struct Case {
        std::int32_t maximum;
        Lines start, end;
    };
    const Case cases[] = {
        {0, {"    mov.w #1,w2"}, {}},
        {1000,
         {"    mov.w #-999,w2"},
         {"    mov.w #1000,w0", "    add.w wreg2", "    sub.w w2,w0,[w15]"}},
        {1, {"    mov.w #0,w2"}, {"    mov.w #1,w0", "    add.w wreg2", "    sub.w w2,w0,[w15]"}},
    };
    for (const Case& c : cases) {
        pulsin_maximum = c.maximum;
        const Lines lines = text(write_state_count_routine);
        SCOPED_TRACE(c.maximum);
        EXPECT_EQ(between(lines, "    xor.w w5,w3,w3", "1:"), c.start);
        EXPECT_EQ(between(lines, "2:", "    return"), c.end);
    }
}

TEST_F(PulseRoutines, PotsStepDelayGrowsWithTheCrystal) {
    const std::string bra = "    bra $ + 2";
    struct Case {
        double xtal;
        Lines extra;
    };
    const Case cases[] = {
        {4, {}},
        {8, {bra}},
        {10, {bra, "    nop"}},
        {11, {bra}},
        {20, {bra, bra, bra, bra}},
        {40, Lines(9, bra)},
        {48,
         [&] {
             Lines l(9, bra);
             l.insert(l.end(), {"    repeat #8", "    nop"});
             return l;
         }()},
    };
    for (const Case& c : cases) {
        xtal_mhz = c.xtal;
        const Lines lines = text(write_pot_routine);
        SCOPED_TRACE(c.xtal);
        // The step: the output's Xor, one Nop, the extra lines, the input's Xor.
        const Lines step = between(lines, "1:", "    and.w w5,[w3],w0");
        ASSERT_GE(step.size(), 3u);
        EXPECT_EQ(Lines(step.begin() + 2, step.end() - 1), c.extra);
        EXPECT_TRUE(is_library_routine_required("__delay__ms_"));
    }
}

TEST_F(PulseRoutines, CounterMakesTwentyFiveRoundsAMegahertzAMillisecond) {
    for (const auto& [xtal, rounds] : {std::pair{20.0, 500}, {32.0, 800}, {7.3728, 184}}) {
        xtal_mhz = xtal;
        EXPECT_EQ(counter_rounds_per_ms(), rounds) << xtal;
        const Lines lines = text(write_counter_routine);
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), "    mov.w #" + std::to_string(rounds) + ",w0"),
            lines.end());
    }
}

} // namespace
