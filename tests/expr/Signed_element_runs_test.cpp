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

namespace {

// "&", "|" and "^" take an element as they take a variable of its type: its bits at its own
// width, widened with zeros, p below; "+", "-", "*" and the rest still take its value, e. The
// scalars: DZ = 0 and DF = $FFFFFFFF (Dword), WZ = 0 and WF = 65535 (Word), W = 1 (SWord).
struct Bitwise_shape {
    const char* text; // E stands for the element
    int bytes;        // the target's width: a Word or a Dword
    std::int64_t (*value)(std::int64_t e, std::int64_t p);
};

const Bitwise_shape bitwise_shapes[] = {
    {"E | DZ", 4, [](std::int64_t, std::int64_t p) { return p; }},
    {"DZ | E", 4, [](std::int64_t, std::int64_t p) { return p; }},
    {"E ^ DZ", 4, [](std::int64_t, std::int64_t p) { return p; }},
    {"DF & E", 4, [](std::int64_t, std::int64_t p) { return p; }},
    {"E & DF", 4, [](std::int64_t, std::int64_t p) { return p; }},
    {"DZ ^ E ^ DF", 4, [](std::int64_t, std::int64_t p) { return p ^ 0xFFFFFFFF; }},
    {"WF & E", 4, [](std::int64_t, std::int64_t p) { return p & 0xFFFF; }},
    {"WZ | E", 2, [](std::int64_t, std::int64_t p) { return p; }},
    {"E ^ WF", 2, [](std::int64_t, std::int64_t p) { return p ^ 0xFFFF; }},
    {"E & DF + W", 4, [](std::int64_t, std::int64_t p) { return p + 1; }},
    {"DZ | E + W", 4, [](std::int64_t, std::int64_t p) { return p + 1; }},
    {"(E | DZ) + W", 4, [](std::int64_t, std::int64_t p) { return p + 1; }},
    {"DZ | E | DZ | DZ", 4, [](std::int64_t, std::int64_t p) { return p; }},
    {"E | DZ | DZ | DZ", 4, [](std::int64_t, std::int64_t p) { return p; }},
    {"DZ + DZ + DZ | E", 4, [](std::int64_t, std::int64_t p) { return p; }},
    {"E & DF & DF & DF", 4, [](std::int64_t, std::int64_t p) { return p; }},
    {"WZ | WZ | WZ | E", 2, [](std::int64_t, std::int64_t p) { return p; }},
    // The element under an arithmetic operator inside the bitwise expression.
    {"DZ | E * W", 4, [](std::int64_t e, std::int64_t) { return e; }},
    {"DZ + E | DZ", 4, [](std::int64_t e, std::int64_t) { return e; }},
    {"DZ | E * W | DZ | DZ", 4, [](std::int64_t e, std::int64_t) { return e; }},
};

std::int64_t bits_at_own_width(const Element_kind& k) {
    const std::string type = k.type;
    const auto u = static_cast<std::uint64_t>(k.value);
    return static_cast<std::int64_t>(type == "SByte" || type == "Byte"   ? u & 0xFF
                                     : type == "SWord" || type == "Word" ? u & 0xFFFF
                                                                         : u & 0xFFFFFFFF);
}

struct Bitwise_result {
    std::string name;
    std::string statement;
    int bytes;
    std::uint32_t expected;
};

std::vector<Bitwise_result> bitwise_results() {
    std::vector<Bitwise_result> out;
    for (const Element_kind& k : elements)
        for (const char* index : {"1", "I"})
            for (const Bitwise_shape& s : bitwise_shapes) {
                const std::string element = std::string(k.array) + "[" + index + "]";
                const auto v = static_cast<std::uint64_t>(s.value(k.value, bits_at_own_width(k)));
                Bitwise_result r;
                r.name = "R" + std::to_string(out.size());
                r.statement = r.name + " = " + replaced(s.text, element);
                r.bytes = s.bytes;
                r.expected = static_cast<std::uint32_t>(s.bytes == 2 ? v & 0xFFFF : v & 0xFFFFFFFF);
                out.push_back(r);
            }
    return out;
}

} // namespace

TEST(SignedElementRuns, BitwiseOperatorsTakeTheElementsOwnBits) {
    const std::vector<Bitwise_result> cases = bitwise_results();
    Lines lines;
    for (const Element_kind& k : elements)
        lines.push_back(std::string("    Dim ") + k.array + "[3] As " + k.type);
    for (const char* scalar : {"DZ As Dword = 0", "DF As Dword = $FFFFFFFF", "WZ As Word = 0",
                               "WF As Word = 65535", "W As SWord = 1", "I As Byte = 1"})
        lines.push_back(std::string("    Dim ") + scalar);
    for (const Bitwise_result& r : cases)
        lines.push_back("    Dim " + r.name + " As " + (r.bytes == 2 ? "Word" : "Dword"));
    for (const Element_kind& k : elements) {
        const std::string a = k.array;
        lines.push_back("    " + a + "[0] = 7 : " + a + "[2] = 9");
        lines.push_back("    " + a + "[1] = " + std::to_string(k.value));
    }
    for (const Bitwise_result& r : cases) lines.push_back("    " + r.statement);
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        const Program_run run(lines, device);
        ASSERT_TRUE(run.ok()) << device;
        for (const Bitwise_result& r : cases) {
            const std::uint32_t got = r.bytes == 2 ? run.word(r.name) : run.dword(r.name);
            EXPECT_EQ(got, r.expected) << r.statement << " on " << device;
        }
    }
}
