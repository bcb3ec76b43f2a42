// A SELECT over an unsigned selector compares with its CASE values as numbers, in whole programs
// on the three devices: a signed value (an element, a variable, a worked-out value, a list or a
// range of them) is below every value the selector holds, whatever the widths. A signed
// selector compares as it always has.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Named, so that the unity build's batch mates keep names of their own.
namespace select_value_sign_runs {

// Each SELECT records the CASE it took (9 for CASE ELSE, 0 for none). Aub[1] is 254, Aub[0]
// 100, Vuw 40000; Asw[1] is -1, Asw[2] -2, Asd[2] -70000: read as unsigned at the selector's
// width, -1 would match 254 in a byte and every signed value would lie above 40000 in a word.
TEST(SelectValueSignRuns, AnUnsignedSelectorMeetsSignedCaseValuesAsNumbers) {
    expect_bytes_on_every_device(
        {
            "    Dim Aub[4] As Byte",
            "    Dim Asb[4] As SByte",
            "    Dim Asw[4] As SWord",
            "    Dim Asd[4] As SDword",
            "    Dim Vsb As SByte",
            "    Dim Vsw As SWord",
            "    Dim Vuw As Word",
            "    Dim Ix As Byte",
            "    Dim Ixs As SByte",
        },
        numbered_results("R", {9, 2, 3, 9, 2, 2, 2, 2}),
        {
            "    Aub[0] = 100",
            "    Aub[1] = 254",
            "    Asb[2] = 100",
            "    Asw[1] = -1",
            "    Asw[2] = -2",
            "    Asd[2] = -70000",
            "    Vsb = -10",
            "    Vsw = -2",
            "    Vuw = 40000",
            "    Ix = 2",
            "    Ixs = 0",
            "    Select Aub[1]",
            "        Case Asw[1]",
            "            R1 = 1",
            "        Case Else",
            "            R1 = 9",
            "    EndSelect",
            "    Select Aub[Ixs]",
            "        Case -Asb[Ix] + Asw[2]",
            "            R2 = 1",
            "        Case -Asb[Ix] + 200",
            "            R2 = 2",
            "        Case Else",
            "            R2 = 9",
            "    EndSelect",
            "    Select Vuw",
            "        Case Asw[Ix] To Asw[1]",
            "            R3 = 1",
            "        Case < Asd[Ix]",
            "            R3 = 2",
            "        Case > Asd[Ix]",
            "            R3 = 3",
            "    EndSelect",
            "    Select Vuw",
            "        Case Asw[Ix] | Asd[Ix]",
            "            R4 = 1",
            "        Case Else",
            "            R4 = 9",
            "    EndSelect",
            "    Select Aub[1]",
            "        Case Asw[1], Asw[Ix]",
            "            R5 = 1",
            "        Case Asw[1], Aub[1]",
            "            R5 = 2",
            "    EndSelect",
            "    Select Aub[1]",
            "        Case < Vsb",
            "            R6 = 1",
            "        Case > Vsb",
            "            R6 = 2",
            "    EndSelect",
            "    Select Vuw",
            "        Case <= Asd[Ix] + 70000",
            "            R7 = 1",
            "        Case >= Asd[Ix] + 70000",
            "            R7 = 2",
            "    EndSelect",
            "    Select Vsw",
            "        Case Aub[1]",
            "            R8 = 1",
            "        Case < Aub[Ixs]",
            "            R8 = 2",
            "    EndSelect",
        });
}

// A CASE value or an If side of constants only that holds a constant written with a minus
// (-1 << 14, -2 + 1, -(3 * 4)) is a signed value, as that constant alone is: ordered against an
// unsigned value it lies below every value. Read unsigned, each would lie above 40000 in a word.
// The selector ~Auw[Ix] & ~Asw[Ix] is 1, unsigned; Vuw is 40000 and Vsw -2.
TEST(SelectValueSignRuns, AFoldedConstantWithAMinusIsSigned) {
    expect_bytes_on_every_device(
        {
            "    Dim Auw[4] As Word",
            "    Dim Asw[4] As SWord",
            "    Dim Vub2 As Byte",
            "    Dim Vuw As Word",
            "    Dim Vsw As SWord",
            "    Dim Ix As Byte",
        },
        numbered_results("R", {2, 2, 2, 2, 2, 1, 2}),
        {
            "    Auw[2] = 256",
            "    Asw[2] = -2",
            "    Ix = 2",
            "    Vub2 = 7",
            "    Vuw = 40000",
            "    Vsw = -2",
            "    Select ~Auw[Ix] & ~Asw[Ix]",
            "        Case Vub2",
            "            R1 = 1",
            "        Case > -1 << 14",
            "            R1 = 2",
            "    EndSelect",
            "    Select Vuw",
            "        Case < -2 + 1",
            "            R2 = 1",
            "        Case > -2 + 1",
            "            R2 = 2",
            "    EndSelect",
            "    Select Vuw",
            "        Case < -1 << 14",
            "            R3 = 1",
            "        Case >= -(3 * 4)",
            "            R3 = 2",
            "    EndSelect",
            "    Select Vuw",
            "        Case -(3 * 4) To -2 + 1",
            "            R4 = 1",
            "        Case -(3 * 4) To 40000",
            "            R4 = 2",
            "    EndSelect",
            "    Select Vsw",
            "        Case < -1 << 14",
            "            R5 = 1",
            "        Case > -(3 * 4)",
            "            R5 = 2",
            "    EndSelect",
            "    If ~Auw[Ix] & ~Asw[Ix] > -1 << 14 Then R6 = 1",
            "    If Vuw < -2 + 1 Then R7 = 1",
            "    If Vuw >= -(3 * 4) Then R7 = R7 + 2",
        });
}

} // namespace select_value_sign_runs
