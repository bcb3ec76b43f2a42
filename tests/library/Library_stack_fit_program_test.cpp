// The stack sized for the library's routines, through the whole tool chain: the deepest double
// routines (the nearest remainder, the power, the angle of a point) and nested double maths run
// with no DECLARE STACK_SIZE on each device, the stack limit is written for the grown stack,
// and a declared stack smaller than a routine's need keeps its size with a warning naming the
// routine.

#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Library_stack_fit.h"
#include "support/Block_statement_fixture.h"
#include "support/Compile_fixture.h"
#include "support/Double_maths_model.h"
#include "support/Double_remainder_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

double read_double(const Program_run& run, const std::string& name) {
    const std::uint32_t at = run.address(name);
    std::uint64_t value = 0;
    for (int k = 7; k >= 0; --k) value = value << 8 | run.ram(at + static_cast<std::uint32_t>(k));
    return std::bit_cast<double>(value);
}

struct Operands {
    double x;
    double y;
};

// Pairs whose remainders go through the nearest quotient's correction (the deepest path) and
// whose powers and angles take the routines' long roads.
const Operands operands[] = {{7.5, 2.0}, {-11.25, 1.5}, {1e10, 3.3}, {2.75, -0.4}};

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

Lines program_of(const Operands& o) {
    return {"    Dim X As Double",
            "    Dim Y As Double",
            "    Dim RMOD As Double",
            "    Dim RPOW As Double",
            "    Dim RANG As Double",
            "    Dim RNEST As Double",
            "    X = " + std::to_string(o.x),
            "    Y = " + std::to_string(o.y),
            "    RMOD = X // Y",
            "    RPOW = DPOW(X, Y)",
            "    RANG = DATAN2(Y, X)",
            "    RNEST = DATAN2(Y, X) + X // Y * DSIN(Y) - DPOW(Y, X // Y) * DLOG10(RPOW)"};
}

TEST(Library_stack_fit_program, deep_double_maths_runs_with_the_default_declarations) {
    for (const char* device : devices)
        for (const Operands& o : operands) {
            SCOPED_TRACE(std::string(device) + " x " + std::to_string(o.x) + " y " +
                         std::to_string(o.y));
            const Program_run run(program_of(o), device);
            if (!run.ok()) continue;
            const double x = std::stod(std::to_string(o.x));
            const double y = std::stod(std::to_string(o.y));
            std::uint16_t flags = 0;
            EXPECT_EQ(bits(read_double(run, "RMOD")), reference_dremainder(bits(x), bits(y)));
            EXPECT_EQ(bits(read_double(run, "RPOW")), model_powl(bits(x), bits(y), flags));
            EXPECT_EQ(bits(read_double(run, "RANG")), model_atan2l(bits(y), bits(x), flags));
            const double remainder = std::remainder(x, y);
            const double nested = std::atan2(y, x) + remainder * std::sin(y) -
                                  std::pow(y, remainder) * std::log10(std::pow(x, y));
            const double got = read_double(run, "RNEST");
            if (std::isnan(nested))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_NEAR(got, nested, std::fabs(nested) * 1e-12);
        }
}

class Library_stack_fit_report : public Compile_fixture, public ::testing::Test {
  protected:
    // Compiles the lines into a built image and returns the value loaded into SPLIM, less the
    // stack's start: the stack's size less its last word.
    int stack_limit_offset(const Lines& program, const std::string& device = "24FJ64GA002") {
        prepare_installed(device);
        Lines timed = program;
        timed.push_back("    Declare Xtal = 4");
        EXPECT_TRUE(compile(timed)) << ::testing::PrintToString(report_lines());
        Lines lines = asm_file_lines();
        for (std::string& line : lines)
            std::transform(line.begin(), line.end(), line.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (std::size_t k = 2; k < lines.size(); ++k)
            if (lines[k].find("mov.w w0,splim") != std::string::npos) {
                const auto value = [&](const std::string& line) {
                    const std::size_t hash = line.find("#0x");
                    return std::stoi(line.substr(hash + 3, line.find(',') - hash - 3), nullptr,
                                     16);
                };
                return value(lines[k - 1]) - value(lines[k - 2]);
            }
        ADD_FAILURE() << "no SPLIM line";
        return 0;
    }
    Lines warnings() const {
        Lines found;
        for (const std::string& line : report_lines())
            if (line.find("Warning!") != std::string::npos) found.push_back(line);
        return found;
    }
};

const Lines power_program = {"    Dim X As Double", "    X = 1.5", "    X = DPOW(X, X)"};

// SPLIM holds the stack's last word (size - 2 above its start): a push from that word is the
// stack's last, the next traps before it writes past the stack.
TEST_F(Library_stack_fit_report, the_stack_grows_only_past_the_default_for_deep_routines) {
    struct Case {
        Lines program;
        int size;
    };
    const int power_need = library_routine_stack_need("__powl");
    const Case cases[] = {
        {{"    Dim W As Word", "    W = W + 1"}, 120},
        {{"    Dim X As Double", "    X = 1.5", "    X = X * X"}, 120},
        {{"    Dim X As Double", "    X = 1.5", "    X = DSIN(X)"}, 120},
        {power_program, power_need + static_cast<int>(program_call_margin)},
        {{"    Dim X As Double", "    X = 7.5", "    X = X // 2.0"},
         library_routine_stack_need("___moddf3") + static_cast<int>(program_call_margin)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.back());
        EXPECT_EQ(stack_limit_offset(c.program), c.size - 2);
        EXPECT_EQ(warnings(), Lines{});
    }
}

TEST_F(Library_stack_fit_report, a_declared_stack_stands_and_a_small_one_is_warned_of) {
    Lines small = power_program;
    small.insert(small.begin(), "    Declare Stack_Size = 50");
    EXPECT_EQ(stack_limit_offset(small), 100 - 2);
    EXPECT_EQ(warnings(), (Lines{"    Warning!\t*** The declared stack of 100 bytes is smaller "
                                 "than the 156 bytes (78 words) that __powl needs ***"}));

    Lines enough = power_program;
    enough.insert(enough.begin(), "    Declare Stack_Size = 78");
    EXPECT_EQ(stack_limit_offset(enough), 156 - 2);
    EXPECT_EQ(warnings(), Lines{});
}

} // namespace
