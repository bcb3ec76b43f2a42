// The library's delay routines, run: the cycles they take for a count at a given oscillator
// (an instruction cycle is two oscillator periods).

#include "Sim_fixture.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/shell/Compile_state.h"
#include "compiler/statements/Declare_settings.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(SimLibrary, MillisecondDelaysLastTheirTime) {
    for (double xtal : {4.0, 7.3728, 20.0}) {
        const Lines routines = routine_lines(xtal, {write_delay_ms_routine});
        const double per_ms = xtal * 1000 / 2;
        const std::uint64_t cycles = call_cycles(routines, "mov #10, w1", "__delay__ms_");
        EXPECT_NEAR(static_cast<double>(cycles), 10 * per_ms, 10 * per_ms * 0.005) << xtal;
    }
}

TEST(SimLibrary, MicrosecondDelaysLastTheirTime) {
    for (double xtal : {4.0, 8.0, 62.0, 80.0}) {
        const Lines routines =
            routine_lines(xtal, {write_delay_us_routine, write_delay_cycles_routine});
        const double per_us = xtal / 2;
        for (int us : {50, 1000, 5000}) {
            const std::uint64_t cycles =
                call_cycles(routines, "mov #" + std::to_string(us) + ", w0", "__delay__us_");
            EXPECT_NEAR(static_cast<double>(cycles), us * per_us,
                        std::max(2.0, us * per_us * 0.002))
                << xtal << " MHz, " << us << " us";
        }
    }
}

} // namespace
