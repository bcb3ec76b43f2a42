// Integer operands meeting floats and doubles, in whole programs on the simulator: each
// unsigned and signed width beside a float array element (which makes its expression signed),
// beside a signed variable and a float or double, inside the stack temporaries of longer
// expressions, and into float and double destinations. Every integer converts by its own
// sign: an unsigned 65535 is 65535.0 however signed its neighbours are.

#include "support/Block_statement_fixture.h"
#include "support/Double_runs_reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Variable {
    const char* name;
    const char* type;
    std::int64_t value;
};

// Values a signed reading would change: each unsigned one has its top bit set.
const Variable operands[] = {
    {"VUB", "Byte", 200},  {"VUW", "Word", 65535},   {"VUD", "Dword", 3000000000},
    {"VSB", "SByte", -100}, {"VSW", "SWord", -300}, {"VSD", "SDword", -70000},
};

// The other operands: AF[1] = 1.14 (a float array element), F = 1.5, DD = 2.5 (a double) and
// SK = -3 (SWord).
constexpr float af = 1.14f;
constexpr float f = 1.5f;
constexpr double dd = 2.5;
constexpr double sk = -3;

struct Shape {
    const char* text; // V stands for the operand
    bool into_double;
    double (*value)(double v); // the result, float steps rounded as the member rounds them
};

float single(double v) {
    return static_cast<float>(v);
}

const Shape shapes[] = {
    {"V + AF[1]", false, [](double v) -> double { return single(v) + af; }},
    {"AF[1] / V + 2", false, [](double v) -> double { return af / single(v) + 2.0f; }},
    {"SK + F + V", false,
     [](double v) -> double { return (single(sk) + f) + single(v); }},
    {"SK + V * F + F", false,
     [](double v) -> double { return (single(sk) + single(v) * f) + f; }},
    {"V * SK", false, [](double v) -> double { return single(v) * single(sk); }},
    {"V - SK", false, [](double v) -> double { return single(v) - single(sk); }},
    {"V + AF[1]", true, [](double v) { return v + static_cast<double>(af); }},
    {"SK + DD + V", true, [](double v) { return (sk + dd) + v; }},
    {"SK + V * DD + DD", true, [](double v) { return (sk + v * dd) + dd; }},
    {"V * SK", true, [](double v) { return v * sk; }},
    {"AF[1] / V", true, [](double v) { return static_cast<double>(af) / v; }},
};

struct Case {
    std::string name;
    std::string statement;
    bool into_double;
    double expected;
};

std::string with_operand(std::string text, const std::string& name) {
    for (std::size_t at = text.find('V'); at != std::string::npos;
         at = text.find('V', at + name.size()))
        text.replace(at, 1, name);
    return text;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Shape& s : shapes)
        for (const Variable& v : operands) {
            Case c;
            c.name = (s.into_double ? "Y" : "X") + std::to_string(all.size());
            c.statement = c.name + " = " + with_operand(s.text, v.name);
            c.into_double = s.into_double;
            c.expected = s.value(static_cast<double>(v.value));
            all.push_back(c);
        }
    return all;
}

Lines program(const std::vector<Case>& all) {
    Lines lines = {"    Dim AF[3] As Float", "    Dim F As Float", "    Dim DD As Double",
                   "    Dim SK As SWord"};
    for (const Variable& v : operands)
        lines.push_back(std::string("    Dim ") + v.name + " As " + v.type);
    for (const Case& c : all)
        lines.push_back("    Dim " + c.name + (c.into_double ? " As Double" : " As Float"));
    lines.push_back("    AF[1] = 1.14 : F = 1.5 : DD = 2.5 : SK = -3");
    for (const Variable& v : operands)
        lines.push_back(std::string("    ") + v.name + " = " + std::to_string(v.value));
    for (const Case& c : all) lines.push_back("    " + c.statement);
    return lines;
}

} // namespace

TEST(RealConversionSignRuns, EveryIntegerConvertsByItsOwnSign) {
    const std::vector<Case> all = cases();
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        const Program_run run(program(all), device);
        ASSERT_TRUE(run.ok()) << device;
        for (const Case& c : all) {
            if (c.into_double)
                EXPECT_EQ(std::bit_cast<double>(double_at(run, c.name)), c.expected)
                    << c.statement << " on " << device;
            else
                EXPECT_EQ(std::bit_cast<float>(run.dword(c.name)), single(c.expected))
                    << c.statement << " on " << device;
        }
    }
}
