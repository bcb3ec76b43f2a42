// A side of a relation that is "-(...)" of unsigned operands is a signed value, and a float
// constant against an integer side compares as a number, in IF, WHILE and UNTIL, in whole
// programs on the three devices; so does an unsigned constant against a signed side. An integer
// expression beside a float or a double side is worked out as an integer and compares by its
// value, in IF, WHILE, UNTIL and CASE.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Named, so that the unity build's batch mates keep names of their own.
namespace relation_negated_side_runs {

// Every relation below is false by the value rules; each sets its R to 1 when taken as true.
TEST(RelationNegatedSideRuns, ANegatedUnsignedGroupIsBelowZero) {
    expect_bytes_on_every_device(
        {
            "    Dim Aub[4] As Byte",
            "    Dim Auw[4] As Word",
            "    Dim Aud[4] As Dword",
            "    Dim Ixw As Word",
            "    Dim VB As Byte",
            "    Dim VW As Word",
            "    Dim VD As Dword",
            "    Dim QS As SByte",
            "    Dim Sh As Byte",
            "    Dim N As Byte",
        },
        numbered_results("R", {0, 0, 0, 0, 0, 0, 0, 0, 1}),
        {
            "    Aub[3] = 7",
            "    Auw[1] = 60000",
            "    Auw[3] = 255",
            "    Aud[2] = 4294967295",
            "    Ixw = 3",
            "    VB = 100",
            "    VW = 60000",
            "    VD = 2147483648",
            "    QS = -127",
            "    Sh = 3",
            "    If -(Auw[Ixw] + Aub[Ixw]) > Auw[1] Then R1 = 1",
            "    If -(VD >> 7) > 1000 Then R2 = 1",
            "    If VB <= -(Aud[2] + 3000000000 >> 28) Then R3 = 1",
            "    If -(100 << Sh) > QS Then R4 = 1",
            "    If -(VW & 32768) > QS Then R5 = 1",
            "    If -(VW - 59807) >= QS Then R6 = 1",
            "    If -(VB | 4) > VB & 3 Then R7 = 1",
            "    N = 0",
            "    While -(Auw[Ixw] + Aub[Ixw]) > Auw[1]",
            "        N = N + 1",
            "        If N = 2 Then Break",
            "    Wend",
            "    R8 = N",
            "    N = 0",
            "    Repeat",
            "        N = N + 1",
            "        If N = 2 Then Break",
            "    Until -(VD >> 7) < 1000",
            "    R9 = N",
        });
}

TEST(RelationNegatedSideRuns, AFloatConstantComparesAsANumber) {
    expect_bytes_on_every_device(
        {
            "Proc Pub(Pa As Byte), Byte",
            "    Result = Pa",
            "EndProc",
            "    Dim VB As Byte",
            "    Dim VW As Word",
            "    Dim N As Byte",
            "    Dim QS As SWord",
        },
        numbered_results("R", {1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1}),
        {
            "    VB = 254",
            "    VW = 65535",
            "    If VB >= -1.5 Then R1 = 1",
            "    If -2.0 < VB Then R2 = 1",
            "    If VW > 1.5 Then R3 = 1",
            "    If -2.0 < Pub(254) Then R4 = 1",
            "    VB = 1",
            "    QS = -1",
            "    If VB >= 1.5 Then R6 = 1",
            "    If VB < 1.5 Then R7 = 1",
            "    If VB = 1.5 Then R8 = 1",
            "    If VB <> 1.5 Then R9 = 1",
            "    If QS > -1.5 Then R10 = 1",
            "    If QS <= -1.5 Then R11 = 1",
            "    If 0.5 < VB Then R12 = 1",
            "    If 4294967296.5 > QS Then R13 = 1",
            "    N = 0",
            "    Repeat",
            "        N = N + 1",
            "        If N = 2 Then Break",
            "    Until -2.0 < Pub(254)",
            "    R5 = N",
        });
}

// A signed value against an unsigned constant above its signed range compares as a number, so
// the two are never equal although the constant's low bits may match.
TEST(RelationNegatedSideRuns, AnUnsignedConstantBeyondTheSignedRangeIsNeverEqual) {
    expect_bytes_on_every_device(
        {
            "    Dim Auw[4] As Word",
            "    Dim Ix As Byte",
            "    Dim V As SWord",
            "    Dim QB As SByte",
            "    Dim QD As SDword",
            "    Dim N As Byte",
        },
        numbered_results("R", {0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 2}),
        {
            "    Auw[2] = 32767",
            "    Ix = 2",
            "    V = -1",
            "    QB = -56",
            "    QD = -1",
            "    If 65535 = -(2147483647 // Auw[Ix]) Then R1 = 1",
            "    If V = 65535 Then R2 = 1",
            "    If 65535 <> V Then R3 = 1",
            "    If QB = 200 Then R4 = 1",
            "    If QD = 4294967295 Then R5 = 1",
            "    If $FFFFFFFF <> QD Then R6 = 1",
            "    If V = -1 Then R7 = 1",
            "    If V = 65535 Or QB = -56 Then R8 = 1",
            "    If V <> $FFFF And QB <> 200 Then R9 = 1",
            "    If QB = 127 Then R10 = 1",
            "    N = 0",
            "    While V <> 65535",
            "        N = N + 1",
            "        If N = 2 Then Break",
            "    Wend",
            "    R11 = N",
        });
}

// Each integer side below was worked out in the real side's type: its "/" divided exactly, its
// "//" gave the IEEE remainder, and "~", "&", "^" and some shifts were refused.
TEST(RelationNegatedSideRuns, AnIntegerSideBesideARealOneIsWorkedOutAsAnInteger) {
    struct Row {
        const char* result;
        const char* condition;
        std::uint32_t expected;
    };
    // VF = -2.0, VH = 3.25, VX = 0.25 (a double), VW = 40000, QS = -100, Aub[1] = 200,
    // Aub[3] = 255, Ix = Ixs = 1.
    static const Row rows[] = {
        {"R1", "VH < VW / 11428", 0},                      // 3, not 3.50017
        {"R2", "VF < 1000 // Aub[3]", 1},                  // 235, not -20
        {"R3", "VF > QS >> 1", 1},                         // -50: QS shifts by its sign
        {"R4", "VF < Aub[Ix] >> 6", 1},                    // 3
        {"R5", "VF = ~(QS + 101)", 1},                     // ~1 of a signed value is -2
        {"R6", "VX < ~(QS + 101)", 0},                     // the same beside a double
        {"R7", "VF < VW | QS", 1},                         // 40156
        {"R8", "VX > VW & 255", 0},                        // 64
        {"R9", "VF >= -((128 - 1) / (Aub[Ixs] >> 6))", 1}, // -42
    };
    // The If lines' results, then those of the blocks after them.
    std::vector<Byte_result> results;
    Lines statements = {"    VF = -2.0",    "    VH = 3.25", "    VX = 0.25",
                        "    VW = 40000",   "    QS = -100", "    Aub[1] = 200",
                        "    Aub[3] = 255", "    Ix = 1",    "    Ixs = 1"};
    for (const Row& row : rows) {
        statements.push_back(std::string("    If ") + row.condition + " Then " + row.result +
                             " = 1");
        results.push_back({row.result, row.expected});
    }
    const Lines blocks = {
        "    Select VF / Aub[Ix]",
        "    Case > QS >> 1",
        "        S1 = 1",
        "    Case Else",
        "        S1 = 9",
        "    EndSelect",
        "    Select VF",
        "    Case < 1000 // Aub[3]",
        "        S2 = 1",
        "    EndSelect",
        "    Select VH",
        "    Case VW / 11428",
        "        S3 = 1",
        "    Case Else",
        "        S3 = 2",
        "    EndSelect",
        "    Select VF",
        "    Case < -(Aub[Ixs] << 2)",
        "        S4 = 1",
        "    Case > -(Aub[Ixs] << 2)",
        "        S4 = 2",
        "    EndSelect",
        "    Select VX",
        "    Case ~(QS + 101)",
        "        S5 = 1",
        "    Case > ~(QS + 101)",
        "        S5 = 2",
        "    EndSelect",
        "    Select VX",
        "    Case < VW ^ QS",
        "        S6 = 1",
        "    EndSelect",
        "    N = 0",
        "    While VF > QS >> 1",
        "        N = N + 1",
        "        If N = 2 Then Break",
        "    Wend",
        "    RW = N",
        "    N = 0",
        "    Repeat",
        "        N = N + 1",
        "    Until VX > VW & 255 Or N > 2",
        "    RU = N",
    };
    statements.insert(statements.end(), blocks.begin(), blocks.end());
    for (const Byte_result& r : numbered_results("S", {1, 1, 2, 2, 2, 1})) results.push_back(r);
    results.push_back({"RW", 2});
    results.push_back({"RU", 3});
    expect_bytes_on_every_device(
        {
            "    Dim VF As Float",
            "    Dim VH As Float",
            "    Dim VX As Double",
            "    Dim VW As Word",
            "    Dim QS As SByte",
            "    Dim Aub[4] As Byte",
            "    Dim Ix As Byte",
            "    Dim Ixs As SByte",
            "    Dim N As Byte",
        },
        results, statements);
}

// A product with 0 may be -0.0, which is equal to an unsigned dword side of 0: beside a signed
// real side, the dword side is compared by its value, not settled by the real's sign bit.
TEST(RelationNegatedSideRuns, MinusZeroEqualsAnUnsignedZeroSide) {
    expect_bytes_on_every_device(
        {
            "    Dim VF As Float",
            "    Dim VX As Double",
            "    Dim QS As SWord",
            "    Dim QD As SDword",
            "    Dim N As Byte",
        },
        numbered_results("R", {0, 1, 1, 1, 2}),
        {
            "    VF = -0.75",
            "    VX = -0.5",
            "    QS = -32767",
            "    QD = -5",
            // QS & 1000 is 0, QD & 3000000000 is 3000000000.
            "    If VF * ISIN(0) < QS & 1000 Then R1 = 1",
            "    If VX * ISIN(0) >= QS & 1000 Then R2 = 1",
            "    If VX * ISIN(0) = QS & 1000 Then R3 = 1",
            "    If VF * ISIN(0) < QD & 3000000000 Then R4 = 1",
            "    N = 0",
            "    Repeat",
            "        N = N + 1",
            "        If N = 2 Then Break",
            "    Until VF * ISIN(0) < QS & 1000",
            "    R5 = N",
        });
}

} // namespace relation_negated_side_runs
