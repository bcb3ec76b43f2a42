// __expl, __logl and __log10l on the simulator, bit for bit and code for code against their
// models over edge values, the neighbours of every bound and branch point, and seeded
// patterns; the models against long double on host points, region by region, within the
// errors their algorithms allow; the blocks they write and request; a compiled program that
// calls them.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Double_routine_texts.h"
#include "compiler/library/Library_generator.h"
#include "platform/Letter_case.h"
#include "support/Compile_and_run.h"
#include "support/Double_maths_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string_view>

namespace {

// Only two labels are asked for, yet the tests also call "__logl" on this runner. It arrives with
// "__log10l", whose block requests it, so dropping "__log10l" from the list would take both
// logarithms away. The device names the chip to simulate, and the tests pass two others to repeat
// a shorter grid there.
Fp_routine_runner& explog(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"__expl", "__log10l"}, device);
}

// The model takes the flags by reference, so one call yields both the expected pattern and the
// expected code.
const Fp_double_maths_model exp_model = [](std::uint64_t x, std::uint16_t& flags) {
    return model_expl(x, flags);
};
const Fp_double_maths_model log_model = [](std::uint64_t x, std::uint16_t& flags) {
    return model_logl(x, flags);
};
const Fp_double_maths_model log10_model = [](std::uint64_t x, std::uint16_t& flags) {
    return model_log10l(x, flags);
};

// The logarithm's branch point sqrt(1/2) in the lowest, middle and top binades, the binade
// ends around 1, and arguments close to 1, where the result is small.
std::vector<std::uint64_t> log_arguments(std::uint32_t seed, int count) {
    // The first four patterns share the fraction bits of sqrt(1/2) under exponent fields 0x3FE,
    // 0x3FF, 0x001 and 0x7FE. Once the exponent is split off they leave the same mantissa, so the
    // branch is met with a small, a very negative and a very large exponent. The last pattern is a
    // subnormal, 2 * 2^-1074.
    std::vector<std::uint64_t> values = double_maths_arguments(
        seed, count,
        {explog_constants::root_half, 0x3FF6A09E667F3BCDu, 0x0016A09E667F3BCDu, 0x7FE6A09E667F3BCDu,
         0x3FE0000000000000u, 0x3FF0000000000000u, 0x4000000000000000u, 0x0010000000000000u,
         0x7FEFFFFFFFFFFFFFu, 0x0000000000000002u});
    // The offset runs from -2^40 to 2^40 - 1 steps of the pattern. Doubles below 1 lie 2^-53 apart
    // and those above it 2^-52, so the arguments reach from 1 - 2^-13 to just under 1 + 2^-12.
    // Adding before subtracting keeps the unsigned sum from wrapping.
    std::mt19937_64 random(seed + 1);
    for (int i = 0; i < count / 4; ++i)
        values.push_back(0x3FF0000000000000u + (random() % 0x20000000000u) - 0x10000000000u);
    return values;
}

// The exponential's bounds, the points where N changes ((k + 1/2) ln 2), N = +-1 at +-0.5,
// and arguments spread over its range, the subnormal results among them.
std::vector<std::uint64_t> exp_arguments(std::uint32_t seed, int count) {
    // Half of the count goes to the general arguments and the rest to the draws below. The second
    // pattern is the magnitude of the underflow bound, 744.44, without its sign, and the last one
    // is ln 2.
    std::vector<std::uint64_t> values =
        double_maths_arguments(seed, count / 2,
                  {explog_constants::exp_overflow_bound, 0x40874385446D71C3u,
                   explog_constants::exp_smallness_bound, 0x3FE0000000000000u, 0x3FF0000000000000u,
                   0x3FE62E42FEFA39EFu});
    // With k rising by 37 from -1075 the last value used is 997, so 57 change points are sampled,
    // from about -744.79 to 691.41. At such a point x / ln 2 lies halfway between two integers,
    // and a neighbouring double can round to the other N.
    for (int k = -1075; k <= 1024; k += 37) {
        const double edge = (k + 0.5) * 0.6931471805599453;
        // Only the magnitude goes in. No two values of k here give the same one, since k and -k -
        // 1, which would, are never both in the sequence.
        add_with_neighbours(values, bits_of_double(std::fabs(edge)));
    }
    std::mt19937_64 random(seed + 2);
    // Both ends lie slightly past the bounds of -744.44 and 709.78, so a few draws overflow or
    // underflow while nearly all give an ordinary result.
    std::uniform_real_distribution<double> range(-745.0, 710.0);
    for (int i = 0; i < count / 2; ++i) values.push_back(bits_of_double(range(random)));
    // The subnormal results fill only 37 of the 1455 units of the wider range. With a count of
    // 1600 that range gives about 20 of its 800 draws there, and this one adds 200 more.
    std::uniform_real_distribution<double> low(-745.0, -708.0);
    for (int i = 0; i < count / 8; ++i) values.push_back(bits_of_double(low(random)));
    return values;
}

// The long grid runs on the default device and a short one, from another seed, on each of the
// other two. Passing the device to explog picks the runner, while the arguments and the model stay
// the same for both, so a difference between the cores shows up as a mismatch.
TEST(Double_explog_routines, expl_against_its_model) {
    check_double_maths_grid(explog(), "__expl", exp_arguments(0xE64, 1600), exp_model, 0xE64);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        check_double_maths_grid(explog(device), "__expl", exp_arguments(0xE65, 120), exp_model,
                                0xE65);
}

TEST(Double_explog_routines, logl_against_its_model) {
    check_double_maths_grid(explog(), "__logl", log_arguments(0x106, 1600), log_model, 0x106);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        check_double_maths_grid(explog(device), "__logl", log_arguments(0x107, 120), log_model,
                                0x107);
}

// The default device is enough for the step this routine adds: its text is a call of __logl
// followed by a jump to ___muldf3, and the __logl grids above already run both of those on the
// other devices.
TEST(Double_explog_routines, log10l_against_its_model) {
    check_double_maths_grid(explog(), "__log10l", log_arguments(0x1010, 600), log10_model, 0x1010);
}

// Arguments and results are bit patterns, not doubles, because comparing doubles would take -0 for
// +0 and would find a NaN unequal to itself. The rows expect 34 where a finite argument takes the
// result out of range and 33 for the logarithm of a negative number.
struct Special {
    std::uint64_t x;
    std::uint64_t result;
    std::uint16_t code; // 0: _FP_FLAGS untouched
};

// Runs each row on the default device and checks three things: the result bit for bit, the code,
// and the register contract. The EXPECT macros let the later rows run after a failure, so the call
// text in each message is what identifies the row.
void check_specials(const std::string& label, std::initializer_list<Special> rows) {
    for (const Special& row : rows) {
        const Fp_call_result r = explog().call(label, double_args(row.x));
        const std::string call = label + "(" + hex64(row.x) + ")";
        EXPECT_EQ(hex64(r.result64()), hex64(row.result)) << call;
        // A row with code 0 demands that the routine stored nothing at all. Comparing the word
        // with 0 would not tell a routine that leaves an earlier code in place from one that
        // clears it.
        if (row.code == 0)
            EXPECT_TRUE(r.fp_flags_untouched) << call << " stored " << r.fp_flags;
        else
            EXPECT_EQ(r.fp_flags, row.code) << call;
        expect_contract_held(r, call);
    }
}

// The rows stand in pairs on either side of a bound. 0x40862E42FEFA39EF stays finite and the next
// pattern gives infinity with 34; 0xC0874385446D71C3 gives the smallest subnormal and the next
// gives zero with 34. An infinite argument has an exact result, so minus infinity gives zero
// without a code, where the most negative finite double gives zero with one.
TEST(Double_explog_routines, expl_special_values) {
    check_specials("__expl", {
                                 {0x0000000000000000, 0x3FF0000000000000, 0}, // e^0 = 1
                                 {0x8000000000000000, 0x3FF0000000000000, 0},
                                 {0x3C8FFFFFFFFFFFFF, 0x3FF0000000000000, 0}, // below 2^-54
                                 {0xBC8FFFFFFFFFFFFF, 0x3FF0000000000000, 0},
                                 {0x0000000000000001, 0x3FF0000000000000, 0},
                                 {0x7FF0000000000000, 0x7FF0000000000000, 0},
                                 {0xFFF0000000000000, 0x0000000000000000, 0},
                                 {0x40862E42FEFA39F0, 0x7FF0000000000000, 34}, // past the bound
                                 {0x7FEFFFFFFFFFFFFF, 0x7FF0000000000000, 34},
                                 {0xC0874385446D71C3, 0x0000000000000001, 0}, // ln 2^-1074
                                 {0xC0874385446D71C4, 0x0000000000000000, 34},
                                 {0xFFEFFFFFFFFFFFFF, 0x0000000000000000, 34},
                                 {0x7FF0000000000001, 0x7FF0000000000001, 0}, // NaNs as they are
                                 {0xFFF8000000000001, 0xFFF8000000000001, 0},
                                 {0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF, 0},
                             });
    // The largest argument below the bound stays finite, without a code.
    const Fp_call_result r = explog().call("__expl", double_args(0x40862E42FEFA39EF));
    // Positive doubles sort in the same order as their patterns, so the two comparisons place the
    // result in the top sixteenth of the highest binade. An infinity, a NaN or a set sign bit
    // would make the pattern too large for the first one.
    EXPECT_LT(r.result64(), 0x7FF0000000000000u) << hex64(r.result64());
    EXPECT_GT(r.result64(), 0x7FEF000000000000u) << hex64(r.result64());
    EXPECT_TRUE(r.fp_flags_untouched);
}

// A zero of either sign gives minus infinity and stores no code. Any other argument with the sign
// bit set, from the smallest subnormal to minus infinity, gives the all-ones NaN and 33, but a NaN
// is returned unchanged even when its sign is set, so the NaN test has to win over the sign test.
TEST(Double_explog_routines, logl_special_values) {
    check_specials("__logl", {
                                 {0x3FF0000000000000, 0x0000000000000000, 0}, // ln 1 = +0
                                 {0x4000000000000000, 0x3FE62E42FEFA39EF, 0}, // ln 2
                                 {0x3FE0000000000000, 0xBFE62E42FEFA39EF, 0},
                                 {0x0000000000000000, 0xFFF0000000000000, 0},
                                 {0x8000000000000000, 0xFFF0000000000000, 0},
                                 {0x7FF0000000000000, 0x7FF0000000000000, 0},
                                 {0xBFF0000000000000, 0x7FFFFFFFFFFFFFFF, 33}, // -1
                                 {0xFFF0000000000000, 0x7FFFFFFFFFFFFFFF, 33},
                                 {0x8000000000000001, 0x7FFFFFFFFFFFFFFF, 33},
                                 {0x7FF0000000000001, 0x7FF0000000000001, 0}, // NaNs as they are
                                 {0xFFF8000000000001, 0xFFF8000000000001, 0},
                             });
    // The smallest subnormal and the largest double near the exponential's bounds.
    for (const auto& [x, near] : {std::pair{std::uint64_t{1}, -744.4400719213812},
                                  std::pair{std::uint64_t{0x7FEFFFFFFFFFFFFF}, 709.782712893384}}) {
        // Doubles near 700 lie 2^-43 apart, about 1.1e-13, so the tolerance of 1e-12 allows almost
        // nine steps. The bit-exact comparison is left to the grid.
        const Fp_call_result r = explog().call("__logl", double_args(x));
        EXPECT_NEAR(double_of(r.result64()), near, 1e-12) << hex64(x);
        EXPECT_TRUE(r.fp_flags_untouched);
    }
}

// The signalling NaN shows the path through both routines. __logl hands it back as it is, and the
// multiplication that follows sets bit 51, turning 0x7FF0000000000001 into 0x7FF8000000000001. The
// 33 stored for -2 comes from __logl and survives the multiplication.
TEST(Double_explog_routines, log10l_special_values) {
    check_specials("__log10l", {
                                   {0x3FF0000000000000, 0x0000000000000000, 0},
                                   {0x0000000000000000, 0xFFF0000000000000, 0},
                                   {0x8000000000000000, 0xFFF0000000000000, 0},
                                   {0x7FF0000000000000, 0x7FF0000000000000, 0},
                                   {0xC000000000000000, 0x7FFFFFFFFFFFFFFF, 33}, // -2
                                   {0x7FF0000000000001, 0x7FF8000000000001, 0},  // made quiet
                                   {0xFFF8000000000001, 0xFFF8000000000001, 0},
                               });
}

// The models against long double, region by region: the largest error in ulps of the exact
// value, over points where both are finite and nonzero.
struct Region {
    const char* name;
    // For negative arguments the pattern grows with the magnitude, so low is the end nearer zero:
    // the region from -1 to -2^-54 has 0xBC90000000000000 as low and 0xBFF0000000000000 as high.
    std::uint64_t low, high; // argument patterns, both of one sign, low below high
    int count;
};

// The zeros double as the starting point of the search. They also come back when no point showed
// an error, and then x names no argument.
struct Worst {
    long double ulps = 0;
    std::uint64_t x = 0;
};

using Model = std::uint64_t (*)(std::uint64_t, std::uint16_t&);

// Draws patterns evenly between the two ends, both included, which spreads the points over the
// exponents instead of crowding them at the large values. The reference is the host's long double
// function, so the measure is meaningful only where long double carries more bits than double.
Worst worst_error(Model model, long double (*exact)(long double), const Region& region,
                  std::uint32_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::uint64_t> pattern(region.low, region.high);
    Worst worst;
    for (int i = 0; i < region.count; ++i) {
        const std::uint64_t x = pattern(random);
        std::uint16_t flags = 0;
        const std::uint64_t result = model(x, flags);
        const double got = double_of(result);
        const long double value = exact(static_cast<long double>(double_of(x)));
        // An error in ulps has no meaning for an infinity or a zero, such as the logarithm of
        // exactly 1. Those results are checked by pattern in the special-value tests.
        if (!std::isfinite(got) || got == 0 || !std::isfinite(value) || value == 0) continue;
        const long double ulps = double_ulps_from(result, value);
        if (ulps > worst.ulps) worst = {ulps, x};
    }
    return worst;
}

// Each region gets its own fixed seed, the first one 0xD0C because the seed is raised before use.
// With the same standard library a failure therefore repeats at the same argument, which the
// message prints.
void expect_within(Model model, long double (*exact)(long double), const char* function,
                   long double bound, std::initializer_list<Region> regions) {
    std::uint32_t seed = 0xD0B;
    for (const Region& region : regions) {
        const Worst worst = worst_error(model, exact, region, ++seed);
        EXPECT_LE(worst.ulps, bound)
            << function << " over " << region.name << ": " << static_cast<double>(worst.ulps)
            << " ulps at " << hex64(worst.x);
    }
}

// std::log is a set of overloads, so it cannot simply be handed over as one function. This wrapper
// and the two below select the long double version and have the plain signature that worst_error
// takes.
long double exact_log(long double x) {
    return std::log(x);
}
long double exact_log10(long double x) {
    return std::log10(x);
}
long double exact_exp(long double x) {
    return std::exp(x);
}

// The fourth region lies inside the third, where only about one draw in 400 would land so close to
// 1. Results there are tiny, and so are their ulps, which makes a small absolute error count for
// much. The array behind the list lives as long as this object, so both logarithm tests can use
// it.
const std::initializer_list<Region> log_regions = {
    {"subnormals", 0x0000000000000001, 0x000FFFFFFFFFFFFF, 60000},
    {"(0, 0.5)", 0x0010000000000000, 0x3FDFFFFFFFFFFFFF, 60000},
    {"[0.5, 2)", 0x3FE0000000000000, 0x3FFFFFFFFFFFFFFF, 60000},
    {"within 2^-10 of 1", 0x3FEFF00000000000, 0x3FF0040000000000, 60000},
    {"[2, the largest]", 0x4000000000000000, 0x7FEFFFFFFFFFFFFF, 60000},
};

TEST(Double_explog_models, logl_within_3_ulps) {
    expect_within(model_logl, exact_log, "log", 3, log_regions);
}

// One ulp more than the natural logarithm is allowed, because the multiplication by log10(e) adds
// the rounding of the constant and of the product.
TEST(Double_explog_models, log10l_within_4_ulps) {
    expect_within(model_log10l, exact_log10, "log10", 4, log_regions);
}

TEST(Double_explog_models, expl_within_3_ulps) {
    // The regions meet at -708.40, close to ln 2^-1022, below which e^x is subnormal. The last one
    // ends on the overflow bound itself, so no draw gives infinity.
    expect_within(model_expl, exact_exp, "exp", 3,
                  {
                      {"[-744.44, -708.40]: subnormal results", 0xC086232BDD7ABCD2,
                       0xC0874385446D71C3, 60000},
                      {"[-708.40, -1]", 0xBFF0000000000000, 0xC086232BDD7ABCD2, 60000},
                      {"[-1, -2^-54]", 0xBC90000000000000, 0xBFF0000000000000, 60000},
                      {"[2^-54, 1]", 0x3C90000000000000, 0x3FF0000000000000, 60000},
                      {"[1, 709.78]", 0x3FF0000000000000, 0x40862E42FEFA39EF, 60000},
                  });
}

// The constants as the texts and models hold them, each the double nearest its decimal value,
// and what they stand for.
TEST(Double_explog_models, constants_are_the_doubles_of_their_values) {
    using namespace explog_constants;
    // The compiler turns the decimal value into the nearest double, and its bits must equal the
    // pattern that the routines use. A mistyped digit in either column fails under the name in
    // role.
    struct Constant {
        const char* role;
        std::uint64_t pattern;
        double value;
    };
    const Constant constants[] = {
        {"overflow bound", exp_overflow_bound, 709.782712893384},
        {"underflow bound", exp_underflow_bound, -744.4400719213812},
        {"2^-54", exp_smallness_bound, 5.551115123125783e-17},
        {"1 / ln 2", inverse_ln2, 1.4426950408889634},
        {"one half", half, 0.5},
        {"C1", ln2_high, 0.693359375},
        {"C2", ln2_low, -2.1219444005469057e-4},
        {"p2", exp_p2, 1.6520330026827912e-5},
        {"p1", exp_p1, 6.943600015117929e-3},
        {"p0", exp_p0, 0.25},
        {"q2", exp_q2, 4.958628849054413e-4},
        {"q1", exp_q1, 5.555386669690012e-2},
        {"q0", exp_q0, 0.5},
        {"sqrt(1/2)", root_half, 0.7071067811865476},
        {"b2", log_b2, -35.66797773903465},
        {"b1", log_b1, 312.03222091924533},
        {"b0", log_b0, -769.4993210849487},
        {"a2", log_a2, -0.7895611288749126},
        {"a1", log_a1, 16.383943563021536},
        {"a0", log_a0, -64.12494342374558},
        {"log10(e)", log10_e, 0.4342944819032518},
    };
    for (const Constant& c : constants)
        EXPECT_EQ(hex64(bits_of_double(c.value)), hex64(c.pattern)) << c.role;
    const long double c1 = double_of(ln2_high), c2 = double_of(ln2_low);
    // A single double can miss ln 2 by up to 2^-54, about 5.6e-17. The pair comes within 1e-19,
    // which can be seen only because the sum is taken in long double.
    EXPECT_LT(std::fabs(c1 + c2 - std::log(2.0L)), 1e-19L); // C2 carries ln 2 on
    // The mask covers the low 44 of the 52 fraction bits, which leaves eight and the hidden one:
    // 0.693359375 is 355 / 512. A product N * C1 with N up to 1075 in magnitude needs at most 11 +
    // 9 = 20 bits and is therefore exact in a double.
    EXPECT_EQ(ln2_high & 0x00000FFFFFFFFFFFu, 0u);          // C1: nine significant bits
    EXPECT_EQ(double_of(inverse_ln2), static_cast<double>(1 / std::log(2.0L)));
    EXPECT_EQ(double_of(log10_e), static_cast<double>(1 / std::log(10.0L)));
    EXPECT_EQ(double_of(root_half), static_cast<double>(std::sqrt(0.5L)));
    // e^x stays finite at the overflow bound and not at the next double; the underflow bound
    // lies within a unit of ln 2^-1074.
    EXPECT_LT(std::exp(static_cast<long double>(double_of(exp_overflow_bound))),
              static_cast<long double>(0x1.fffffffffffffp1023));
    // Adding 1 to the pattern gives the next double up. It lies 2^-43 higher, which scales e^x by
    // about 1 + 1.1e-13, far more than one unit in the last place.
    EXPECT_GT(std::exp(static_cast<long double>(double_of(exp_overflow_bound + 1))),
              static_cast<long double>(0x1.fffffffffffffp1023));
    // The bound is negative, so the sum is its distance from ln 2^-1074. Doubles near 744 are
    // about 1.14e-13 apart, so the limit is less than one step.
    EXPECT_LT(std::fabs(double_of(exp_underflow_bound) + 1074 * std::log(2.0L)), 1e-13L);
}

class Double_explog_blocks : public Library_fixture {};

// The text as the emitters write it: the entry's directive and label, then every instruction
// with four blanks in front and in lower case; written twice when called twice.
TEST_F(Double_explog_blocks, each_writer_appends_its_whole_text_in_lower_case) {
    const struct {
        void (*write)();
        const char* entry;
    } writers[] = {{emit_fplib_expl, "__expl"},
                   {emit_fplib_logl, "__logl"},
                   {write_log10l_routine, "__log10l"}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.entry);
        // The writers append to a list they share. Without the clearing, the second writer's text
        // would follow the first one's and once[0] would be the wrong directive.
        library_lines.clear();
        writer.write();
        const Lines once = library();
        ASSERT_GE(once.size(), 3u);
        EXPECT_EQ(once[0], std::string(".global ") + writer.entry);
        EXPECT_EQ(once[1], std::string(writer.entry) + ":");
        for (std::size_t i = 2; i < once.size(); ++i) {
            const std::string& line = once[i];
            // Inner labels start in the first column with the entry's name and an underscore,
            // which keeps them apart from the labels of other routines. Every other line has to be
            // an indented instruction.
            const bool label =
                line.back() == ':' && line.rfind(std::string(writer.entry) + "_", 0) == 0;
            EXPECT_TRUE(label || line.rfind("    ", 0) == 0) << line;
            EXPECT_EQ(line, to_lower_ascii(line));
        }
        // The list is not cleared here, so it must now hold the same text twice. A writer that
        // remembered having run and wrote nothing the second time would fail.
        writer.write();
        const Lines twice = library();
        ASSERT_EQ(twice.size(), 2 * once.size());
        EXPECT_TRUE(std::equal(once.begin(), once.end(), twice.begin() + once.size()));
    }
}

// What each text calls or jumps to outside itself, and what its block requests whenever it is
// required (the generator's own rows for the common logarithm).
TEST(Double_explog_texts, the_labels_reached_and_requested) {
    using Set = std::set<std::string_view>;
    // Sets make the comparison independent of order and repetition, while a label gained or lost
    // still fails.
    auto set_of = [](std::span<const std::string_view> labels) {
        return Set(labels.begin(), labels.end());
    };
    // What is reached and what is requested need not match by name, since a request names a block
    // and one block can hold several labels. This text jumps to __dunpack2_RestoreExit but
    // requests __dunpack2, and it calls ___ltdf2, which is missing from its requests and still
    // appears in the blocks written for __expl.
    EXPECT_EQ(
        set_of(expl_text.reaches),
        (Set{"__dtype", "___gtdf2", "___ltdf2", "___muldf3", "___adddf3", "___fixdfsi",
             "___floatsidf", "___subdf3", "___divdf3", "__ldexpl", "__dunpack2_RestoreExit"}));
    EXPECT_EQ(set_of(logl_text.reaches), (Set{"__dtype", "__frexpl", "___subdf3", "___gtdf2",
                                              "___muldf3", "___adddf3", "___divdf3", "___floatsidf",
                                              "__dunpack2_RestoreExit", "__dunpack2_dreturnNaN"}));
    EXPECT_EQ(set_of(log10l_text.reaches), (Set{"__logl", "___muldf3"}));
    EXPECT_EQ(set_of(expl_text.requests),
              (Set{"__dtype", "__dunpack2", "___muldf3", "___adddf3", "___subdf3", "___divdf3",
                   "__ldexpl", "___eqdf2", "___gtdf2", "___fixdfsi", "___floatsidf"}));
    EXPECT_EQ(set_of(logl_text.requests),
              (Set{"__dtype", "__dunpack2", "___muldf3", "___adddf3", "___subdf3", "___divdf3",
                   "__frexpl", "___gtdf2", "___floatsidf"}));
    EXPECT_EQ(set_of(log10l_text.requests), (Set{"__logl", "___muldf3"}));
}

// Each block's text in full, so that what it reaches stands in the file.
TEST_F(Double_explog_blocks, the_common_logarithm_writes_the_natural_one_and_the_product) {
    const Lines lines = blocks_for({"__log10l"});
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    const int log10 = index_of(lines, "__log10l:");
    ASSERT_GE(log10, 1);
    EXPECT_EQ(lines.at(log10 - 1), ".global __log10l");
    // The four words make up log10(e), 0x3FDBCB7B1526E50E, with the highest in W7, as the second
    // operand beside the logarithm left in W0 to W3. The closing branch is a jump, not a call, so
    // ___muldf3 returns straight to the caller of __log10l.
    EXPECT_EQ(Lines(lines.begin() + log10 + 1, lines.begin() + log10 + 7),
              (Lines{"    rcall __logl", "    mov.w #0x3fdb,w7", "    mov.w #0xcb7b,w6",
                     "    mov.w #0x1526,w5", "    mov.w #0xe50e,w4", "    bra ___muldf3"}));
    // index_of gives -1 for a line that is missing, so being greater than log10 proves both that
    // the label is there and that it comes later.
    for (const char* label : {"__logl:", "__frexpl:", "___gtdf2:", "__dcompare:", "___muldf3:",
                              "___divdf3:", "___subdf3:", "___adddf3:", "___floatsidf:", "__dtype:",
                              "__dunpack2:", "__dunpack:", "__dpack:"})
        EXPECT_GT(index_of(lines, label), log10) << label;
    EXPECT_EQ(index_of(lines, "__expl:"), -1);
    EXPECT_EQ(index_of(lines, "__ldexpl:"), -1);
}

TEST_F(Double_explog_blocks, the_exponential_writes_the_scaling_and_the_conversions) {
    const Lines lines = blocks_for({"__expl"});
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    const int exp = index_of(lines, "__expl:");
    // Without this check a missing entry would be -1, and the comparisons below would pass for any
    // label found.
    ASSERT_GE(exp, 0);
    for (const char* label : {"__ldexpl:", "___fixdfsi:", "___floatsidf:", "___ltdf2:", "___gtdf2:",
                              "___divdf3:", "___subdf3:", "__dunpack2:"})
        EXPECT_GT(index_of(lines, label), exp) << label;
    EXPECT_EQ(index_of(lines, "__logl:"), -1);
    EXPECT_EQ(index_of(lines, "__frexpl:"), -1);
}

// Under #DISABLE each block still makes its requests: the program's own routine calls them.
TEST_F(Double_explog_blocks, a_suppressed_block_still_makes_its_requests) {
    suppress("__logl");
    Lines lines = blocks_for({"__log10l"});
    // __log10l itself requests only __logl and ___muldf3. The labels checked next therefore have
    // to come from the requests of the suppressed __logl block.
    EXPECT_GE(index_of(lines, "__log10l:"), 0);
    EXPECT_EQ(index_of(lines, "__logl:"), -1);
    for (const char* label : {"__frexpl:", "___divdf3:", "___floatsidf:", "___gtdf2:", "__dtype:"})
        EXPECT_GE(index_of(lines, label), 0) << label;
    // The second half needs a fixture in which __logl is not suppressed, because it expects that
    // block to be written on behalf of the suppressed __log10l. Suppressions are set before
    // blocks_for, which does the writing.
    TearDown();
    SetUp();
    suppress("__expl");
    suppress("__log10l");
    lines = blocks_for({"__expl", "__log10l"});
    EXPECT_EQ(index_of(lines, "__expl:"), -1);
    EXPECT_EQ(index_of(lines, "__log10l:"), -1);
    for (const char* label : {"__ldexpl:", "___fixdfsi:", "__logl:", "___muldf3:"})
        EXPECT_GE(index_of(lines, label), 0) << label;
}

// Enabled by their switches, which declare _FP_FLAGS, the three entries run from an ASM
// block, with the optimiser and without.
TEST(Double_explog_program, enabled_entries_run_from_an_asm_block_at_both_optimiser_levels) {
    struct Call {
        const char* label;
        std::uint64_t x;
    };
    // The logarithm of -2 stores 33, which the later calls leave.
    const Call calls[] = {{"__expl", 0x3FF0000000000000},   {"__logl", 0xC000000000000000},
                          {"__expl", 0xC086232BDD7ABCD2},   {"__logl", 0x4024000000000000},
                          {"__log10l", 0x4059000000000000}, {"__log10l", 0x3FB999999999999A}};
    const std::size_t count = std::size(calls);
    for (const int level : {0, 2}) {
        std::vector<std::string> lines = {"    Declare Optimiser_Level = " + std::to_string(level),
                                          "    #ENABLE DOUBLE_EXP, DOUBLE_LOG, DOUBLE_LOG10",
                                          "    Dim Results[" + std::to_string(4 * count) +
                                              "] As Word",
                                          "    Dim Flags As Word",
                                          "    Dim Kept As Word",
                                          "    Asm",
                                          "        mov #0x1234, w8"};
        // The lowest word goes into W0 and the highest into W3, and the result comes back in the
        // same order. Array offsets are in bytes, so call 1 loads its top word 0xC000 with "mov
        // #49152, w3" and stores word 2 of its result at Results+12.
        for (std::size_t i = 0; i < count; ++i) {
            for (int word = 0; word < 4; ++word)
                lines.push_back("        mov #" +
                                std::to_string(calls[i].x >> (16 * word) & 0xFFFF) + ", w" +
                                std::to_string(word));
            lines.push_back(std::string("        call ") + calls[i].label);
            for (int word = 0; word < 4; ++word)
                lines.push_back("        mov w" + std::to_string(word) + ", Results+" +
                                std::to_string(8 * i + 2 * word));
        }
        // _FP_FLAGS is read once, after the last call, when W0 no longer holds a result that
        // matters. W8 was loaded before the first call, and storing it now shows whether all six
        // calls preserved it.
        lines.insert(lines.end(), {"        mov _FP_FLAGS, w0", "        mov w0, Flags",
                                   "        mov w8, Kept", "    EndAsm", "    Stop"});
        const Compiled_run r = compile_and_run(lines, "24FJ64GA002");
        ASSERT_TRUE(r.built) << "level " << level << ::testing::PrintToString(r.errors);
        // The Stop statement leaves the program in a jump to itself. The variables are read only
        // after the run has ended that way.
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = r.state();
        const std::uint32_t results = m.symbol("Results").value_or(0) & 0xFFFF;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t flags = 0;
            const std::string label = calls[i].label;
            const std::uint64_t expected = label == "__expl"   ? model_expl(calls[i].x, flags)
                                           : label == "__logl" ? model_logl(calls[i].x, flags)
                                                               : model_log10l(calls[i].x, flags);
            // Reading from the highest word down lets each step shift the earlier words up by 16
            // and put the next one in below them.
            std::uint64_t got = 0;
            for (int word = 3; word >= 0; --word)
                got =
                    got << 16 | m.peek_word(static_cast<std::uint16_t>(results + 8 * i + 2 * word));
            EXPECT_EQ(hex64(got), hex64(expected))
                << label << "(" << hex64(calls[i].x) << ") level " << level;
        }
        EXPECT_EQ(m.ram_word("Flags"), 33) << "level " << level;
        EXPECT_EQ(m.ram_word("Kept"), 0x1234) << "level " << level;
    }
}

} // namespace
