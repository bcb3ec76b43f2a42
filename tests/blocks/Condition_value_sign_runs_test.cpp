// The sides of a condition hold their values with the signs the value rules give them, in whole
// programs on the three devices: a side worked out by "&", "|" or "^" is the pattern the
// expression compiler makes of it (unsigned, though a signed operand took part), in IF, WHILE,
// UNTIL and SELECT alike; every CASE of a SELECT starts with no sign left by the body
// before it; and an unsigned built-in's or macro's result beside a signed value goes in by its
// own value.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Named, so that the unity build's batch mates keep names of their own.
namespace condition_value_sign_runs {

// QB | QI is 40063 and QB ^ QI 39999: above 1, and above QU (40000) or below it, as unsigned
// words. Read as signed words they would be -25473 and -25537.
TEST(ConditionValueSignRuns, ABitwiseSideIsTheUnsignedPatternInEveryCondition) {
    expect_bytes_on_every_device(
        {
            "    Dim QB As Word",
            "    Dim QI As SByte",
            "    Dim QU As Word",
            "    Dim SW As SWord",
            "    Dim N As Byte",
        },
        numbered_results("R", {1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1}),
        {
            "    QB = 40000",
            "    QI = 127",
            "    QU = 40000",
            "    SW = -5",
            "    If QB | QI > 1 Then R1 = 1",
            "    If QB | QI >= QU Then R2 = 1",
            "    If QB ^ QI < QU Then R3 = 1",
            "    If 1 < QB | QI Then R4 = 1",
            "    If N = 0 And QB | QI > 1 Then R5 = 1",
            "    While N < 1 And QB | QI > 1",
            "        N = N + 1",
            "    Wend",
            "    R6 = N",
            "    N = 0",
            "    While QB | QI > 1",
            "        N = N + 1",
            "        If N > 2 Then Break",
            "    Wend",
            "    R7 = N",
            "    N = 0",
            "    Repeat",
            "        N = N + 1",
            "    Until QB | QI > 1 Or N > 3",
            "    R8 = N",
            "    Select QB | QI",
            "    Case > 1",
            "        R9 = 1",
            "    Case Else",
            "        R9 = 2",
            "    EndSelect",
            // A signed side stays signed: -5 - 1 is below 0.
            "    If SW - 1 < 0 Then R10 = 1",
            "    Select SW - 1",
            "    Case < 0",
            "        R11 = 1",
            "    Case Else",
            "        R11 = 2",
            "    EndSelect",
        });
}

// A body that assigns a signed value leaves no sign for the next CASE's test of a string.
TEST(ConditionValueSignRuns, EveryCaseStartsWithNoSignFromTheBodyBefore) {
    expect_bytes_on_every_device(
        {
            "    Dim Verb As String * 8",
            "    Dim S As SWord",
            "    Dim I As Byte",
        },
        {{"R1", 1}, {"R2", 1}, {"K", 1}},
        {
            "    For I = 0 To 2",
            "        If I = 0 Then Verb = \"SET\"",
            "        If I = 1 Then Verb = \"ADD\"",
            "        If I = 2 Then Verb = \"SUB\"",
            "        Select Verb",
            "        Case \"SET\"",
            "            S = 5",
            "        Case \"ADD\"",
            "            R1 = R1 + 1",
            "            S = -3",
            "        Case \"SUB\"",
            "            R2 = R2 + 1",
            "        EndSelect",
            "    Next",
            // A selector of a signed value still compares as signed.
            "    S = -2",
            "    Select S",
            "    Case < 0",
            "        K = 1",
            "    Case Else",
            "        K = 2",
            "    EndSelect",
        });
}

// Dcd 15 is 32768, Val(T, Dec) 3000000000 and the unsigned macros give 200, 40000 and
// 3000000000: each lies above -1, on either side of the relation, in every kind of condition.
// Read as two's complement numbers they would be below it. The SWord macro's -5 is below 0 as
// a selector too.
TEST(ConditionValueSignRuns, ABuiltinsOrMacrosResultComparesWithItsOwnSign) {
    expect_bytes_on_every_device(
        {
            "    Dim SW As SWord",
            "    Dim QI As SByte",
            "    Dim NL As SDword",
            "    Dim N As Byte",
            "    Dim Small As Byte",
            "    Dim Big As Word",
            "    Dim Huge As Dword",
            "    Dim Minus5 As SWord",
            "    Dim T As String * 12",
        },
        numbered_results("R", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1}),
        {
            "    GoTo Main",
            "LowByte Macro \\ Byte",
            "    Return_Byte Small",
            "Endm",
            "BigWord Macro \\ Word",
            "    Return_Word Big",
            "Endm",
            "HugeDword Macro \\ Dword",
            "    Return_Dword Huge",
            "Endm",
            "NegWord Macro \\ SWord",
            "    Return_Word Minus5",
            "Endm",
            "Main:",
            "    SW = -1",
            "    QI = -1",
            "    NL = -1",
            "    N = 15",
            "    Small = 200",
            "    Big = 40000",
            "    Huge = 3000000000",
            "    Minus5 = -5",
            "    T = \"3000000000\"",
            "    If Dcd N > SW Then R1 = 1",
            "    If SW < Dcd N Then R2 = 1",
            "    If Dcd N > QI Then R3 = 1",
            "    If Dcd N > NL Then R4 = 1",
            "    If Val(T, Dec) > SW Then R5 = 1",
            "    If NL < Val(T, Dec) Then R6 = 1",
            "    If LowByte > QI Then R7 = 1",
            "    If BigWord > SW Then R8 = 1",
            "    If SW < HugeDword Then R9 = 1",
            "    While Dcd N < SW",
            "        Inc R10",
            "        If R10 > 3 Then Break",
            "    Wend",
            "    Repeat",
            "        Inc R11",
            "    Until Dcd N > SW Or R11 > 3",
            "    If Dcd N <= SW Or BigWord < QI Then R12 = 1",
            "    Select Dcd N",
            "    Case > SW",
            "        R13 = 1",
            "    EndSelect",
            "    Select NegWord",
            "    Case < 0",
            "        R14 = 1",
            "    EndSelect",
            "    If NegWord < Big Then R15 = 1",
        });
}

} // namespace condition_value_sign_runs
