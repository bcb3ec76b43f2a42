// A negated or complemented bit side is worked out into bit 0 of a condition temporary, and its
// comparison reads that bit, whatever the statements before it looked up (an array relation
// before it once left its element count to stand for the bit number).

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

// Named, so that the unity build's batch mates keep names of their own.
namespace relation_bit_side_runs {

TEST(RelationBitSideRuns, ANegatedBitSideReadsTheBitItWasWorkedInto) {
    expect_bytes_on_every_device({"    Dim AW[4] As Word", "    Dim TA As Bit"},
                                 numbered_results("R", {3, 1, 1, 1}),
                                 {
                                     "    TA = 1",
                                     "    AW[1] = 7",
                                     "    If AW[1] = 7 Then R1 = 1",
                                     "    If -TA = -TA Then R2 = 1",
                                     "    If AW[1] = 7 Then R1 = R1 + 1",
                                     "    If ~TA <> TA Then R3 = 1",
                                     "    If AW[1] = 7 Then R1 = R1 + 1",
                                     "    If ~TA = 0 Then R4 = 1",
                                 });
}

} // namespace relation_bit_side_runs
