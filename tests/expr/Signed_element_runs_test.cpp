// Array elements as operands of expressions, in one whole program on the simulator: signed
// and unsigned byte, word and dword elements, by a constant, a variable and an expression
// index, under a sign, a complement, shifts, products, quotients and sums with wider operands,
// against a C++ model of the dialect's rules: an element takes part with its array's sign,
// the operations work in the expression's working width and the result is cut to the
// target's.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Element_kind {
    const char* array;
    const char* type;
    bool is_signed;
    std::int64_t value; // what element 1 holds
};

const Element_kind elements[] = {
    {"SBA", "SByte", true, -100}, {"SWA", "SWord", true, -1000}, {"SDA", "SDword", true, -70000},
    {"UBA", "Byte", false, 200},  {"UWA", "Word", false, 60000},
};

// Element 1, named three ways: I is a byte holding 1, J a word holding 2.
const char* const indexes[] = {"1", "I", "J - 1"};

enum class Target { sword, sdword };

struct Shape {
    const char* text; // E stands for the element
    Target target;
    std::int64_t (*value)(std::int64_t e);
};

// The scalars the shapes read: W = 1 (SWord), D = 1 (SDword), M3 = -3 (SWord).
const Shape shapes[] = {
    {"-E + W", Target::sword, [](std::int64_t e) { return -e + 1; }},
    {"~E + W", Target::sword, [](std::int64_t e) { return ~e + 1; }},
    {"E + W + W + W", Target::sword, [](std::int64_t e) { return e + 3; }},
    {"10 - (E << 1)", Target::sdword, [](std::int64_t e) { return 10 - e * 2; }},
    {"E + D + D + D", Target::sdword, [](std::int64_t e) { return e + 3; }},
    {"-E + D", Target::sdword, [](std::int64_t e) { return -e + 1; }},
    {"~E + D", Target::sdword, [](std::int64_t e) { return ~e + 1; }},
    {"W + E", Target::sdword, [](std::int64_t e) { return 1 + e; }},
    {"(E + W) * 2", Target::sdword, [](std::int64_t e) { return (e + 1) * 2; }},
    {"E >> 1", Target::sdword, [](std::int64_t e) { return e >> 1; }},
    {"E * M3", Target::sdword, [](std::int64_t e) { return e * -3; }},
    {"E / M3", Target::sdword, [](std::int64_t e) { return e / -3; }},
};

struct Result {
    std::string name;
    std::string statement;
    Target target;
    std::uint32_t expected;
};

std::string replaced(std::string text, const std::string& element) {
    const std::size_t at = text.find('E');
    return text.replace(at, 1, element);
}

std::uint32_t cut(std::int64_t v, Target target) {
    const auto u = static_cast<std::uint64_t>(v);
    return target == Target::sword ? static_cast<std::uint32_t>(u & 0xFFFF)
                                   : static_cast<std::uint32_t>(u);
}

std::vector<Result> results() {
    std::vector<Result> out;
    for (const Element_kind& k : elements)
        for (const char* index : indexes)
            for (const Shape& s : shapes) {
                const std::string element = std::string(k.array) + "[" + index + "]";
                Result r;
                r.name = "R" + std::to_string(out.size());
                r.statement = r.name + " = " + replaced(s.text, element);
                r.target = s.target;
                r.expected = cut(s.value(k.value), s.target);
                out.push_back(r);
            }
    return out;
}

Lines program(const std::vector<Result>& cases) {
    Lines lines;
    for (const Element_kind& k : elements)
        lines.push_back(std::string("    Dim ") + k.array + "[3] As " + k.type);
    for (const char* scalar : {"W As SWord = 1", "D As SDword = 1", "M3 As SWord = -3",
                               "I As Byte = 1", "J As Word = 2"})
        lines.push_back(std::string("    Dim ") + scalar);
    for (const Result& r : cases) {
        lines.push_back("    Dim " + r.name + " As " +
                        (r.target == Target::sword ? "SWord" : "SDword"));
    }
    // The neighbours of element 1 hold values that would show a wrong element.
    for (const Element_kind& k : elements) {
        const std::string a = k.array;
        lines.push_back("    " + a + "[0] = 7 : " + a + "[2] = 9");
        lines.push_back("    " + a + "[1] = " + std::to_string(k.value));
    }
    for (const Result& r : cases) lines.push_back("    " + r.statement);
    return lines;
}

} // namespace

TEST(SignedElementRuns, ElementsTakePartWithTheirArraysSign) {
    const std::vector<Result> cases = results();
    const Program_run run(program(cases));
    ASSERT_TRUE(run.ok());
    for (const Result& r : cases) {
        const std::uint32_t got = r.target == Target::sword ? run.word(r.name) : run.dword(r.name);
        EXPECT_EQ(got, r.expected) << r.statement;
    }
}
