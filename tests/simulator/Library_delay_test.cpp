// The library's delay routines, run: the cycles they take for a count at a given oscillator
// (an instruction cycle is two oscillator periods).

#include "Sim_fixture.h"
#include "compiler/core/Compile_state.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

Lines routine_lines(double xtal, const std::vector<std::function<void()>>& writers) {
    create_compile_state();
    xtal_mhz = xtal;
    max_repeat_count = 0x3FFF;
    watchdog = 0;
    library_lines.clear();
    for (const auto& write : writers) write();
    // The register equate a compiled program has from the device's include file.
    Lines lines = {" .equ wreg2, 0x0004"};
    lines.insert(lines.end(), library_lines.begin(), library_lines.end());
    release_compile_state();
    return lines;
}

// The cycles from the call to its return, as a caller sees them.
std::uint64_t call_cycles(const Lines& routines, const std::string& setup,
                          const std::string& routine) {
    Asm_program p({" " + setup, " rcall " + routine}, routines);
    EXPECT_EQ(p.run().kind, sim::Stop_kind::self_loop) << routine;
    return p.body_cycles() - 1; // less the setup move
}

// W1 milliseconds take W1 rounds of exactly F cycles (the cycles per millisecond) and a fixed
// 6 from the call; W1 = 0 returns at once. At 80 MHz the round burns its cycles through the
// cycle delay instead of a repeat.
TEST(SimLibrary, MillisecondDelaysTakeExactlyTheirRounds) {
    struct Case {
        double xtal;
        int ms;
        std::uint64_t cycles;
    };
    const Case cases[] = {
        {4.0, 10, 10 * 2000 + 6},    {4.0, 1, 2000 + 6},       {4.0, 0, 8},
        {7.3728, 10, 10 * 3686 + 6}, {7.3728, 0, 8},           {20.0, 3, 3 * 10000 + 6},
        {80.0, 1, 40000 + 6},        {80.0, 3, 3 * 40000 + 6}, {80.0, 0, 8},
        {32.7762, 2, 2 * 16388 + 6}, // the round's repeat literal is the device's limit
        {32.7782, 2, 2 * 16389 + 6}, // one past it: the cycle delay
    };
    for (const Case& c : cases) {
        const Lines routines =
            routine_lines(c.xtal, {write_delay_ms_routine, write_delay_cycles_routine});
        EXPECT_EQ(call_cycles(routines, "mov #" + std::to_string(c.ms) + ", w1", "__delay__ms_"),
                  c.cycles)
            << c.xtal << " MHz, " << c.ms << " ms";
    }
}

// W0 microseconds take max((W0 x R) >> 16, T) + 4 cycles from the call, R the cycles per
// microsecond in 16.16 fixed point (truncated), T the floor of the form the oscillator picks:
// without and with a fraction, the literal and the register multiply.
TEST(SimLibrary, MicrosecondDelaysTakeTheirStatedCycles) {
    struct Case {
        double xtal;
        int us;
        std::uint64_t cycles;
        std::uint64_t exact; // u x xtal / 2 truncated
    };
    const Case cases[] = {
        {4.0, 0, 17, 0},
        {4.0, 1, 17, 2},
        {4.0, 50, 104, 100},
        {4.0, 1000, 2004, 2000},
        {4.0, 65535, 131074, 131070},
        {7.3728, 0, 22, 0},
        {7.3728, 1, 22, 3},
        {7.3728, 50, 188, 184},
        {7.3728, 1000, 3690, 3686},
        {7.3728, 5000, 18435, 18431},
        {7.3728, 65535, 241591, 241588},
        {8.0, 5000, 20004, 20000},
        {62.0, 0, 18, 0},
        {62.0, 1, 35, 31},
        {62.0, 1000, 31004, 31000},
        {80.0, 50, 2004, 2000},
        {80.0, 65535, 2621404, 2621400},
    };
    for (const Case& c : cases) {
        const Lines routines =
            routine_lines(c.xtal, {write_delay_us_routine, write_delay_cycles_routine});
        const std::uint64_t cycles =
            call_cycles(routines, "mov #" + std::to_string(c.us) + ", w0", "__delay__us_");
        EXPECT_EQ(cycles, c.cycles) << c.xtal << " MHz, " << c.us << " us";
        // Above the floor the count is within a cycle of the exact one, short if anything.
        if (c.exact > 20) {
            EXPECT_LE(c.cycles - 4, c.exact) << c.xtal << " MHz, " << c.us << " us";
            EXPECT_GE(c.cycles - 4 + 1, c.exact) << c.xtal << " MHz, " << c.us << " us";
        }
    }
}

// The caller's W0, W1 and W3 come back unchanged; the stack is as it was.
TEST(SimLibrary, MicrosecondDelayKeepsItsCallersRegisters) {
    const Lines routines =
        routine_lines(7.3728, {write_delay_us_routine, write_delay_cycles_routine});
    Asm_program p({" mov #300, w0", " mov #0x1234, w1", " mov #0x5678, w3", " mov w15, w5",
                   " rcall __delay__us_"},
                  routines);
    EXPECT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(p.machine().w(0), 300);
    EXPECT_EQ(p.machine().w(1), 0x1234);
    EXPECT_EQ(p.machine().w(3), 0x5678);
    EXPECT_EQ(p.machine().w(15), p.machine().w(5));
}

} // namespace
