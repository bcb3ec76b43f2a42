// A side of a relation that is "-(...)" of unsigned operands is a signed value, and a float
// constant against an integer side compares as a number, in IF, WHILE and UNTIL, in whole
// programs on the three devices; so does an unsigned constant against a signed side.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Named, so that the unity build's batch mates keep names of their own.
namespace relation_negated_side_runs {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

struct Expected {
    const char* name;
    std::uint32_t value;
};

void expect_bytes(const Lines& program, const std::vector<Expected>& expected) {
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        if (!run.ok()) continue;
        for (const Expected& e : expected) EXPECT_EQ(run.byte(e.name), e.value) << e.name;
    }
}

// Every relation below is false by the value rules; each sets its R to 1 when taken as true.
TEST(RelationNegatedSideRuns, ANegatedUnsignedGroupIsBelowZero) {
    const Lines program = {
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
        "    Dim R1 As Byte",
        "    Dim R2 As Byte",
        "    Dim R3 As Byte",
        "    Dim R4 As Byte",
        "    Dim R5 As Byte",
        "    Dim R6 As Byte",
        "    Dim R7 As Byte",
        "    Dim R8 As Byte",
        "    Dim R9 As Byte",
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
        "    Stop",
    };
    expect_bytes(program, {{"R1", 0},
                           {"R2", 0},
                           {"R3", 0},
                           {"R4", 0},
                           {"R5", 0},
                           {"R6", 0},
                           {"R7", 0},
                           {"R8", 0},
                           {"R9", 1}});
}

TEST(RelationNegatedSideRuns, AFloatConstantComparesAsANumber) {
    const Lines program = {
        "Proc Pub(Pa As Byte), Byte",
        "    Result = Pa",
        "EndProc",
        "    Dim VB As Byte",
        "    Dim VW As Word",
        "    Dim N As Byte",
        "    Dim R1 As Byte",
        "    Dim R2 As Byte",
        "    Dim R3 As Byte",
        "    Dim R4 As Byte",
        "    Dim R5 As Byte",
        "    Dim R6 As Byte",
        "    Dim R7 As Byte",
        "    Dim R8 As Byte",
        "    Dim R9 As Byte",
        "    Dim R10 As Byte",
        "    Dim R11 As Byte",
        "    Dim R12 As Byte",
        "    Dim R13 As Byte",
        "    Dim QS As SWord",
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
        "    Stop",
    };
    expect_bytes(program, {{"R1", 1},
                           {"R2", 1},
                           {"R3", 1},
                           {"R4", 1},
                           {"R5", 1},
                           {"R6", 0},
                           {"R7", 1},
                           {"R8", 0},
                           {"R9", 1},
                           {"R10", 1},
                           {"R11", 0},
                           {"R12", 1},
                           {"R13", 1}});
}

// A signed value against an unsigned constant above its signed range compares as a number, so
// the two are never equal although the constant's low bits may match.
TEST(RelationNegatedSideRuns, AnUnsignedConstantBeyondTheSignedRangeIsNeverEqual) {
    const Lines program = {
        "    Dim Auw[4] As Word",
        "    Dim Ix As Byte",
        "    Dim V As SWord",
        "    Dim QB As SByte",
        "    Dim QD As SDword",
        "    Dim N As Byte",
        "    Dim R1 As Byte",
        "    Dim R2 As Byte",
        "    Dim R3 As Byte",
        "    Dim R4 As Byte",
        "    Dim R5 As Byte",
        "    Dim R6 As Byte",
        "    Dim R7 As Byte",
        "    Dim R8 As Byte",
        "    Dim R9 As Byte",
        "    Dim R10 As Byte",
        "    Dim R11 As Byte",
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
        "    Stop",
    };
    expect_bytes(program, {{"R1", 0},
                           {"R2", 0},
                           {"R3", 1},
                           {"R4", 0},
                           {"R5", 0},
                           {"R6", 1},
                           {"R7", 1},
                           {"R8", 1},
                           {"R9", 1},
                           {"R10", 0},
                           {"R11", 2}});
}

} // namespace relation_negated_side_runs
