// The clock pulse's text at the edges of its delay rule, and which shift blocks a program gets.
// The routines' behaviour is proven by the runs against the shift-register models.

#include "compiler/library/Shift_routines.h"

#include "Library_fixture.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class ShiftRoutines : public Library_fixture {};

Lines pulse(double xtal, std::uint32_t delay_us, std::uint8_t watchdog_on = 0) {
    xtal_mhz = xtal;
    shift_delayus = delay_us;
    max_repeat_count = 0x3FFF;
    watchdog = watchdog_on;
    library_lines.clear();
    write_toggle_clock_pin_routine();
    return {library_lines.begin(), library_lines.end()};
}

Lines framed(const Lines& delay) {
    Lines lines = {"__toggle_clock__pin:", "    xor.w w6,[w5],[w5]"};
    lines.insert(lines.end(), delay.begin(), delay.end());
    lines.insert(lines.end(), {"    xor.w w6,[w5],[w5]", "    return"});
    return lines;
}

} // namespace

// Without SHIFT_DELAYUS: trunc(Xtal / 2 + 2) repeats from 5 on, a branch below. With it: the
// microseconds' cycles less the second edge's own, written as the inline delays write them,
// and past the repeat's reach a call of __delay__us_ that keeps W2 and W3.
TEST_F(ShiftRoutines, ThePulseLastsItsDelay) {
    struct Case {
        double xtal;
        std::uint32_t delay_us;
        Lines delay;
    };
    const Case cases[] = {
        {4, 0, {"    bra $ + 2"}},
        {5, 0, {"    bra $ + 2"}},
        {6, 0, {"    repeat #5", "    nop"}},
        {20, 0, {"    repeat #12", "    nop"}},
        {20, 10, {"    repeat #97", "    nop"}},
        {8, 1, {"    bra $ + 2", "    nop"}},
        {4, 1, {"    nop"}},
        {2, 1, {}},
        {40,
         5000,
         {"    push.d w2", "    mov.w #5000,w0", "    call __delay__us_", "    pop.d w2"}},
    };
    for (const Case& c : cases) {
        clear_routine_required_flags();
        EXPECT_EQ(pulse(c.xtal, c.delay_us), framed(c.delay))
            << "Xtal " << c.xtal << ", " << c.delay_us << " us";
        EXPECT_EQ(is_library_routine_required("__delay__us_"), c.delay_us == 5000);
    }
    EXPECT_EQ(pulse(6, 0, 1), framed({"    repeat #5", "    clrwdt"}));
}

// A program that only sends gets the output routine and the pulse; a suppressed input routine
// does not ask for the pulse.
TEST_F(ShiftRoutines, EachCommandGetsItsBlockAndThePulse) {
    const Lines out = blocks_for({"__shiftout__8"});
    EXPECT_TRUE(holds(out, "__shiftout__8:"));
    EXPECT_TRUE(holds(out, "__shiftout:"));
    EXPECT_TRUE(holds(out, "__toggle_clock__pin:"));
    EXPECT_FALSE(holds(out, "__shiftin:"));
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());

    library_lines.clear();
    clear_routine_required_flags();
    suppress("__shiftin__8");
    const Lines none = blocks_for({"__shiftin"});
    EXPECT_FALSE(holds(none, "__shiftin:"));
    EXPECT_FALSE(holds(none, "__toggle_clock__pin:"));
}
