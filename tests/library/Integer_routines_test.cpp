// The integer run-time routines, run on the simulator: each routine's own text called from a
// small body that sets its input registers.

#include "compiler/library/Integer_routines.h"
#include "support/Run_generated.h"

#include "compiler/emit/Output_primitives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Division_case {
    std::uint32_t dividend, divisor;
};

TEST(IntegerRoutines, UnsignedDivide32GivesQuotientAndRemainder) {
    const Division_case cases[] = {
        {100000, 7},
        {100000, 0},
        {0, 0},
        {0xFFFFFFFF, 1},
        {0xFFFFFFFF, 0xFFFFFFFF},
        {0xFFFFFFFE, 0xFFFFFFFF},
        {0x80000000, 0x80000000},
        {0xFFFFFFFF, 0x80000000},
        {123456789, 65536},
        {65535, 65536},
        {1, 2},
        {0xDEADBEEF, 0x10001},
        {0xFFFFFFFF, 7},
    };
    Generated_program program({}, [] { emit_instruction("Call __unsigned__divide32_"); },
                              {{"__unsigned__divide32_", {}, write_unsigned_divide32_routine}});
    for (const Division_case& c : cases) {
        program.run({{"W0", c.dividend, 4}, {"W2", c.divisor, 4}, {"W6", 0x1234}});
        const std::uint32_t quotient = c.divisor == 0 ? 0xFFFFFFFF : c.dividend / c.divisor;
        const std::uint32_t remainder = c.divisor == 0 ? c.dividend : c.dividend % c.divisor;
        EXPECT_EQ(program.read("W0", 4), quotient) << c.dividend << " / " << c.divisor;
        EXPECT_EQ(program.read("W4", 4), remainder) << c.dividend << " % " << c.divisor;
        EXPECT_EQ(program.read("W2", 4), c.divisor) << "the divisor is kept";
        EXPECT_EQ(program.read("W6"), 0x1234u) << "W6 is saved";
    }
}

} // namespace
