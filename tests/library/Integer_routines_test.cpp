// The integer run-time routines, run on the simulator: each routine's own text called from a
// small body that sets its input registers.

#include "compiler/library/Integer_routines.h"
#include "support/Run_generated.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs the text of each integer routine on the simulator and compares the registers it leaves with
// a result worked out in C++. A test builds a program once, from a small calling body and the
// routine's writers, then runs it again with new register values for each case. Marker values in
// other registers, and the stack pointer W15, show what a routine must give back unchanged. The
// square roots also use a looping body that handles up to 2048 arguments in one run and leaves its
// results in memory.
constexpr std::uint16_t stack_start = 0x800;
// Data address of the status register's low byte; bit 1 of it is the zero flag.
constexpr std::uint16_t sr_address = 0x42;
constexpr std::uint16_t zero_flag = 2;

// The writers and the request flags work on the global compile state, so each test gets a fresh
// one.
class IntegerRoutines : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
    void TearDown() override { release_compile_state(); }

    // A body that calls the routine, with the routine's text (and the texts it runs into or
    // calls) behind it. The flags are those the block rule would have set when the texts were
    // written, so that the texts come out as the library writes them.
    static Generated_program calling(const std::string& routine,
                                     const std::vector<std::function<void()>>& writers,
                                     const std::vector<std::string>& required = {}) {
        // The lambdas take copies, so they do not depend on the arguments still existing when the
        // text is written.
        return Generated_program({}, [routine] { emit_instruction("Call " + routine); },
                                 {{routine, {}, [writers, required] {
                                       // The flags are set right before the writers run, because
                                       // they decide details such as whether an entry branches
                                       // over the next one. The writers' order is the order of the
                                       // text, which matters wherever one routine runs into the
                                       // following one.
                                       clear_routine_required_flags();
                                       for (const std::string& label : required)
                                           request_library_routine(label);
                                       for (const auto& write : writers) write();
                                   }}});
    }
    // Shows the state after the latest run, so it has to be read before the next one.
    static std::uint16_t status() {
        return static_cast<std::uint16_t>(Generated_program::machine().peek_byte(sr_address));
    }
};

struct Division_case {
    std::uint32_t dividend, divisor;
};

// The dividend goes in W0:W1 and the divisor in W2:W3; the quotient comes back in W0:W1 and the
// remainder in W4:W5. For 100000 / 7 that is 14285 and 5. A divisor of 0 gives all ones and
// returns the dividend as the remainder.
TEST_F(IntegerRoutines, UnsignedDivide32GivesQuotientAndRemainder) {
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
        // The zero case is split off because the C++ division would be undefined there.
        const std::uint32_t quotient = c.divisor == 0 ? 0xFFFFFFFF : c.dividend / c.divisor;
        const std::uint32_t remainder = c.divisor == 0 ? c.dividend : c.dividend % c.divisor;
        EXPECT_EQ(program.read("W0", 4), quotient) << c.dividend << " / " << c.divisor;
        EXPECT_EQ(program.read("W4", 4), remainder) << c.dividend << " % " << c.divisor;
        EXPECT_EQ(program.read("W2", 4), c.divisor) << "the divisor is kept";
        EXPECT_EQ(program.read("W6"), 0x1234u) << "W6 is saved";
    }
}

// Negates in unsigned arithmetic, where the lowest value does not overflow: 0x80000000 stays
// 0x80000000, which is its right magnitude when read as unsigned.
std::uint32_t magnitude(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return value < 0 ? 0u - bits : bits;
}

// Truncated toward zero; the remainder is that of the magnitudes. A divisor of 0 gives the
// unsigned routine's all ones, negated with a negative dividend: no right value exists.
TEST_F(IntegerRoutines, SignedDivide32DividesTheMagnitudes) {
    constexpr std::int32_t lowest = INT32_MIN;
    // The lowest value divided by -1 has the magnitude 0x80000000 and no negation, a quotient that
    // a signed 32-bit division in C++ could not hold. For 7 / 0 the result is 0xFFFFFFFF, and for
    // -7 / 0 its negation, 1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {-100000, 7},
        {100000, -7},
        {-100000, -7},
        {100000, 7},
        {0, 5},
        {-1, 1},
        {-1, -1},
        {7, 0},
        {-7, 0},
        {lowest, 1},
        {lowest, -1},
        {lowest, lowest},
        {INT32_MAX, lowest},
        {lowest, INT32_MAX},
        {-5, 0x10000},
        {123456789, -1000},
        {INT32_MAX, -1},
    };
    Generated_program program = calling(
        "__signed__divide32_", {write_signed_divide32_routine, write_unsigned_divide32_routine});
    for (const auto& [dividend, divisor] : cases) {
        program.run({{"W0", static_cast<std::uint32_t>(dividend), 4},
                     {"W2", static_cast<std::uint32_t>(divisor), 4},
                     {"W6", 0x4321}});
        const std::uint32_t a = magnitude(dividend);
        const std::uint32_t b = magnitude(divisor);
        std::uint32_t quotient = b == 0 ? 0xFFFFFFFF : a / b;
        // Only differing signs negate the quotient; the remainder stays positive. So -100000 / 7
        // gives -14285 and 5, not -5.
        if ((dividend < 0) != (divisor < 0)) quotient = 0u - quotient;
        const std::uint32_t remainder = b == 0 ? a : a % b;
        EXPECT_EQ(program.read("W0", 4), quotient) << dividend << " / " << divisor;
        EXPECT_EQ(program.read("W4", 4), remainder) << dividend << " % " << divisor;
        // The divisor is not restored: -7 goes in and 7 comes out.
        EXPECT_EQ(program.read("W2", 4), b) << "the divisor's magnitude";
        EXPECT_EQ(program.read("W6"), 0x4321u);
        EXPECT_EQ(program.read("W15"), stack_start) << "the sign's stack word is taken back";
    }
}

// One operand unsigned, the other signed: the quotient truncated toward zero in 64 bits and cut
// to 32, the remainder that of the magnitudes.
TEST_F(IntegerRoutines, MixedSignDivide32TakesEachOperandsOwnValue) {
    // 64-bit operands hold both 3000000000 and negative values, and make the reference division
    // and the negations below free of overflow.
    constexpr std::int64_t lowest = INT32_MIN;
    struct Case {
        std::int64_t dividend, divisor;
    };
    // Unsigned dividend, signed divisor; then signed dividend, unsigned divisor.
    const Case unsigned_by_signed[] = {
        {3000000000, -3},        {3000000000, -7},     {3000000000, 7}, {0xFFFFFFFF, -1},
        {0x80000000, lowest},    {0xFFFFFFFF, lowest}, {5, -3000},      {0, -5},
        {0xFFFFFFFF, INT32_MAX},
    };
    // Here -3 / 3000000000 must give 0 with remainder 3, which fails if either operand is read
    // with the other's signedness.
    const Case signed_by_unsigned[] = {
        {-3, 3000000000}, {-2000000000, 3000000000}, {lowest, 0x80000000},    {lowest, 0xFFFFFFFF},
        {-700001, 70000}, {700001, 70000},           {INT32_MAX, 0x80000000}, {-1, 1},
    };
    // Takes a range because the two tables differ in length. Neither table may hold a zero
    // divisor, since the reference divides directly. The registers get the low 32 bits only, so -3
    // goes in as 0xFFFFFFFD and the routine has to know which operand is signed.
    const auto check = [](const char* label, void (*writer)(), const Case* first,
                          const Case* last) {
        Generated_program program = calling(label, {writer, write_unsigned_divide32_routine});
        for (const Case* c = first; c != last; ++c) {
            program.run({{"W0", static_cast<std::uint32_t>(c->dividend), 4},
                         {"W2", static_cast<std::uint32_t>(c->divisor), 4},
                         {"W6", 0x4321}});
            const std::int64_t a = c->dividend < 0 ? -c->dividend : c->dividend;
            const std::int64_t b = c->divisor < 0 ? -c->divisor : c->divisor;
            // The cut to 32 bits matters for 0xFFFFFFFF / -1: the full quotient -4294967295
            // becomes 1.
            EXPECT_EQ(program.read("W0", 4), static_cast<std::uint32_t>(c->dividend / c->divisor))
                << label << ": " << c->dividend << " / " << c->divisor;
            EXPECT_EQ(program.read("W4", 4), static_cast<std::uint32_t>(a % b))
                << label << ": " << c->dividend << " % " << c->divisor;
            EXPECT_EQ(program.read("W6"), 0x4321u);
            EXPECT_EQ(program.read("W15"), stack_start) << "the sign's stack word is taken back";
        }
    };
    check("__unsigned_signed__divide32_", write_unsigned_signed_divide32_routine,
          std::begin(unsigned_by_signed), std::end(unsigned_by_signed));
    check("__signed_unsigned__divide32_", write_signed_unsigned_divide32_routine,
          std::begin(signed_by_unsigned), std::end(signed_by_unsigned));
}

// Position 0 is the ones digit, so position 2 of 1234 is 2. Past the highest digit the result is
// 0.
std::uint32_t decimal_digit(std::uint64_t value, unsigned position) {
    for (unsigned k = 0; k < position; ++k) value /= 10;
    return static_cast<std::uint32_t>(value % 10);
}

// A word has at most five digits and a dword ten, so the higher positions check that the routines
// give 0 there.
TEST_F(IntegerRoutines, DigitsOfWordsAndDwords) {
    const std::uint16_t words[] = {0, 1, 9, 10, 1234, 9999, 10000, 40000, 54321, 65535};
    Generated_program dig16 = calling("_dig__16_", {write_dig16_routine});
    for (std::uint16_t value : words) {
        for (unsigned position = 0; position <= 9; ++position) {
            // Only the position's low byte counts.
            dig16.run({{"W0", 0x5A00u | position}, {"W1", value}});
            EXPECT_EQ(dig16.read("W0"), decimal_digit(value, position))
                << "digit " << position << " of " << value;
        }
    }
    const std::uint32_t dwords[] = {0,           1,         99999,      100000,     1234567890,
                                    4294967295u, 987654321, 0x80000000, 1000000000, 65536};
    Generated_program dig32 =
        calling("_dig__32_", {write_dig32_routine, write_unsigned_divide32_routine});
    for (std::uint32_t value : dwords) {
        for (unsigned position = 0; position <= 10; ++position) {
            dig32.run({{"W0", 0xA500u | position}, {"W1", value, 4}, {"W6", 0x6666}});
            EXPECT_EQ(dig32.read("W0"), decimal_digit(value, position))
                << "digit " << position << " of " << value;
            EXPECT_EQ(dig32.read("W6"), 0x6666u) << "W6 is saved";
        }
    }
}

// The lowest count - 1 bits in reverse order; a count of 0 gives 0 like a count of 1.
std::uint32_t reversed_bits(std::uint32_t value, unsigned count) {
    // Writing k + 1 < count avoids count - 1, which would wrap to a huge number for a count of 0.
    // For value 1 and count 5, the four bits 0001 become 1000, which is 8.
    std::uint32_t result = 0;
    for (unsigned k = 0; k + 1 < count; ++k) result = result << 1 | (value >> k & 1);
    return result;
}

TEST_F(IntegerRoutines, BitReversalOfWordsAndDwords) {
    Generated_program rev16 = calling("_revbits__16", {write_revbits16_routine});
    for (std::uint16_t value : {0x0001, 0xFFFF, 0xA5C3, 0x8000, 0x0000}) {
        for (unsigned count = 0; count <= 17; ++count) {
            // The callers load only the count's low byte.
            rev16.run({{"W0", 0x3C00u | count}, {"W1", value}});
            EXPECT_EQ(rev16.read("W0"), reversed_bits(value, count))
                << std::hex << value << " count " << std::dec << count;
        }
    }
    Generated_program rev32 = calling("_revbits__32", {write_revbits32_routine});
    for (std::uint32_t value : {0x00000001u, 0xFFFFFFFFu, 0x80000000u, 0x12345678u, 0xA5C30F01u}) {
        // Covers the change from one word to two, and the full reversal at 33, where all 32 bits
        // take part.
        std::vector<unsigned> counts;
        for (unsigned count = 0; count <= 17; ++count) counts.push_back(count);
        for (unsigned count : {24u, 31u, 32u, 33u}) counts.push_back(count);
        for (unsigned count : counts) {
            // The value comes in W1:W2 and the result leaves in W0:W1, so W1 serves both.
            rev32.run({{"W0", 0xC300u | count}, {"W1", value, 4}});
            EXPECT_EQ(rev32.read("W0", 4), reversed_bits(value, count))
                << std::hex << value << " count " << std::dec << count;
        }
    }
}

// The lowest value of each width has no positive counterpart in its signed type; the result is its
// magnitude read as unsigned, such as 0x8000 for the word.
TEST_F(IntegerRoutines, AbsoluteValuesAtTheExtremes) {
    Generated_program abs32 = calling("__abs__32", {write_abs32_routine});
    for (std::int32_t value : {0, 1, -1, 100000, -100000, INT32_MAX, INT32_MIN, -65536}) {
        abs32.run({{"W0", static_cast<std::uint32_t>(value), 4}});
        EXPECT_EQ(abs32.read("W0", 4), magnitude(value)) << value;
    }
    Generated_program abs16 = calling("__abs__16", {write_abs16_routine});
    for (std::int16_t value : {0, 1, -1, 255, -256, INT16_MAX, INT16_MIN}) {
        abs16.run({{"W0", static_cast<std::uint16_t>(value)}});
        EXPECT_EQ(abs16.read("W0"), magnitude(value) & 0xFFFF) << value;
    }
    // The byte form runs into the word form; W0's high byte plays no part.
    Generated_program abs8 = calling("__abs__8", {write_abs8_routine, write_abs16_routine});
    for (std::int8_t value : {0, 1, -1, 127, -127, -128}) {
        // The byte is sign-extended before the word form sees it, so -128 comes back as 128, a
        // full word result.
        abs8.run({{"W0", 0xE700u | static_cast<std::uint8_t>(value)}});
        EXPECT_EQ(abs8.read("W0"), magnitude(value)) << int{value};
    }
}

TEST_F(IntegerRoutines, DecodeGivesThePowerOfTwo) {
    Generated_program dcd16 = calling("__dcd16__", {write_dcd16_routine});
    for (unsigned bit = 0; bit <= 15; ++bit) {
        dcd16.run({{"W0", bit}});
        EXPECT_EQ(dcd16.read("W0"), 1u << bit) << bit;
    }
    Generated_program dcd32 = calling("__dcd32__", {write_dcd32_routine});
    std::vector<std::uint32_t> bits;
    for (std::uint32_t bit = 0; bit <= 33; ++bit) bits.push_back(bit);
    // Bit numbers with the top bit set are large numbers, not negative ones.
    for (std::uint32_t bit : {1000u, 32767u, 32768u, 32769u, 40000u, 65534u, 65535u})
        bits.push_back(bit);
    for (std::uint32_t bit : bits) {
        // W1 starts with a marker so that a routine that forgets to write the upper word is
        // caught: bit 3 must give 8 in W0 and 0 in W1. From 32 up both words must be 0.
        dcd32.run({{"W0", bit}, {"W1", 0x5555}});
        EXPECT_EQ(dcd32.read("W0", 4), bit < 32 ? std::uint32_t{1} << bit : 0u) << bit;
    }
}

TEST_F(IntegerRoutines, EncodeCountsToTheHighestSetBit) {
    std::vector<std::uint16_t> values = {0};
    // Each power of two is tried with its neighbours, where the highest set bit changes: 255 gives
    // 8 and 256 gives 9.
    for (unsigned bit = 0; bit < 16; ++bit) {
        const auto power = static_cast<std::uint16_t>(1u << bit);
        values.push_back(power);
        values.push_back(static_cast<std::uint16_t>(power - 1));
        values.push_back(static_cast<std::uint16_t>(power + 1));
        values.push_back(static_cast<std::uint16_t>(power | (power - 1)));
    }
    values.push_back(0xFFFF);
    Generated_program ncd16 = calling("__ncd16__", {write_ncd16_routine});
    for (std::uint16_t value : values) {
        ncd16.run({{"W0", value}});
        const std::uint64_t result = ncd16.read("W0");
        EXPECT_EQ(result & 0xFF, static_cast<unsigned>(std::bit_width(value))) << value;
        EXPECT_EQ(result >> 8, value >> 8u) << "the high byte stays: " << value;
    }
}

// The pairs compare as unsigned: 0x8000 is above 0x7FFF, though a signed comparison would say the
// opposite. 0x00FF against 0x0100 has high and low bytes that disagree, so the high byte must win,
// and 0x1280 against 0x1201 is left to the low bytes.
const std::pair<std::uint16_t, std::uint16_t> word_pairs[] = {
    {0, 0},           {1, 0},           {0, 1},           {0xFFFF, 0},      {0, 0xFFFF},
    {0x8000, 0x7FFF}, {0x7FFF, 0x8000}, {0x0100, 0x00FF}, {0x00FF, 0x0100}, {5, 9},
    {9, 5},           {0x1234, 0x1234}, {0x12FF, 0x1300}, {0x1300, 0x12FF}, {0xFFFF, 0xFFFF},
    {0x1280, 0x1201}, {0x1201, 0x1280},
};

// Maximum alone, minimum alone, and both, where the maximum branches over the minimum's entry
// and the greater-than entry over the less-than entry.
TEST_F(IntegerRoutines, MaximumAndMinimumUnderEitherFlagOrBoth) {
    // W0 starts with a marker that is in none of the pairs, so a result that was never written
    // shows up.
    const auto check = [](Generated_program& program, bool maximum, const char* texts) {
        for (const auto& [left, right] : word_pairs) {
            program.run({{"W1", left}, {"W2", right}, {"W0", 0xBEEF}});
            EXPECT_EQ(program.read("W0"), maximum ? std::max(left, right) : std::min(left, right))
                << (maximum ? "max " : "min ") << left << ", " << right << " (" << texts << ")";
            EXPECT_EQ(program.read("W2"), right);
        }
    };
    Generated_program max_alone = calling("ma__x",
                                          {write_less_test_entry, write_comparison_test_routine,
                                           write_max_routine, write_max_min_routine},
                                          {"ma__x"});
    check(max_alone, true, "MAX alone");
    Generated_program min_alone = calling("mi__n",
                                          {write_greater_test_entry, write_comparison_test_routine,
                                           write_min_routine, write_max_min_routine},
                                          {"mi__n"});
    check(min_alone, false, "MIN alone");
    const std::vector<std::function<void()>> both = {
        write_greater_test_entry, write_less_test_entry, write_comparison_test_routine,
        write_max_routine,        write_min_routine,     write_max_min_routine};
    // The entries are named too, because nothing here requests them on behalf of ma__x and mi__n
    // as the library generation does.
    const std::vector<std::string> both_flags = {"ma__x", "mi__n", "t__gt", "t__lt"};
    Generated_program max_of_both = calling("ma__x", both, both_flags);
    check(max_of_both, true, "MAX and MIN");
    Generated_program min_of_both = calling("mi__n", both, both_flags);
    check(min_of_both, false, "MAX and MIN");
}

// Each outcome has a bit of its own, so a mask can accept several: 3 is greater or equal, 5 is
// unequal, 6 is less or equal, 0 accepts nothing and 7 everything.
int outcome(std::uint16_t left, std::uint16_t right) {
    return left > right ? 1 : left == right ? 2 : 4;
}

// Every mask against every kind of pair: the high bytes deciding, the low bytes deciding and
// equal words. W0's low byte and the zero flag give the answer; nothing else changes.
TEST_F(IntegerRoutines, ComparisonTestAgainstEveryMask) {
    Generated_program test = calling("t__st", {write_comparison_test_routine});
    for (unsigned mask = 0; mask <= 7; ++mask) {
        for (const auto& [left, right] : word_pairs) {
            test.run({{"W1", left}, {"W2", right}, {"W3", mask}, {"W0", 0xA4FF}});
            const bool accepted = (outcome(left, right) & static_cast<int>(mask)) != 0;
            const std::uint64_t w0 = test.read("W0");
            EXPECT_EQ(w0 & 0xFF, accepted ? 1u : 0u) << left << " vs " << right << " mask " << mask;
            // The zero flag is set when the mask refuses the outcome, so it agrees with W0's low
            // byte being 0.
            EXPECT_EQ((status() & zero_flag) != 0, !accepted)
                << left << " vs " << right << " mask " << mask;
            EXPECT_EQ(w0 >> 8, 0xA4u) << "the high byte is not written";
            EXPECT_EQ(test.read("W1"), left);
            EXPECT_EQ(test.read("W2"), right);
            EXPECT_EQ(test.read("W3"), mask);
        }
    }
    // The entries load their masks; with both written, greater-than passes over less-than.
    const std::vector<std::function<void()>> entries = {
        write_greater_test_entry, write_less_test_entry, write_comparison_test_routine};
    Generated_program greater = calling("t__gt", entries, {"t__gt", "t__lt"});
    Generated_program less = calling("t__lt", entries, {"t__gt", "t__lt"});
    Generated_program greater_alone =
        calling("t__gt", {write_greater_test_entry, write_comparison_test_routine}, {"t__gt"});
    for (const auto& [left, right] : word_pairs) {
        for (Generated_program* program : {&greater, &greater_alone}) {
            program->run({{"W1", left}, {"W2", right}});
            EXPECT_EQ(program->read("W0") & 0xFF, left > right ? 1u : 0u) << left << " > " << right;
            // Still 1 when the less-than entry is written as well; running into that entry would
            // have left 4 here.
            EXPECT_EQ(program->read("W3"), 1u);
        }
        less.run({{"W1", left}, {"W2", right}});
        EXPECT_EQ(less.read("W0") & 0xFF, left < right ? 1u : 0u) << left << " < " << right;
        EXPECT_EQ(less.read("W3"), 4u);
    }
}

std::uint32_t integer_square_root(std::uint64_t value) {
    std::uint64_t root = 0;
    // Tries each bit from the top and keeps it if the square still fits. For 10, bit 2 is kept as
    // 4 <= 10, then bit 1 as 9 <= 10, giving 3. The squares are taken in 64 bits, so they cannot
    // overflow.
    for (std::uint64_t bit = std::uint64_t{1} << 31; bit != 0; bit >>= 1)
        if ((root | bit) * (root | bit) <= value) root |= bit;
    return static_cast<std::uint32_t>(root);
}

// A body that calls the routine once for each of W9 words from W8 up in steps, the argument
// set from W8 by the load lines, and stores each W0 in turn from batch_results.
constexpr std::uint16_t batch_results = 0x1000;
// At two bytes a result, a full batch fills 0x1000 to 0x1FFF.
constexpr std::uint32_t batch_size = 2048;

// The routine must leave W8, W9 and W10 alone, as they drive the loop. W9 must be at least 1: it
// is counted down before the test, so 0 would run 65536 rounds. The step goes into a five-bit
// literal and cannot pass 31.
Generated_program batch_calling(const std::string& routine, void (*write)(),
                                const std::vector<std::string>& load, unsigned step = 1) {
    return Generated_program({},
                             [routine, load, step] {
                                 emit_instruction("Mov.w #" + std::to_string(batch_results) +
                                                  ",W10");
                                 emit_label("batch__next");
                                 for (const std::string& line : load) emit_instruction(line);
                                 emit_instruction("Call " + routine);
                                 emit_instruction("Mov.w W0,[W10++]");
                                 emit_instruction("Add.w W8,#" + std::to_string(step) + ",W8");
                                 // Comes last before the branch, which tests the zero flag this
                                 // sets; the addition would change it.
                                 emit_instruction("Dec.w W9,W9");
                                 emit_instruction("Bra NZ,batch__next");
                             },
                             {{routine, {}, write}});
}

// The words from 0 in the batch body's steps, the last word always among them; the reference
// gets the value the load lines made of the word.
void check_words(Generated_program& program, const char* what, unsigned step,
                 const std::function<std::uint64_t(std::uint32_t)>& argument) {
    int failures = 0;
    // With step 13 this is 65535 / 13 + 1 = 5042 words, in batches of 2048, 2048 and 946. The last
    // starts at 65535 - 945 * 13 = 53250 rather than 4096 * 13 = 53248, so that it ends exactly on
    // 65535.
    const std::uint32_t words = 0xFFFF / step + 1;
    for (std::uint32_t done = 0; done < words; done += batch_size) {
        const std::uint32_t count = std::min(batch_size, words - done);
        // The last batch ends on the last word.
        const std::uint32_t first =
            done + count == words ? 0xFFFF - (count - 1) * step : done * step;
        program.run({{"W8", first}, {"W9", count}});
        // Stops reporting after 10 failures over all batches, so a broken routine does not flood
        // the output.
        for (std::uint32_t k = 0; k < count && failures < 10; ++k) {
            const auto at = static_cast<std::uint16_t>(batch_results + 2 * k);
            const std::uint32_t result = Generated_program::machine().peek_byte(at) |
                                         Generated_program::machine().peek_byte(at + 1u) << 8;
            const std::uint64_t value = argument(first + k * step);
            if (result != integer_square_root(value)) {
                ++failures;
                ADD_FAILURE() << what << " of " << value << " gives " << result;
            }
        }
    }
}

// Every word for the 16-bit root; for the 32-bit root words, squares and the values one below
// them through the whole word range; every byte below a high byte that must not count; and
// dwords around squares and at the ends with the registers the routines save.
TEST_F(IntegerRoutines, SquareRootsOfEveryWordAndOfDwordsAroundSquares) {
    Generated_program isqr16 = batch_calling("__isqr16__", write_isqr16_routine, {"Mov.w W8,W0"});
    check_words(isqr16, "isqr16", 1, [](std::uint32_t word) { return word; });
    // The 32-bit root always tries all 16 bits: a step through the words keeps it quick.
    constexpr unsigned step = 13;
    Generated_program isqr32_word =
        batch_calling("__isqr32__", write_isqr32_routine, {"Mov.w W8,W0", "Clr.w W1"}, step);
    check_words(isqr32_word, "isqr32", step, [](std::uint32_t word) { return word; });
    Generated_program isqr32_square =
        batch_calling("__isqr32__", write_isqr32_routine, {"Mul.UU W8,W8,W0"}, step);
    check_words(isqr32_square, "isqr32", step,
                [](std::uint32_t root) { return std::uint64_t{root} * root; });
    // The low word is lowered first because Subb needs its borrow. For root 256 the argument is
    // 65535 and the result 255. Root 0 wraps to 0xFFFFFFFF, and the cast in the reference does the
    // same.
    Generated_program isqr32_below =
        batch_calling("__isqr32__", write_isqr32_routine,
                      {"Mul.UU W8,W8,W0", "Sub.w W0,#1,W0", "Subb.w W1,#0,W1"}, step);
    check_words(isqr32_below, "isqr32", step, [](std::uint32_t root) {
        return static_cast<std::uint32_t>(std::uint64_t{root} * root - 1);
    });
    Generated_program isqr16_saving = calling("__isqr16__", {write_isqr16_routine});
    for (std::uint32_t value : {0u, 1u, 2u, 255u, 256u, 1000u, 65535u}) {
        isqr16_saving.run({{"W0", value}, {"W4", 0x55554444u, 4}});
        EXPECT_EQ(isqr16_saving.read("W0"), integer_square_root(value)) << value;
        EXPECT_EQ(isqr16_saving.read("W4", 4), 0x55554444u) << "W4:W5 saved";
        EXPECT_EQ(isqr16_saving.read("W15"), stack_start);
    }
    Generated_program isqr8 = calling("__isqr8__", {write_isqr8_routine, write_isqr16_routine});
    for (std::uint32_t value = 0; value <= 0xFF; ++value) {
        isqr8.run({{"W0", 0xFF00u | value}});
        EXPECT_EQ(isqr8.read("W0"), integer_square_root(value)) << value;
    }
    // 0xFFFE0001 is the square of 65535, the largest root; one below it must already give 65534.
    std::vector<std::uint32_t> dwords = {0,          1,          2,          3,          4,
                                         0xFFFF,     0x10000,    0x10001,    0x7FFFFFFF, 0x80000000,
                                         0xFFFFFFFE, 0xFFFFFFFF, 0xFFFE0001, 0xFFFE0000};
    // 46340 and 46341 have squares just on either side of 0x80000000, where the top bit comes into
    // use. The largest root, 65535, still has a square that fits 32 bits.
    for (std::uint32_t root : {2u, 3u, 255u, 256u, 4095u, 4096u, 46340u, 46341u, 65534u, 65535u}) {
        const std::uint32_t square = root * root;
        for (std::uint32_t value : {square - 1, square, square + 1}) dwords.push_back(value);
    }
    // A fixed seed makes the same values on each run. The shifts by 0 to 30 bits add smaller
    // numbers, which the full-width values would rarely include.
    std::uint32_t seed = 12345;
    for (int k = 0; k < 200; ++k) {
        seed = seed * 1103515245u + 12345u;
        dwords.push_back(seed);
        dwords.push_back(seed >> (k % 31));
    }
    Generated_program isqr32 = calling("__isqr32__", {write_isqr32_routine});
    for (std::uint32_t value : dwords) {
        isqr32.run(
            {{"W0", value, 4}, {"W3", 0x3333}, {"W4", 0x55554444u, 4}, {"W6", 0x77776666u, 4}});
        EXPECT_EQ(isqr32.read("W0"), integer_square_root(value)) << value;
        EXPECT_EQ(isqr32.read("W1"), value >> 16) << "W1 is kept";
        EXPECT_EQ(isqr32.read("W4", 4), 0x55554444u) << "W4:W5 saved";
        EXPECT_EQ(isqr32.read("W6", 4), 0x77776666u) << "W6:W7 saved";
        EXPECT_EQ(isqr32.read("W15"), stack_start);
    }
}

// W0 and W1 must come back as they went in: the pair reads 0x56781234, with W1 as the upper word.
TEST_F(IntegerRoutines, FixedPointStubsOnlyReturn) {
    struct Stub {
        const char* label;
        void (*write)();
    };
    for (const Stub& c : {Stub{"fix8__mult", write_fix8_multiply_routine},
                          Stub{"fix8__div", write_fix8_divide_routine}}) {
        Generated_program stub = calling(c.label, {c.write});
        stub.run({{"W0", 0x1234}, {"W1", 0x5678}});
        EXPECT_EQ(stub.read("W0", 4), 0x56781234u) << c.label;
    }
}

} // namespace
