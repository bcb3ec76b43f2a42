// Unsigned operands meeting signed ones in integer arithmetic and bitwise operations, in whole
// programs on the simulator: every signed kind against every unsigned kind and a bit, in both
// orders, into signed and unsigned destinations of each width, and inside longer expressions,
// against the mathematical result cut to the destination's width.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds programs in the dialect from operand tables, runs them, and compares each result variable
// with a value worked out in 64-bit C++ arithmetic. add_case() turns an expression and its value
// into a Case with a result variable of its own, program() writes declarations, operand values and
// case statements in that order, and run_cases() runs the text and checks it through read(). The
// last test writes its own program, since it needs other variables, but shares add_case(), cut()
// and read(). The operand tables and the int64 constants near the shapes hold the same numbers
// twice and must change together.
struct Variable {
    const char* name;
    const char* type;
    std::int64_t value;
};

const Variable signed_operands[] = {
    {"VSB", "SByte", -100}, {"VSW", "SWord", -300}, {"VSD", "SDword", -70000}};
// The Byte, Word and Dword values have their top bit set, so reading one as signed changes the
// result: 200 would become -56, 60000 would become -5536 and 3000000000 would become -1294967296.
const Variable unsigned_operands[] = {
    {"VUB", "Byte", 200}, {"VUW", "Word", 60000}, {"VUD", "Dword", 3000000000}, {"VUT", "Bit", 1}};

struct Destination {
    const char* type;
    int bytes;
};

const Destination destinations[] = {{"SByte", 1}, {"SWord", 2}, {"SDword", 4},
                                    {"Byte", 1},  {"Word", 2},  {"Dword", 4}};

// The arithmetic operators take the operands' values; the bitwise ones take bit patterns,
// a byte or word widened with zeros whatever its declared type.
struct Operator {
    const char* text;
    // Works on 64-bit values, wide enough for the grid's largest product, -70000 * 3000000000. C++
    // division truncates toward zero, so -300 / 200 is expected to be -1 and -300 // 200 to be
    // -100.
    std::int64_t (*value)(std::int64_t, std::int64_t);
    // When set, pair_cases() passes the signed operand through pattern() first. The unsigned
    // operand needs no such step, as a non-negative value is its own bit pattern.
    bool patterns = false;
};

const Operator operators[] = {
    {"+", [](std::int64_t a, std::int64_t b) { return a + b; }},
    {"-", [](std::int64_t a, std::int64_t b) { return a - b; }},
    {"*", [](std::int64_t a, std::int64_t b) { return a * b; }},
    {"/", [](std::int64_t a, std::int64_t b) { return a / b; }},
    {"//", [](std::int64_t a, std::int64_t b) { return a % b; }},
    {"&", [](std::int64_t a, std::int64_t b) { return a & b; }, true},
    {"|", [](std::int64_t a, std::int64_t b) { return a | b; }, true},
    {"^", [](std::int64_t a, std::int64_t b) { return a ^ b; }, true},
};

struct Case {
    std::string name;
    std::string statement;
    Destination dest;
    // Zero above the destination's width, also for a signed destination: -100 in an SByte is held
    // here as 156.
    std::uint32_t expected;
};

// Conversion to unsigned is modulo 2^64, so the mask leaves the two's complement bits of a
// negative value: -300 becomes 0xFED4 for 2 bytes and 0xD4 for 1. A size other than 1 or 2 is
// treated as 4.
std::uint32_t cut(std::int64_t v, int bytes) {
    const auto u = static_cast<std::uint64_t>(v);
    return bytes == 1   ? static_cast<std::uint32_t>(u & 0xFF)
           : bytes == 2 ? static_cast<std::uint32_t>(u & 0xFFFF)
                        : static_cast<std::uint32_t>(u);
}

void add_case(std::vector<Case>& cases, const std::string& expression, const Destination& d,
              std::int64_t value) {
    Case c;
    // The number is the index the case is about to take, so names are unique within one vector
    // only; cases from two vectors would clash if put in the same program.
    c.name = "R" + std::to_string(cases.size());
    c.statement = c.name + " = " + expression;
    c.dest = d;
    c.expected = cut(value, d.bytes);
    cases.push_back(c);
}

// A signed operand as the bitwise operators read it: its bits at its own width.
std::int64_t pattern(const Variable& v) {
    const std::string type = v.type;
    const std::uint64_t u = static_cast<std::uint64_t>(v.value);
    // Gives 156 for -100, 65236 for -300 and 4294897296 for -70000. Without the mask the 64-bit
    // sign extension would reach the result: VSB | VUB into a Word is expected as 0x00DC, not
    // 0xFFDC.
    return static_cast<std::int64_t>(type == "SByte"   ? u & 0xFF
                                     : type == "SWord" ? u & 0xFFFF
                                                       : u & 0xFFFFFFFF);
}

// Yields 144 cases for an operator, or 126 for / and //, where the three signed operands over the
// Bit drop out for all six destinations.
std::vector<Case> pair_cases(const Operator& op) {
    std::vector<Case> cases;
    // A quotient or remainder takes no bit divisor.
    const bool divides = std::string(op.text) == "/" || std::string(op.text) == "//";
    for (const Variable& s : signed_operands)
        for (const Variable& u : unsigned_operands)
            for (const Destination& d : destinations) {
                const std::int64_t sv = op.patterns ? pattern(s) : s.value;
                // Only the order with the bit on the right is skipped; VUT / VSB stays and expects
                // 0. No operand in the tables is zero, so the C++ division is defined for each
                // pair.
                if (!(divides && std::string(u.type) == "Bit"))
                    add_case(cases, std::string(s.name) + " " + op.text + " " + u.name, d,
                             op.value(sv, u.value));
                add_case(cases, std::string(u.name) + " " + op.text + " " + s.name, d,
                         op.value(u.value, sv));
            }
    return cases;
}

// Longer expressions, array elements (UBA[1] = 200, UWA[1] = 60000) and operands that are
// all unsigned, whatever the destination's sign.
constexpr std::int64_t S = -100, V = -300, L = -70000, B = 200, W = 60000;

// The text is in the dialect and the value is the same expression written by hand in C++, so an
// edit to one needs the other. The int64 constants keep inner steps from wrapping at an operand's
// width: VSW - VUB * VUW + VUB is -12000100.
struct Shape {
    const char* text;
    std::int64_t value;
};

// Where | and ^ meet, the expected value goes left to right, while C++ binds ^ tighter, hence the
// parentheses: (200 | 60000) ^ 0xFED4 is 0x143C, but taking ^ first would give 0x14FC.
const Shape longer_shapes[] = {
    {"VSW + VUB + VUB", V + B + B},
    {"VUB + VSW + VUB", V + B + B},
    {"VUB + VUB + VSW", V + B + B},
    {"VSW + VUB + VUB + VUB", V + 3 * B},
    {"VUB + VUB + VUB + VSB", 3 * B + S},
    {"VSB + VUB * VUB + VUB", S + B* B + B},
    {"VSW - VUB * VUW + VUB", V - B* W + B},
    {"VSB * VUB + VUW", S* B + W},
    {"VUW - VSW * VUB", W - V* B},
    {"(VSW + VUB) * VUB", (V + B) * B},
    {"VUW - VUB + VSB", W - B + S},
    {"VSD + VUW + VUB", L + W + B},
    {"VSW / VUB + VUB", V / B + B},
    {"VSB + UBA[1]", S + B},
    {"UWA[1] + VSW", W + V},
    {"VSB * UBA[1]", S* B},
    {"VSW / UBA[1]", V / B},
    {"VUB + VUB", B + B},
    {"VUW + VUW", W + W},
    {"VUB * VUB", B* B},
    {"VUB - VUW", B - W},
    {"VSB & VUB & VUW", (S & 0xFF) & B& W},
    {"VUB | VUW ^ VSW", (B | W) ^ (V & 0xFFFF)},
    {"VSW / VUB", V / B},
    {"VUW // VSB", W % S},
};

std::vector<Case> longer_cases() {
    std::vector<Case> cases;
    // One-byte destinations are left out, so the 25 shapes give 100 cases over SWord, SDword, Word
    // and Dword.
    for (const Shape& s : longer_shapes)
        for (const Destination& d : destinations)
            if (d.bytes > 1) add_case(cases, s.text, d, s.value);
    return cases;
}

// Operands must hold their values before the first case statement reads them. Each case assigns
// only its own R variable, so the cases do not feed into one another.
Lines program(const std::vector<Case>& cases) {
    Lines lines;
    for (const Variable& v : signed_operands)
        lines.push_back(std::string("    Dim ") + v.name + " As " + v.type);
    for (const Variable& v : unsigned_operands)
        lines.push_back(std::string("    Dim ") + v.name + " As " + v.type);
    lines.push_back("    Dim UBA[3] As Byte");
    lines.push_back("    Dim UWA[3] As Word");
    for (const Case& c : cases) lines.push_back("    Dim " + c.name + " As " + c.dest.type);
    lines.push_back("    UBA[1] = 200 : UWA[1] = 60000");
    for (const Variable& v : signed_operands)
        lines.push_back(std::string("    ") + v.name + " = " + std::to_string(v.value));
    for (const Variable& v : unsigned_operands)
        lines.push_back(std::string("    ") + v.name + " = " + std::to_string(v.value));
    for (const Case& c : cases) lines.push_back("    " + c.statement);
    return lines;
}

// Reads at the destination's own width, to match the cut already made in expected.
std::uint32_t read(const Program_run& run, const Case& c) {
    return c.dest.bytes == 1   ? run.byte(c.name)
           : c.dest.bytes == 2 ? run.word(c.name)
                               : run.dword(c.name);
}

void run_cases(const std::vector<Case>& cases, const std::string& device) {
    const Program_run run(program(cases), device);
    // A failed ASSERT returns from this function only, so the operator loop in the calling test
    // still goes on to its next program.
    ASSERT_TRUE(run.ok()) << device;
    for (const Case& c : cases)
        EXPECT_EQ(read(run, c), c.expected)
            << c.statement << " into " << c.dest.type << " on " << device;
}

} // namespace

// The widening writes the same code for every device: one device runs the grid.
TEST(MixedSignOperandRuns, EveryOperatorOverEverySignedAndUnsignedPair) {
    // Each operator gets a program of its own, which bounds the number of result variables in one
    // program to 144.
    for (const Operator& op : operators) run_cases(pair_cases(op), "24FJ64GA002");
}

TEST(MixedSignOperandRuns, LongerExpressionsElementsAndUnsignedOperands) {
    run_cases(longer_cases(), "24FJ64GA002");
}

namespace {

// Unsigned dwords of 2^31 and more (and one below) in signed quotients and remainders, as
// variables, as elements (UDA[1], UDA[I] with I = 1) and inside longer expressions, where
// the stack temporaries hold them: each operand has its own value, the quotient truncates
// toward zero and the remainder takes the dividend's sign.
const Variable quotient_operands[] = {
    {"QUD", "Dword", 3000000000},
    {"QUH", "Dword", 2147483648},
    {"QUS", "Dword", 70000},
    {"QSB", "SByte", -100},
    {"QSW", "SWord", -3},
    {"QS7", "SWord", -7},
    {"QSD", "SDword", -2000000000},
    {"QSM", "SDword", -2147483648},
    {"QSN", "SDword", -700001},
    {"QSP", "SDword", 700001},
    {"QUB", "Byte", 200},
    {"I", "Byte", 1},
    {"J", "Byte", 2},
};

// Copies of the values in quotient_operands for the expected expressions. In 64 bits both
// 2147483648 and its negative are exact, so SM / UH is simply -1.
constexpr std::int64_t UD = 3000000000, UH = 2147483648, US = 70000, SB = -100, SW = -3, S7 = -7,
                       SD = -2000000000, SM = -2147483648, SN = -700001, SP = 700001, UB = 200;

// The quotients tell the possible readings apart: 3000000000 / -3 is -1000000000, but a dividend
// read as a signed dword would give 431655765, and a divisor read as an unsigned one would give 0.
const Shape quotient_shapes[] = {
    {"QUD / QSW", UD / SW},
    {"QUD // QS7", UD % S7},
    {"QSW / QUD", SW / UD},
    {"QSW // QUD", SW % UD},
    {"QSD / QUD", SD / UD},
    {"QSD // QUD", SD % UD},
    {"QUD / QSB", UD / SB},
    {"QUD // QSB", UD % SB},
    {"QSB // QUD", SB % UD},
    {"QUD / QSD", UD / SD},
    {"QUD // QSD", UD % SD},
    {"QSM / QUH", SM / UH},
    {"QSM // QUH", SM % UH},
    {"QUH / QSM", UH / SM},
    {"QSN / QUS", SN / US},
    {"QSN // QUS", SN % US},
    {"QSP // QUS", SP % US},
    {"QSW + QUD / -3", SW + UD / -3},
    {"QSW + QUD // -7", SW + UD % -7},
    {"QUD / QUB + QSW", UD / UB + SW},
    {"QUD / QUS", UD / US},
    {"QUD // QUH", UD % UH},
    {"QUD / QSW + QSB", UD / SW + SB},
    {"QSB + QUD // QS7", SB + UD % S7},
    {"QUD / QSW + QSB + QSB", UD / SW + 2 * SB},
    {"QSB + QSB + QUD / QSW", 2 * SB + UD / SW},
    {"QSB * QSW + QUD // QS7 + QSB", SB* SW + UD % S7 + SB},
    {"QSD / QUD + QSW + QSW", SD / UD + 2 * SW},
    {"QSW + QSW + QSN // QUS", 2 * SW + SN % US},
    {"UDA[1] / QSW", UD / SW},
    {"UDA[I] // QS7", UD % S7},
    {"QSD / UDA[1]", SD / UD},
    {"QSB // UDA[I]", SB % UD},
    {"UDA[I] / QSB + QSW + QSW", UD / SB + 2 * SW},
    {"QSW + QSW + UDA[1] // QS7", 2 * SW + UD % S7},
    {"UDA[1] / QUD", 1},
    // The divisor's own index or a built-in's argument, expressions of their own, between.
    {"QUD / QSA[J - 1]", UD / SW},
    {"QUD // QSA[J - 1]", UD % SW},
    {"QSB + QUD / Abs(QSW + QSB)", SB + UD / 103},
};

// SDword and Dword expect the same 32 bits, and SWord the low half of them: -1000000000 is
// 0xC4653600, so its SWord case expects 0x3600.
const Destination quotient_destinations[] = {{"SDword", 4}, {"Dword", 4}, {"SWord", 2}};

} // namespace

TEST(MixedSignOperandRuns, UnsignedDwordsFromTwoToThe31InSignedQuotients) {
    std::vector<Case> cases;
    for (const Shape& s : quotient_shapes)
        for (const Destination& d : quotient_destinations) add_case(cases, s.text, d, s.value);
    Lines lines;
    for (const Variable& v : quotient_operands)
        lines.push_back(std::string("    Dim ") + v.name + " As " + v.type);
    lines.push_back("    Dim UDA[3] As Dword");
    lines.push_back("    Dim QSA[3] As SWord");
    for (const Case& c : cases) lines.push_back("    Dim " + c.name + " As " + c.dest.type);
    lines.push_back("    UDA[0] = 5 : UDA[1] = 3000000000 : UDA[2] = 9");
    // The neighbours differ from element 1 so that a wrong index shows: with J = 2, QUD / QSA[J -
    // 1] is -1000000000, while elements 0 and 2 would give 600000000 and 333333333.
    lines.push_back("    QSA[0] = 5 : QSA[1] = -3 : QSA[2] = 9");
    for (const Variable& v : quotient_operands)
        lines.push_back(std::string("    ") + v.name + " = " + std::to_string(v.value));
    for (const Case& c : cases) lines.push_back("    " + c.statement);
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        const Program_run run(lines, device);
        // In the test body a failed ASSERT ends the whole test, so the devices after the failing
        // one are not run.
        ASSERT_TRUE(run.ok()) << device;
        for (const Case& c : cases)
            EXPECT_EQ(read(run, c), c.expected)
                << c.statement << " into " << c.dest.type << " on " << device;
    }
}
