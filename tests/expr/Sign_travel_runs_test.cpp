// A value's sign travels with it, in whole programs on the simulator: the result of an
// operation held in a stack temporary, a negated operand, a pushed operand and the result of a
// procedure or a built-in take part in the next operation and in a relation with the sign
// they hold, not as unsigned words. Everyday signed code in the word and dword working widths,
// into SByte, SWord and SDword destinations, checked against the values C gives.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The program's inputs: A = -10, B = 4, Raw = -162 (SWord), U = 4, W = 60000 (Word), UB = 2
// (Byte), Sx = -10, Sy = 4 (SByte), Base = 100, D = -70000, D2 = 4 (SDword). The procedures
// Neg5 (SWord -5), NegB (SByte -5), NegD (SDword -70000) and Big (Word 60000), the macros
// MacS (SWord -5) and MacU (Word 60000); ISIN(192) is -127. The SWord array SWA holds -9 in
// element 1.
struct Case {
    const char* type; // the destination's
    const char* expression;
    std::int64_t value;
};

const Case cases[] = {
    // A sum, a product or a difference in a temporary, then divided.
    {"SWord", "(A + B) / 2", -3},
    {"SWord", "(Raw * 10) / 16", -101},
    {"SWord", "Raw * 10 / 16", -101},
    {"SWord", "(A - 1) // 4", -3},
    {"SWord", "(A - 1) // B", -3},
    {"SWord", "(A + B) / UB", -3},
    {"SWord", "(A + B) >> 1", -3},
    // The signed value as the right operand.
    {"SWord", "100 / (A + B)", -16},
    {"SWord", "W / (A - B)", 60000 / -14},
    // A negation makes a signed value, whatever the operand's type.
    {"SWord", "-B / 3", -1},
    {"SWord", "-U / 3", -1},
    {"SWord", "-U // 3", -1},
    {"SWord", "-(A + B) / 3", 2},
    {"SWord", "-(B + B) / 3", -2},
    {"SWord", "-(B * 3) // 7", -5},
    {"SWord", "-(U + U) / 3", -2},
    {"SWord", "-U * 3", -12},
    // An element keeps its array's sign.
    {"SWord", "SWA[1] / 3", -3},
    {"SWord", "SWA[1] // 4", -1},
    {"SWord", "(SWA[1] + B) / 2", -2},
    // Four or more operands: the pushed operands and results sit in stack temporaries.
    {"SWord", "(A + B) / 2 + A", -13},
    {"SWord", "A + (A + B) / 2", -13},
    {"SWord", "(A + B) / 2 + (A - B) / 2", -10},
    {"SWord", "B * 2 / (A + B) - 1", -2},
    {"SWord", "-B / 3 + -B / 3", -2},
    // Results of procedures and built-ins.
    {"SWord", "Neg5() / 2", -2},
    {"SWord", "ISIN(192) / 2", -63},
    {"SWord", "ISIN(192) // 10", -7},
    {"SWord", "100 / Neg5()", -20},
    {"SWord", "(Neg5() + A) / 3", -5},
    // Byte operands and destinations.
    {"SByte", "(Sx + Sy) / 2", -3},
    {"SByte", "-Sy / 3", -1},
    {"SByte", "(Sx - 1) // 4", -3},
    {"SByte", "(Sx + Sy) / 2 + Sx", -13},
    // Dword working width.
    {"SDword", "Base + Neg5()", 95},
    {"SDword", "Neg5() + Base", 95},
    {"SDword", "Base - Neg5()", 105},
    {"SDword", "Base * Neg5()", -500},
    {"SDword", "Base / Neg5()", -20},
    {"SDword", "Base + NegB()", 95},
    {"SDword", "Base + NegD()", -69900},
    {"SDword", "Base + Big()", 60100},
    {"SDword", "Base + Neg5() + Neg5()", 90},
    {"SDword", "Base + Neg5() + Neg5() + Neg5()", 85},
    {"SDword", "Base + ISIN(192)", -27},
    {"SDword", "Base + ISIN(192) * 2", -154},
    {"SDword", "(A + B) / 2", -3},
    {"SDword", "(A + B) * 1000", -6000},
    {"SDword", "-(B + B) * 10000", -80000},
    {"SDword", "(D + D2) / 2", -34998},
    {"SDword", "-D2 / 3", -1},
    {"SDword", "(D - 1) // 4", -1},
    {"SDword", "(D + D2) / 2 + Base", -34898},
    {"SDword", "-U * 10000", -40000},
};

// Relations whose side is a signed result: each sets its flag when it holds.
struct Relation {
    const char* condition;
    bool holds;
};

const Relation relations[] = {
    {"Neg5() < 0", true},   {"ISIN(192) < 0", true}, {"0 > Neg5()", true},
    {"NegB() < 0", true},   {"NegD() < 0", true},    {"Neg5() < A", false},
    {"Big() > 0", true},    {"ISIN(64) > 0", true},  {"Neg5() >= -5", true},
    {"ISIN(192) > A", false},   {"MacS < 0", true},      {"MacU > 0", true},
};

std::uint32_t cut(std::int64_t v, const std::string& type) {
    const auto u = static_cast<std::uint64_t>(v);
    return type == "SByte"   ? static_cast<std::uint32_t>(u & 0xFF)
           : type == "SWord" ? static_cast<std::uint32_t>(u & 0xFFFF)
                             : static_cast<std::uint32_t>(u);
}

std::string result_name(std::size_t i) {
    return "R" + std::to_string(i);
}

std::string flag_name(std::size_t i) {
    return "F" + std::to_string(i);
}

Lines program() {
    Lines lines = {
        "    Dim A As SWord = -10", "    Dim B As SWord = 4",  "    Dim Raw As SWord = -162",
        "    Dim U As Word = 4",    "    Dim W As Word = 60000", "    Dim UB As Byte = 2",
        "    Dim Sx As SByte = -10", "    Dim Sy As SByte = 4", "    Dim Base As SDword = 100",
        "    Dim D As SDword = -70000", "    Dim D2 As SDword = 4", "    Dim SWA[3] As SWord",
        "    Dim MS As SWord = -5", "    Dim MU As Word = 60000",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        lines.push_back("    Dim " + result_name(i) + " As " + cases[i].type);
    for (std::size_t i = 0; i < std::size(relations); ++i)
        lines.push_back("    Dim " + flag_name(i) + " As Byte = 0");
    lines.insert(lines.end(), {
                                  "Proc Neg5(), SWord",
                                  "    Result = -5",
                                  "EndProc",
                                  "Proc NegB(), SByte",
                                  "    Result = -5",
                                  "EndProc",
                                  "Proc NegD(), SDword",
                                  "    Result = -70000",
                                  "EndProc",
                                  "Proc Big(), Word",
                                  "    Result = 60000",
                                  "EndProc",
                                  "MacS Macro \\ SWord",
                                  "    Return_Word MS",
                                  "Endm",
                                  "MacU Macro \\ Word",
                                  "    Return_Word MU",
                                  "Endm",
                                  "    SWA[0] = 7 : SWA[1] = -9 : SWA[2] = 11",
                              });
    for (std::size_t i = 0; i < std::size(cases); ++i)
        lines.push_back("    " + result_name(i) + " = " + cases[i].expression);
    for (std::size_t i = 0; i < std::size(relations); ++i)
        lines.push_back(std::string("    If ") + relations[i].condition + " Then " +
                        flag_name(i) + " = 1");
    return lines;
}

std::uint32_t read(const Program_run& run, const std::string& name, const std::string& type) {
    return type == "SByte"   ? run.byte(name)
           : type == "SWord" ? run.word(name)
                             : run.dword(name);
}

} // namespace

TEST(SignTravelRuns, SignedValuesKeepTheirSignThroughTemporariesAndResults) {
    const Lines lines = program();
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        const Program_run run(lines, device);
        ASSERT_TRUE(run.ok()) << device;
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(read(run, result_name(i), cases[i].type),
                      cut(cases[i].value, cases[i].type))
                << cases[i].expression << " into " << cases[i].type << " on " << device;
        for (std::size_t i = 0; i < std::size(relations); ++i)
            EXPECT_EQ(run.byte(flag_name(i)), relations[i].holds ? 1u : 0u)
                << "If " << relations[i].condition << " on " << device;
    }
}
