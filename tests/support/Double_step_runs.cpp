/*
 * Writes a source program as text, runs it once and compares the variables it leaves with values
 * computed on the host. Each case gets its own numbered variables, so one run covers the whole
 * list. A failed run ends the check before a variable is read.
 */
#include "support/Double_step_runs.h"

#include "support/Block_statement_fixture.h"
#include "support/Double_conversion_model.h"
#include "support/Double_maths_model.h"
#include "support/Double_runs_reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

void expect_doubles_stepped_by_one(const char* statement, std::span<const Double_step_case> cases) {
    Lines program;
    for (std::size_t i = 0; i < cases.size(); ++i)
        program.push_back("    Dim D" + std::to_string(i) + " As Double");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string d = "D" + std::to_string(i);
        program.push_back("    " + d + " = " + cases[i].value);
        program.push_back("    " + std::string(statement) + " " + d);
    }
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    // Bit patterns are compared, so an error in the last bit fails and 0.0 does not pass for -0.0.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(double_at(run, "D" + std::to_string(i)), bits_of_double(cases[i].expected))
            << statement << " " << cases[i].value;
}

void expect_double_step_loops_like_the_model(std::span<const Double_step_loop> loops, bool down) {
    Lines program;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const std::string n = std::to_string(i);
        program.push_back("    Dim V" + n + " As " + loops[i].variable_type);
        program.push_back("    Dim C" + n + " As Word");
        program.push_back("    Dim T" + n + " As Double");
    }
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const std::string n = std::to_string(i);
        program.push_back("    T" + n + " = " + loops[i].step);
        // The number is appended after the T, so loop 0 going down ends in "Step -T0".
        program.push_back("    For V" + n + " = " + loops[i].start + " To " + loops[i].end +
                          (down ? " Step -T" : " Step T") + n);
        program.push_back("        C" + n + " = C" + n + " + 1");
        // This ends a loop that would otherwise run on, such as a Dword at 1 with step 0.5, where
        // 1.5 is stored back as 1.
        program.push_back("        If C" + n + " = 1000 Then Break");
        program.push_back("    Next");
    }
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const std::string n = std::to_string(i);
        const double step = std::stod(loops[i].step);
        std::uint32_t count = 0;
        std::uint32_t last = 0;
        if (std::string(loops[i].variable_type) == "Dword") {
            // The fraction is lost at each store and does not build up: from 1 with step 1.5 the
            // variable goes 1, 2, 3, 4.
            auto v = static_cast<std::uint32_t>(std::stoul(loops[i].start));
            const auto end = static_cast<std::uint32_t>(std::stoul(loops[i].end));
            // The body breaks out at its thousandth round, before the step.
            while ((down ? v >= end : v <= end) && ++count < 1000)
                v = model_fixunsdfsi(bits_of_double(down ? static_cast<double>(v) - step
                                                         : static_cast<double>(v) + step));
            last = v;
        } else {
            float v = std::stof(loops[i].start);
            const float end = std::stof(loops[i].end);
            // The count rises only after the limit test has passed, so a loop whose start is
            // already beyond its end leaves a count of 0 and the variable at its start. The sum is
            // formed in double and rounded once to single; a step rounded to single beforehand
            // could give another result.
            while ((down ? v >= end : v <= end) && ++count < 1000)
                v = static_cast<float>(down ? static_cast<double>(v) - step
                                            : static_cast<double>(v) + step);
            // The variable is read from RAM as a dword, so the expected float is compared by its
            // pattern.
            last = std::bit_cast<std::uint32_t>(v);
        }
        EXPECT_EQ(run.word("C" + n), count) << "loop " << i;
        EXPECT_EQ(run.dword("V" + n), last) << "loop " << i;
    }
}
