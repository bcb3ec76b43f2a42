// Integer values that whole programs must keep: literals above 2^31 as their unsigned values,
// a single operand written with a sign where a command compiles it as an expression, a
// constant 0 divisor refused, and post-incremented pointers stepped over the whole source.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Small Basic programs are compiled and run here, and the results are checked from outside: by
// reading named variables, by matching the compiler's error messages, or by reading raw RAM. The
// literal and sign test packs its statements into one program, repeats it on each device in this
// list and compares each destination with a table of names, widths and values. The divisor test
// looks only at the reported errors. The pointer test has inline assembly store how far each
// pointer moved, then reads those words back.
const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

// One row for each destination variable; the name and width must agree with its Dim in the
// program, since a wider read would take in neighbouring bytes.
struct Expected {
    const char* name;
    int bytes;
    std::uint32_t value;
};

// Widths 1 and 2 pick the byte and word reads; any other width is read as a dword, so a row with a
// wrong width is not rejected.
std::uint32_t read(const Program_run& run, const Expected& e) {
    return e.bytes == 1 ? run.byte(e.name) : e.bytes == 2 ? run.word(e.name) : run.dword(e.name);
}

} // namespace

// Each statement has its own destination, so one wrong result does not hide another. D1, D2 and D3
// divide 3000000000 by a constant, a dword and a word, all equal to 3, and must agree on
// 1000000000; taken as signed, the dividend would be -1294967296.
TEST(IntegerValueRuns, LargeLiteralsAndSingleSignedOperands) {
    const Lines program = {
        "    Dim R1 As Byte",
        "    Dim R2 As Byte",
        "    Dim R3 As Byte",
        "    Dim R4 As Byte",
        "    Dim R5 As Byte",
        "    Dim G1 As Byte",
        "    Dim G2 As Byte",
        "    Dim D1 As Dword",
        "    Dim D2 As Dword",
        "    Dim D3 As Dword",
        "    Dim D4 As Dword",
        "    Dim V1 As Word",
        "    Dim V2 As Word",
        "    Dim V3 As Word",
        "    Dim V4 As Word",
        "    Dim V5 As Word",
        "    Dim V6 As Word",
        "    Dim V7 As Word",
        "    Dim B1 As Byte",
        "    Dim W1v As Word",
        "    Dim Dv As Dword",
        "    Dim Wv As Word",
        "    Dv = 3",
        "    Wv = 3",
        "    B1 = 7",
        "    W1v = 65532",
        // Literals from 2^31 up are their unsigned values, folded or not.
        "    If 0 < 4294967295 Then R1 = 1",
        "    If 2147483648 > 1 Then R2 = 1",
        "    If 4294967295 = 4294967295 Then R3 = 1",
        "    If -1 < 0 Then R4 = 1",
        "    If Dv < 4294967295 Then R5 = 1",
        "    D1 = 3000000000 / 3",
        "    D2 = 3000000000 / Dv",
        "    D3 = 3000000000 / Wv",
        "    D4 = 4294967295 - Dv",
        "    G1 = Dig 4294967295, 9",
        "    G2 = Dig 4294967295, 0",
        // One operand with a sign, compiled by the expression compiler into W0 or W1.
        "    V1 = Ncd -B1",
        "    V2 = Dcd ~W1v",
        "    V3 = Dig -B1, 1",
        "    V4 = -B1 + 0",
        "    V5 = Dig ~W1v, 0",
        "    V6 = LookUp ~W1v, [10, 20, 30, 40, 50]",
        "    V7 = LookDownL -B1, [1, 65529, 3]",
        "    Stop",
    };
    // The wrap is at 16 bits although B1 is a byte. Worked out in 8 bits, -7 would be 249, whose
    // highest set bit is number 8 and whose digit 1 is 4, so V1 and V3 would show the difference.
    const std::uint32_t negated = 0x10000u - 7u; // -B1 as a word: 65529
    const Expected expected[] = {
        {"R1", 1, 1},
        {"R2", 1, 1},
        {"R3", 1, 1},
        {"R4", 1, 1},
        {"R5", 1, 1},
        {"D1", 4, 1000000000},
        {"D2", 4, 1000000000},
        {"D3", 4, 1000000000},
        {"D4", 4, 4294967292u},
        {"G1", 1, 4},
        {"G2", 1, 5},
        {"V1", 2, 16},                // the highest set bit of 65529, counted from 1
        {"V2", 2, 1u << 3},           // ~65532 is 3
        {"V3", 2, negated / 10 % 10}, // 2
        {"V4", 2, negated},
        {"V5", 2, 3},
        {"V6", 2, 40}, // entry 3
        {"V7", 2, 1},  // 65529 is entry 1
    };
    for (const char* device : devices) {
        // The checks below name only the variable, so the trace adds the device to a failure.
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        if (!run.ok()) continue;
        for (const Expected& e : expected) EXPECT_EQ(read(run, e), e.value) << e.name;
    }
}

TEST(IntegerValueRuns, AConstantZeroDivisorIsRefused) {
    const Lines program = {
        "    Dim VA As Word",
        "    Dim VB As Word",
        "    Dim B1 As Byte",
        "    Dim Bt As Bit",
        "    Dim D1 As Dword",
        "    Dim SW As SWord",
        "    Dim SD As SDword",
        "    VA = VB / 0", // line 9
        "    VA = VB // 0",
        "    B1 = B1 / 0",
        "    B1 = B1 // 0",
        "    Bt = VB / 0",
        "    D1 = VB / 0",
        "    D1 = D1 / 0",
        "    VA = D1 // 0",
        "    SW = SW / 0",
        "    SW = SW // 0",
        "    SD = SD / 0",
        "    VA = VB + 5 / 0",
        "    VA = VB / -0",
        "    VA = VB / $0", // line 22
        // Not refused: divisors that are not 0.
        "    VA = VB / 1",
        "    VA = VB // 2 * 0",
        "    Stop",
    };
    const Compiled_run r = compile_and_run(program, "24FJ64GA002");
    // Only messages that carry a line number are kept, so other output does not upset the count.
    std::vector<std::string> located;
    for (const std::string& e : r.errors)
        if (e.find("Error at Line") != std::string::npos) located.push_back(e);
    std::vector<std::string> expected;
    // The range is inclusive: 14 numbers for the 14 refused statements.
    for (int line = 9; line <= 22; ++line)
        expected.push_back("Line [" + std::to_string(line) + "]");
    // Equal sizes are required before the loop indexes both lists side by side. A missing or
    // additional located error stops the test here, and the pairing also demands errors in source
    // order.
    ASSERT_EQ(located.size(), expected.size()) << ::testing::PrintToString(r.errors);
    for (std::size_t i = 0; i < located.size(); ++i) {
        EXPECT_NE(located[i].find(expected[i]), std::string::npos) << located[i];
        EXPECT_NE(located[i].find("*** Divide by zero! ***"), std::string::npos) << located[i];
    }
}

TEST(IntegerValueRuns, PostIncrementedPointersStepOverTheWholeSource) {
    struct Case {
        const char* statement;
        bool variable; // PV rather than W9
        // Bytes the pointer must advance, set by the width of the source and not of the
        // destination: a Ptr32 read into a byte or a bit still moves 4.
        int step;
    };
    const Case cases[] = {
        {"B1 = Ptr32(W9++)", false, 4},     {"VA = Ptr32(W9++)", false, 4},
        {"Bt = Ptr32(W9++)", false, 4},     {"FB = Ptr32(W9++)", false, 4},
        {"B1 = Ptr64(W9++)", false, 8},     {"D1 = Ptr64(W9++)", false, 8},
        {"B1 = Ptr32(PV++)", true, 4},      {"VA = Ptr64(PV++)", true, 8},
        {"B1 = CPtr32(W9++)", false, 4},    {"VA = CPtr32(W9++)", false, 4},
        {"B1 = Ptr32(W9++) + 1", false, 4}, {"B1 = Ptr16(W9++)", false, 2},
    };
    Lines program = {"    Dim Source[64] As Byte", "    Dim After[16] As Word",
                     "    Dim PV As Word",         "    Dim B1 As Byte",
                     "    Dim VA As Word",         "    Dim Bt As Bit",
                     "    Dim D1 As Dword",        "    Dim FB As Byte Far"};
    // W9 and PV are both reset to Source+8 before each statement, so no step carries over from the
    // previous case. The distance moved goes to After at byte offset 2 * i, so case 2 writes at
    // After+4; After has 16 words, which limits the number of cases.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        program.insert(program.end(),
                       {"    Asm", "        mov #Source+8, w9", "        mov w9, PV", "    EndAsm",
                        std::string("    ") + c.statement, "    Asm",
                        std::string("        mov ") + (c.variable ? "PV" : "w9") + ", w0",
                        "        mov #Source+8, w1", "        sub w0, w1, w0",
                        "        mov w0, After+" + std::to_string(2 * i), "    EndAsm"});
    }
    program.push_back("    Stop");
    const Program_run run(program, "24FJ64GA002");
    if (!run.ok()) return;
    const std::uint32_t after = run.address("AFTER");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::uint32_t at = after + 2 * static_cast<std::uint32_t>(i);
        // The word is put together low byte first; the shift binds tighter than the "|".
        EXPECT_EQ(run.ram(at) | run.ram(at + 1) << 8, cases[i].step) << cases[i].statement;
    }
}
