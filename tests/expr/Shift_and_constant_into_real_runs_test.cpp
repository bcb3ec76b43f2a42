// Values into floats and doubles that only integers and constants make, in whole programs on
// the simulator: shifts of integers (the shift in the working integer width, 32 bits with a
// dword operand and 16 without, then converted), integer constants beyond 32 bits, and
// constant quotients and IEEE remainders folded with fractional divisors.

#include "support/Block_statement_fixture.h"
#include "support/Double_runs_reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

enum class Target { single, twin, dword };

struct Case {
    Target target;
    const char* expression;
    double expected; // a float target compares with the value rounded to single
};

// The operands: W = 300 (Word), B = 3, T = 2 (Byte), SW = -5 (SWord), DW = 100000 (Dword),
// DD = 1.5 (Double).
constexpr std::int32_t w = 300, b = 3, t = 2, sw = -5, dw = 100000;

double word(std::int64_t v) {
    return static_cast<std::uint16_t>(v);
}

double sword(std::int64_t v) {
    return static_cast<std::int16_t>(v);
}

constexpr double two_32 = 4294967296.0;
constexpr double two_40 = 1099511627776.0;

const Case cases[] = {
    // Shifts: the count of W << 8 | B is 8 | B, the shift the last step.
    {Target::single, "W << 8 | B", word(w << (8 | b))},
    {Target::single, "B << T", word(b << t)},
    {Target::single, "B << T + 1", word(b << (t + 1))},
    {Target::single, "W >> T | 1", word(w >> (t | 1))},
    {Target::single, "SW << T + 1", sword(sw * (1 << (t + 1)))},
    {Target::single, "SW >> T - 1", sword(sw >> (t - 1))},
    {Target::single, "DW << T + 1", static_cast<double>(dw << (t + 1))},
    {Target::single, "W + 1 << 2", word((w + 1) << 2)},
    {Target::single, "W * 300 >> 4", word(static_cast<std::uint16_t>(w * 300) >> 4)},
    {Target::twin, "W << 8", word(w << 8)},
    {Target::twin, "W << 8 | B", word(w << (8 | b))},
    {Target::twin, "SW >> 1", sword(sw >> 1)},
    {Target::twin, "DW << T", static_cast<double>(dw << t)},
    {Target::twin, "B << T", word(b << t)},
    {Target::twin, "DW >> T + 1", static_cast<double>(dw >> (t + 1))},
    // Integer constants beyond 32 bits: whole into a float or a double, their low 32 bits
    // into a dword.
    {Target::twin, "4294967296", two_32},
    {Target::twin, "4294967296 + DD", two_32 + 1.5},
    {Target::twin, "1099511627776", two_40},
    {Target::twin, "-1099511627776", -two_40},
    {Target::twin, "DD * 1099511627776", 1.5 * two_40},
    {Target::single, "1099511627776", two_40},
    {Target::single, "W + 1099511627776",
     static_cast<double>(static_cast<float>(w) + static_cast<float>(two_40))},
    {Target::dword, "4294967297", 1},
    {Target::dword, "W + 4294967297", w + 1},
    // Constant quotients and remainders by fractional divisors.
    {Target::twin, "7.0 // 0.5", std::remainder(7.0, 0.5)},
    {Target::twin, "7.5 // 2.0", std::remainder(7.5, 2.0)},
    {Target::twin, "-7.5 // 2.0", std::remainder(-7.5, 2.0)},
    {Target::twin, "7.0 / 0.5", 14.0},
    {Target::twin, "1.5 / 0.25", 6.0},
    {Target::twin, "10.0 / -4.0", -2.5},
    {Target::single, "7.0 // 0.5", std::remainder(7.0, 0.5)},
    {Target::single, "7.5 // 2.0", std::remainder(7.5, 2.0)},
    {Target::single, "3.0 / 0.75", 4.0},
};

std::string name_of(std::size_t k) {
    return "R" + std::to_string(k);
}

Lines program() {
    Lines lines = {"    Dim W As Word",   "    Dim B As Byte",    "    Dim T As Byte",
                   "    Dim SW As SWord", "    Dim DW As Dword",  "    Dim DD As Double"};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Target target = cases[k].target;
        lines.push_back("    Dim " + name_of(k) +
                        (target == Target::single ? " As Float"
                         : target == Target::twin ? " As Double"
                                                  : " As Dword"));
    }
    lines.push_back("    W = 300 : B = 3 : T = 2 : SW = -5 : DW = 100000 : DD = 1.5");
    for (std::size_t k = 0; k < std::size(cases); ++k)
        lines.push_back("    " + name_of(k) + " = " + cases[k].expression);
    return lines;
}

} // namespace

TEST(ShiftAndConstantIntoRealRuns, IntegerShiftsWideConstantsAndRealFolds) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        const Program_run run(program(), device);
        ASSERT_TRUE(run.ok()) << device;
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Case& c = cases[k];
            const std::string& n = name_of(k);
            if (c.target == Target::single)
                EXPECT_EQ(std::bit_cast<float>(run.dword(n)), static_cast<float>(c.expected))
                    << c.expression << " into a float on " << device;
            else if (c.target == Target::twin)
                EXPECT_EQ(std::bit_cast<double>(double_at(run, n)), c.expected)
                    << c.expression << " into a double on " << device;
            else
                EXPECT_EQ(run.dword(n), static_cast<std::uint32_t>(c.expected))
                    << c.expression << " into a dword on " << device;
        }
    }
}
