// Integer literals written with a minus beside unsigned operands, in whole programs on the
// simulator: a literal such as -3 is the signed value it is written as, so the operation it
// takes part in is signed (an unsigned operand keeps its value, the quotient truncates toward
// zero, the remainder has the dividend's sign, >> of an unsigned left value shifts in zeros),
// and an ordering of an unsigned operand with such a literal, in an If or a Select, compares
// the two as numbers.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The operands: B = 200 and Z = 0 (Byte), W = 65535 (Word), D = 3000000000 (Dword), N = 2
// (Byte, a shift count).
constexpr std::int64_t B = 200, W = 65535, D = 3000000000, N = 2;

struct Destination {
    const char* type;
    int bytes;
};

constexpr Destination sbyte{"SByte", 1}, sword{"SWord", 2}, sdword{"SDword", 4}, byte_{"Byte", 1},
    word_{"Word", 2}, dword_{"Dword", 4};

struct Arithmetic {
    const char* text;
    Destination dest;
    std::int64_t value; // the mathematical value, before the cut to the destination
};

const Arithmetic arithmetic[] = {
    {"B / -3", sword, B / -3},
    {"B / -3", word_, B / -3},
    {"B / -3", sbyte, B / -3},
    {"-128 // B", sword, -128 % B},
    {"-1000 / B", sword, -1000 / B},
    {"-1001 // B", sword, -1001 % B},
    {"B // -7", sword, B % -7},
    {"B * -3", sword, B * -3},
    {"B + -300", sword, B - 300},
    {"B - -5", sword, B + 5},
    {"B / -1", sdword, -B},
    {"W / -5", sdword, W / -5},
    {"W / -5", dword_, W / -5},
    {"W // -7", sdword, W % -7},
    {"W / -1", sdword, -W},
    {"-3 * W", sdword, -3 * W},
    {"-70000 / W", sdword, -70000 / W},
    {"W + -1", sdword, W - 1},
    {"D / -3", sdword, D / -3},
    {"D // -7", sdword, D % -7},
    {"D / -3", dword_, D / -3},
    {"B / -3 + W", sdword, B / -3 + W},
    // >> of an unsigned left value shifts in zeros whatever the count; a negative literal on
    // the left shifts arithmetically.
    {"W >> -0", sdword, W},
    {"W >> -0", word_, W},
    {"W >> N", sdword, W >> N},
    {"B >> -0", sword, B},
    {"-512 >> N", sword, -512 >> N},
    {"-70000 >> N", sdword, -70000 >> N},
};

struct Relation_operand {
    const char* text;
    std::int64_t value;
};

struct Unsigned_side {
    const char* text;
    std::int64_t value;
    int bits;
};

const Unsigned_side unsigned_sides[] = {{"Z", 0, 8}, {"B", B, 8}, {"W", W, 16}, {"D", D, 32}};
const Relation_operand literals[] = {{"-1", -1}, {"-300", -300}, {"-70000", -70000}, {"-0", 0}};

// An ordering compares the two as numbers; an equality keeps its bitwise reading: a constant
// within the other side's signed or unsigned range by its bits at that width (W = -1 holds
// for $FFFF), any other never equal.
struct Relation_operator {
    const char* text;
    bool (*holds)(std::int64_t, std::int64_t);
    bool bitwise = false;
};

const Relation_operator relation_operators[] = {
    {"=", [](std::int64_t a, std::int64_t b) { return a == b; }, true},
    {"<>", [](std::int64_t a, std::int64_t b) { return a != b; }, true},
    {">", [](std::int64_t a, std::int64_t b) { return a > b; }},
    {"<", [](std::int64_t a, std::int64_t b) { return a < b; }},
    {">=", [](std::int64_t a, std::int64_t b) { return a >= b; }},
    {"<=", [](std::int64_t a, std::int64_t b) { return a <= b; }},
};

// Relations of expressions whose operations a negative literal makes signed.
struct Expression_relation {
    const char* text;
    bool holds;
};

const Expression_relation expression_relations[] = {
    {"B / -3 < 0", true},    {"B / -3 = -66", true},   {"B + -300 < 0", true},
    {"B * -3 = -600", true}, {"-1000 / B < -4", true},
};

struct Case {
    std::string name;
    std::string statement;
    Destination dest;
    std::uint32_t expected;
};

std::uint32_t cut(std::int64_t v, int bytes) {
    const auto u = static_cast<std::uint64_t>(v);
    return bytes == 1   ? static_cast<std::uint32_t>(u & 0xFF)
           : bytes == 2 ? static_cast<std::uint32_t>(u & 0xFFFF)
                        : static_cast<std::uint32_t>(u);
}

void add_relation(std::vector<Case>& cases, const std::string& relation, bool holds) {
    const std::string name = "R" + std::to_string(cases.size());
    cases.push_back(
        {name, name + " = 0 : If " + relation + " Then " + name + " = 1", byte_, holds ? 1u : 0u});
}

// The same orderings as the tests of a Select on the unsigned operand, and a range from a
// negative constant.
void add_select(std::vector<Case>& cases, const std::string& selector, const std::string& test,
                bool holds) {
    const std::string name = "R" + std::to_string(cases.size());
    cases.push_back({name,
                     name + " = 0\n    Select " + selector + "\n    Case " + test + "\n        " +
                         name + " = 1\n    EndSelect",
                     byte_, holds ? 1u : 0u});
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const Arithmetic& a : arithmetic) {
        const std::string name = "R" + std::to_string(out.size());
        out.push_back({name, name + " = " + a.text, a.dest, cut(a.value, a.dest.bytes)});
    }
    for (const Unsigned_side& u : unsigned_sides)
        for (const Relation_operand& k : literals)
            for (const Relation_operator& op : relation_operators) {
                const bool in_range = k.value >= -(std::int64_t{1} << (u.bits - 1));
                const std::int64_t constant =
                    !op.bitwise ? k.value
                    : in_range  ? static_cast<std::int64_t>(cut(k.value, u.bits / 8))
                                : -1;
                add_relation(out, std::string(u.text) + " " + op.text + " " + k.text,
                             op.holds(u.value, constant));
                add_relation(out, std::string(k.text) + " " + op.text + " " + u.text,
                             op.holds(constant, u.value));
            }
    for (const Expression_relation& r : expression_relations) add_relation(out, r.text, r.holds);
    for (const Unsigned_side& u : unsigned_sides) {
        for (const Relation_operand& k : literals)
            for (const Relation_operator& op : relation_operators)
                if (!op.bitwise)
                    add_select(out, u.text, std::string(op.text) + " " + k.text,
                               op.holds(u.value, k.value));
        add_select(out, u.text, "-5 To 5", u.value <= 5);
    }
    return out;
}

Lines program(const std::vector<Case>& all) {
    Lines lines{"    Dim B As Byte", "    Dim Z As Byte", "    Dim N As Byte", "    Dim W As Word",
                "    Dim D As Dword"};
    for (const Case& c : all) lines.push_back("    Dim " + c.name + " As " + c.dest.type);
    lines.push_back("    B = 200 : Z = 0 : N = 2 : W = 65535 : D = 3000000000");
    for (const Case& c : all) {
        std::string rest = c.statement;
        for (std::size_t at = rest.find('\n'); at != std::string::npos; at = rest.find('\n')) {
            lines.push_back("    " + rest.substr(0, at));
            rest = rest.substr(at + 1);
        }
        lines.push_back("    " + rest);
    }
    return lines;
}

std::uint32_t read(const Program_run& run, const Case& c) {
    return c.dest.bytes == 1   ? run.byte(c.name)
           : c.dest.bytes == 2 ? run.word(c.name)
                               : run.dword(c.name);
}

} // namespace

TEST(NegativeLiteralRuns, SignedOperationsAndRelationsBesideUnsignedOperands) {
    const std::vector<Case> all = cases();
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        const Program_run run(program(all), device);
        ASSERT_TRUE(run.ok()) << device;
        for (const Case& c : all)
            EXPECT_EQ(read(run, c), c.expected)
                << c.statement << " into " << c.dest.type << " on " << device;
    }
}
