// __sqrtf, __logf, __log10f and __expf on the simulator, bit for bit and code for code against
// their models over edge values, the neighbours of every bound and branch point, and seeded
// patterns; the models against long double on host points, region by region, within the
// errors their algorithms allow.

#include "Library_fixture.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "support/Compile_and_run.h"
#include "support/Float_maths_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Checks four float maths routines from several sides. Grid and special-value tests run them on
// the simulator and compare the result bits and the _FP_FLAGS code with a host model or a fixed
// row. The model tests stay on the host and hold the same models to the host's own functions, so a
// routine that matches its model shares its accuracy at those points. The block tests read the
// generated assembler for the routines it contains, and the last test builds a whole program and
// reads its variables from RAM. Fixed seeds make a failing argument repeatable.
Fp_routine_runner& explog(const std::string& device = "24FJ64GA002") {
    // __logf is not named here, yet the tests call it through this runner: __log10f calls it, so
    // requesting that one brings it in.
    return Fp_routine_runner::for_labels({"__sqrtf", "__log10f", "__expf"}, device);
}

// What the grids compare: the bits and the code of a model taking fp_flags at 0.
const Fp_maths_model sqrt_model = [](std::uint32_t x, std::uint16_t& flags) {
    return model_sqrtf(x, flags);
};

TEST(Float_explog_routines, sqrtf_against_its_model) {
    check_maths_grid(
        explog(), "__sqrtf",
        float_maths_arguments(0x5A7, 2400, {0x3F800000, 0x40000000, 0x40800000, 0x00800000, 0x7F7FFFFF}),
        sqrt_model, 0x5A7);
    // The other devices get a shorter list from a different seed, so their seeded patterns are not
    // a repeat of the first ones.
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        check_maths_grid(explog(device), "__sqrtf", float_maths_arguments(0x5A8, 300, {0x3F800000}), sqrt_model,
                         0x5A8);
}

const Fp_maths_model log_model = [](std::uint32_t x, std::uint16_t& flags) {
    return model_logf(x, flags);
};
const Fp_maths_model log10_model = [](std::uint32_t x, std::uint16_t& flags) {
    return model_log10f(x, flags);
};
const Fp_maths_model exp_model = [](std::uint32_t x, std::uint16_t& flags) {
    return model_expf(x, flags);
};

// The logarithm's branch points: sqrt(1/2) and its multiples by powers of two, the binade
// ends around 1.
std::vector<std::uint32_t> log_arguments(std::uint32_t seed, int count) {
    // The first four patterns share the significand field 0x3504F3 under the exponent fields 126,
    // 127, 1 and 254, so the branch at sqrt(1/2) is met near 1 and at both ends of the normal
    // range.
    std::vector<std::uint32_t> values =
        float_maths_arguments(seed, count,
                  {0x3F3504F3, 0x3FB504F3, 0x00B504F3, 0x7F3504F3, 0x3F000000, 0x3F800000,
                   0x40000000, 0x00800000, 0x7F7FFFFF, 0x00000002});
    std::mt19937 random(seed + 1);
    // The offset runs from -0x10000 to 0xFFFF, giving patterns 0x3F7F0000 to 0x3F80FFFF. A step is
    // 2^-24 below 1 and 2^-23 above it, so the values reach from 1 - 2^-8 to just under 1 + 2^-7.
    for (int i = 0; i < count / 4; ++i) // close to 1, where the result is small
        values.push_back(0x3F800000u + (random() % 0x20000u) - 0x10000u);
    return values;
}

// The exponential's bounds, the points where N changes ((k + 1/2) ln 2), and arguments spread
// over its range.
std::vector<std::uint32_t> exp_arguments(std::uint32_t seed, int count) {
    std::vector<std::uint32_t> values =
        float_maths_arguments(seed, count / 2, {0x42B17217, 0xC2CE8ECC, 0x33800000, 0x33000000, 0x3F317218});
    // Steps of 7 visit forty values of k, from -150 to 123.
    for (int k = -150; k <= 128; k += 7) {
        const float edge = (static_cast<float>(k) + 0.5f) * 0.6931472f;
        // Only the magnitude is handed over: k = -150 gives -149.5 * 0.6931472, about -103.63, and
        // 103.63 is what goes in.
        add_with_neighbours(values, bits_of_float(std::fabs(edge)));
    }
    std::mt19937 random(seed + 2);
    // The range passes both bounds, about -103.28 and 88.72, so some of the arguments underflow or
    // overflow.
    std::uniform_real_distribution<float> range(-105.0f, 90.0f);
    for (int i = 0; i < count / 2; ++i) values.push_back(bits_of_float(range(random)));
    // The mask keeps the sign and significand, and the exponent field becomes 100 to 129:
    // magnitudes from 2^-27 to just under 8.
    for (int i = 0; i < count / 8; ++i) // small arguments
        values.push_back((random() & 0x807FFFFFu) | (100u + random() % 30) << 23);
    return values;
}

TEST(Float_explog_routines, logf_against_its_model) {
    check_maths_grid(explog(), "__logf", log_arguments(0x106, 2400), log_model, 0x106);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        check_maths_grid(explog(device), "__logf", log_arguments(0x107, 300), log_model, 0x107);
}

TEST(Float_explog_routines, log10f_against_its_model) {
    check_maths_grid(explog(), "__log10f", log_arguments(0x1010, 1200), log10_model, 0x1010);
    check_maths_grid(explog("33FJ128GP802"), "__log10f", log_arguments(0x1011, 200), log10_model,
                     0x1011);
}

TEST(Float_explog_routines, expf_against_its_model) {
    check_maths_grid(explog(), "__expf", exp_arguments(0xE4, 2400), exp_model, 0xE4);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        check_maths_grid(explog(device), "__expf", exp_arguments(0xE5, 300), exp_model, 0xE5);
}

// The root's steps round once, as the host's correctly rounded root does: every significand
// with both exponent parities.
TEST(Float_explog_routines, sqrtf_model_is_the_correctly_rounded_root) {
    int failures = 0;
    // These 2^24 patterns are the floats from 1 up to, but not including, 4. Multiplying an
    // argument by 4 only doubles its root, so the two binades stand for the other normal ones.
    for (std::uint32_t x = 0x3F800000; x < 0x40800000; ++x) {
        std::uint16_t flags = 0;
        const std::uint32_t root = model_sqrtf(x, flags);
        // The count rises only on a mismatch. Ten are printed, and the rest still show in the
        // total checked after the loop.
        if (root != bits_of_float(std::sqrt(float_of(x))) && failures++ < 10)
            ADD_FAILURE() << "sqrt(" << hex32(x) << ") gave " << hex32(root);
    }
    EXPECT_EQ(failures, 0);
}

struct Special {
    std::uint32_t x;
    std::uint32_t result;
    std::uint16_t code; // 0: _FP_FLAGS untouched
};

// Runs each row on the default device and checks the result bits, the flags code and the register
// contract.
void check_specials(const std::string& label, std::initializer_list<Special> rows) {
    for (const Special& row : rows) {
        const Fp_call_result r = explog().call(label, float_args(row.x));
        EXPECT_EQ(r.result(), row.result) << label << "(" << hex32(row.x) << ")";
        // A row with code 0 asks for the runner's untouched mark and does not look at the value in
        // fp_flags.
        if (row.code == 0)
            EXPECT_TRUE(r.fp_flags_untouched) << label << "(" << hex32(row.x) << ")";
        else
            EXPECT_EQ(r.fp_flags, row.code) << label << "(" << hex32(row.x) << ")";
        expect_contract_held(r, label + "(" + hex32(row.x) + ")");
    }
}

TEST(Float_explog_routines, sqrtf_special_values) {
    // The smallest subnormal shows the scaling: the root of 2^-149 is 2^-74.5, or 1.41421 * 2^-75,
    // which has exponent field 52 and so the pattern 0x1A3504F3. Minus zero is returned as it is,
    // while the smallest negative subnormal already counts as negative and gives code 33. A NaN
    // with its sign bit set must not be taken for a negative number: it comes back without a code.
    check_specials("__sqrtf", {
                                  {0x40800000, 0x40000000, 0}, // 4
                                  {0x40000000, 0x3FB504F3, 0}, // 2
                                  {0x00000001, 0x1A3504F3, 0}, // 2^-149
                                  {0x00000000, 0x00000000, 0},
                                  {0x80000000, 0x80000000, 0}, // -0
                                  {0x7F800000, 0x7F800000, 0},
                                  {0xBF800000, 0x7FFFFFFF, 33}, // -1
                                  {0xFF800000, 0x7FFFFFFF, 33},
                                  {0x80000001, 0x7FFFFFFF, 33},
                                  {0x7F800001, 0x7FC00001, 0}, // signalling, made quiet
                                  {0xFFC00000, 0xFFC00000, 0},
                              });
}

TEST(Float_explog_routines, logf_special_values) {
    // Zero of either sign gives minus infinity without a code; only arguments below zero give 33.
    // NaNs are passed through bit for bit, unlike in the root, which makes a signalling one quiet.
    check_specials("__logf", {
                                 {0x3F800000, 0x00000000, 0}, // ln 1 = +0
                                 {0x00000000, 0xFF800000, 0},
                                 {0x80000000, 0xFF800000, 0},
                                 {0x7F800000, 0x7F800000, 0},
                                 {0xC0000000, 0x7FFFFFFF, 33}, // -2
                                 {0xFF800000, 0x7FFFFFFF, 33},
                                 {0x80000001, 0x7FFFFFFF, 33},
                                 {0x7F800001, 0x7F800001, 0}, // a NaN comes back unchanged
                                 {0xFFC00001, 0xFFC00001, 0},
                             });
}

TEST(Float_explog_routines, log10f_special_values) {
    // The routine multiplies the result of __logf by log10(e), so these rows also test what the
    // product does to special values. __logf returns 0x7F800001 unchanged, and it is the
    // multiplication that turns it into 0x7FC00001. The 0x7FFFFFFF for a negative argument has to
    // come through the product unaltered.
    check_specials("__log10f", {
                                   {0x3F800000, 0x00000000, 0},
                                   {0x41200000, 0x3F800000, 0}, // log10 10 = 1
                                   {0x00000000, 0xFF800000, 0},
                                   {0x80000000, 0xFF800000, 0},
                                   {0x7F800000, 0x7F800000, 0},
                                   {0xC0000000, 0x7FFFFFFF, 33},
                                   {0x7F800001, 0x7FC00001, 0}, // the NaN, made quiet
                                   {0xFFC00001, 0xFFC00001, 0},
                               });
}

TEST(Float_explog_routines, expf_special_values) {
    // 0x42B17218 is the next float above the overflow bound and already gives infinity with code
    // 34. Underflow to zero uses the same code. Infinite arguments give infinity or zero as exact
    // results, so they leave no code.
    check_specials("__expf", {
                                 {0x00000000, 0x3F800000, 0}, // e^0 = 1
                                 {0x80000000, 0x3F800000, 0},
                                 {0x33000000, 0x3F800000, 0}, // 2^-25: the smallness test
                                 {0x7F800000, 0x7F800000, 0},
                                 {0xFF800000, 0x00000000, 0},
                                 {0x42B17218, 0x7F800000, 34},
                                 {0xC2D00000, 0x00000000, 34}, // e^-104
                                 {0x7F7FFFFF, 0x7F800000, 34},
                                 {0xFF7FFFFF, 0x00000000, 34},
                                 {0x7F800001, 0x7F800001, 0},
                                 {0xFFC00001, 0xFFC00001, 0},
                             });
    // The largest argument below the bound stays finite, without a code.
    const Fp_call_result r = explog().call("__expf", float_args(0x42B17217));
    // One unsigned comparison rules out infinity, NaNs and every pattern with the sign bit set.
    EXPECT_LT(r.result(), 0x7F800000u) << hex32(r.result());
    EXPECT_TRUE(r.fp_flags_untouched);
}

// The models against long double, region by region: the largest error in ulps of the exact
// value, over points where both are finite and nonzero.
struct Region {
    const char* name;
    // Patterns grow with magnitude, so in a negative region low is the end nearer zero: [-87.34,
    // -1] has 0xBF800000 as low and 0xC2AEAC50 as high.
    std::uint32_t low, high; // argument patterns, both of one sign, low below high
    int count;
};

// Starts at 0 ulps, which is also what comes back if every point of a region was skipped.
struct Worst {
    long double ulps = 0;
    std::uint32_t x = 0;
};

// Samples one region and returns its largest error with the argument that caused it, so that a
// failure can be reproduced from the message.
Worst worst_error(std::uint32_t (*model)(std::uint32_t, std::uint16_t&),
                  long double (*exact)(long double), const Region& region, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Drawing patterns rather than values gives every full binade the same share of the points;
    // drawing values would put nearly all of them in the topmost binades.
    std::uniform_int_distribution<std::uint32_t> pattern(region.low, region.high);
    Worst worst;
    for (int i = 0; i < region.count; ++i) {
        const std::uint32_t x = pattern(random);
        std::uint16_t flags = 0;
        const std::uint32_t result = model(x, flags);
        const long double value = exact(static_cast<long double>(float_of(x)));
        // An error in ulps has no meaning against an infinity, a NaN or zero, such as the
        // logarithm of 1, so these points are passed over. The special-value rows cover such
        // results on the simulator.
        if (!std::isfinite(float_of(result)) || float_of(result) == 0 || !std::isfinite(value) ||
            value == 0)
            continue;
        const long double ulps = ulps_from(result, value);
        if (ulps > worst.ulps) worst = {ulps, x};
    }
    return worst;
}

void expect_within(std::uint32_t (*model)(std::uint32_t, std::uint16_t&),
                   long double (*exact)(long double), const char* function, long double bound,
                   std::initializer_list<Region> regions) {
    // The seed starts again on every call and rises by one for each region: the five exponential
    // regions use 0xB0E to 0xB12, while a call with a single region uses 0xB0E.
    std::uint32_t seed = 0xB0D;
    for (const Region& region : regions) {
        const Worst worst = worst_error(model, exact, region, ++seed);
        EXPECT_LE(worst.ulps, bound)
            << function << " over " << region.name << ": " << static_cast<double>(worst.ulps)
            << " ulps at " << hex32(worst.x);
    }
}

// std::log is an overloaded name, so each reference function gets a wrapper whose one signature
// fits the pointer that worst_error takes.
long double exact_log(long double x) {
    return std::log(x);
}
long double exact_log10(long double x) {
    return std::log10(x);
}
long double exact_exp(long double x) {
    return std::exp(x);
}

// The logarithm crosses zero at 1, where relative error is hardest to hold. The band around 1
// covers only 2^17 of the 2^24 patterns in [0.5, 2) and would get about 234 of that region's 30000
// points, so it is sampled as a region of its own.
const Region log_regions[] = {
    {"subnormals", 0x00000001, 0x007FFFFF, 10000},
    {"(0, 0.5)", 0x00800000, 0x3EFFFFFF, 30000},
    {"[0.5, 2)", 0x3F000000, 0x3FFFFFFF, 30000},
    {"within 2^-8 of 1", 0x3F7F0000, 0x3F810000, 30000},
    {"[2, the largest]", 0x40000000, 0x7F7FFFFF, 30000},
};

TEST(Float_explog_models, logf_within_3_ulps) {
    for (const Region& region : log_regions)
        expect_within(model_logf, exact_log, "log", 3, {region});
}

TEST(Float_explog_models, log10f_within_4_ulps) {
    // The bound is one ulp wider than the natural logarithm's: the product with a rounded log10(e)
    // adds its own error to the one it receives.
    for (const Region& region : log_regions)
        expect_within(model_log10f, exact_log10, "log10", 4, {region});
}

TEST(Float_explog_models, expf_within_3_ulps) {
    // Together the regions run from the underflow bound to the overflow bound, apart from
    // arguments smaller in magnitude than 2^-24.
    expect_within(model_expf, exact_exp, "exp", 3,
                  {
                      {"[-103.28, -87.34]: subnormal results", 0xC2AEAC50, 0xC2CE8ECC, 20000},
                      {"[-87.34, -1]", 0xBF800000, 0xC2AEAC50, 30000},
                      {"[-1, -2^-24]", 0xB3800000, 0xBF800000, 30000},
                      {"[2^-24, 1]", 0x33800000, 0x3F800000, 30000},
                      {"[1, 88.72]", 0x3F800000, 0x42B17217, 30000},
                  });
}

// Beyond the correctly rounded [1, 4), the root's model on a sample of every binade.
TEST(Float_explog_models, sqrtf_correctly_rounded_elsewhere) {
    std::mt19937 random(0x50F7);
    int failures = 0;
    for (int i = 0; i < 100000; ++i) {
        // Clearing the sign keeps the root real. The exponent field is evenly spread, so
        // subnormals and very large numbers are drawn as often as those near 1.
        const std::uint32_t x = random() & 0x7FFFFFFFu;
        if (!std::isfinite(float_of(x))) continue;
        std::uint16_t flags = 0;
        // The first ADD_FAILURE already fails the test, so the count serves only to limit the
        // output.
        if (model_sqrtf(x, flags) != bits_of_float(std::sqrt(float_of(x))) && failures++ < 10)
            ADD_FAILURE() << "sqrt(" << hex32(x) << ")";
    }
}

// The constants as the texts and models hold them, each the float nearest its decimal value,
// and what they stand for.
TEST(Float_explog_models, constants_are_the_floats_of_their_values) {
    struct Constant {
        const char* role;
        std::uint32_t pattern;
        double value;
    };
    const Constant constants[] = {
        {"sqrt(1/2)", 0x3F3504F3, 0.7071067691},
        {"a0", 0xBF0D7E3D, -0.5527074933},
        {"b0", 0xC0D43F3A, -6.632718086},
        {"C1", 0x3F318000, 0.693359375},
        {"C2", 0xB95E8083, -2.121944417e-4},
        {"log10(e)", 0x3EDE5BD9, 0.434294492},
        {"overflow bound", 0x42B17217, 88.72283173},
        {"underflow bound", 0xC2CE8ECC, -103.2789001},
        {"2^-24", 0x33800000, 5.960464478e-8},
        {"1 / ln 2", 0x3FB8AA3B, 1.442695022},
        {"p1", 0x3B885414, 4.160413519e-3},
        {"p0", 0x3E800000, 0.25},
        {"q1", 0x3D4CBF9F, 4.998743162e-2},
        {"one half", 0x3F000000, 0.5},
    };
    for (const Constant& c : constants)
        EXPECT_EQ(bits_of_float(static_cast<float>(c.value)), c.pattern) << c.role;
    // C1 + C2 is ln 2 in two parts. C1 is 355/512, and 355 takes nine bits, so its product with a
    // whole number of up to fifteen bits fits a 24-bit significand exactly. Rounding is then left
    // to the much smaller C2 term.
    const long double c1 = float_of(0x3F318000), c2 = float_of(0xB95E8083);
    EXPECT_LT(std::fabs(c1 + c2 - std::log(2.0L)), 1e-11L); // C2 carries ln 2 on
    EXPECT_EQ(0x3F318000u & 0x7FFFu, 0u);                   // C1: nine significant bits
    EXPECT_EQ(float_of(0x3FB8AA3B), static_cast<float>(1 / std::log(2.0L)));
    EXPECT_EQ(float_of(0x3EDE5BD9), static_cast<float>(1 / std::log(10.0L)));
    EXPECT_EQ(float_of(0x3F3504F3), static_cast<float>(std::sqrt(0.5L)));
    // e^x stays finite at the overflow bound; the underflow bound lies just above ln 2^-149.
    EXPECT_LT(std::exp(static_cast<long double>(float_of(0x42B17217))), 0x1.fffffep127L);
    const long double smallest = -149 * std::log(2.0L);
    EXPECT_GT(float_of(0xC2CE8ECC), smallest);
    // Floats near 103 are 2^-17 apart, so this allows the bound to lie less than eight steps above
    // the exact limit.
    EXPECT_LT(float_of(0xC2CE8ECC) - smallest, 0x1p-14L);
}

class Float_explog_blocks : public Library_fixture {};

TEST_F(Float_explog_blocks, the_common_logarithm_writes_the_natural_one_and_the_product) {
    const Lines lines = blocks_for({"__log10f"});
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    const int log10 = index_of(lines, "__log10f:");
    ASSERT_GE(log10, 0);
    // The four lines after the label are the whole routine. The constant 0x3EDE5BD9 goes into
    // W2:W3 with its low word first, beside the logarithm that __logf leaves in W0:W1. The closing
    // bra makes ___mulsf3 return straight to the caller, so no return follows it here.
    EXPECT_EQ(Lines(lines.begin() + log10 + 1, lines.begin() + log10 + 5),
              (Lines{"    rcall __logf", "    mov.w #0x5bd9,w2", "    mov.w #0x3ede,w3",
                     "    bra ___mulsf3"}));
    // An absent label has index -1 and log10 is at least 0, so the comparison proves that each
    // label is present as well as that it comes later.
    for (const char* label :
         {"__logf:", "__frexpf:", "___gtsf2:", "__fcompare:", "___mulsf3:", "___divsf3:",
          "___subsf3:", "___addsf3:", "___floatsisf:", "__funpack:", "__fpack:"})
        EXPECT_GT(index_of(lines, label), log10) << label;
    EXPECT_EQ(index_of(lines, "__expf:"), -1);
    EXPECT_EQ(index_of(lines, "__sqrtf:"), -1);
}

// The root calls only the unpack and pack helpers; the exponential the conversions, the
// comparisons and the scaling.
TEST_F(Float_explog_blocks, each_routine_writes_what_it_requests) {
    Lines lines = blocks_for({"__sqrtf"});
    EXPECT_GE(index_of(lines, "__funpack:"), 0);
    EXPECT_GE(index_of(lines, "__fpack:"), 0);
    EXPECT_EQ(index_of(lines, "___addsf3:"), -1);
    // Resets the fixture by hand so that the second request starts afresh. The pair has to run in
    // this order, because the framework has already called SetUp and will call TearDown after the
    // body.
    TearDown();
    SetUp();
    lines = blocks_for({"__expf"});
    for (const char* label : {"__ldexpf:", "___fixsfsi:", "___floatsisf:", "___ltsf2:", "___gtsf2:",
                              "___divsf3:", "___subsf3:"})
        EXPECT_GT(index_of(lines, label), index_of(lines, "__expf:")) << label;
    EXPECT_EQ(index_of(lines, "__logf:"), -1);
    EXPECT_TRUE(messages().empty());
}

// With FLOAT_LOG disabled the common logarithm still calls __logf, which the program supplies;
// neither its text nor what only it requests is written.
TEST_F(Float_explog_blocks, a_suppressed_natural_logarithm_is_left_to_the_program) {
    // The suppression has to be in place before blocks_for gathers the routines.
    suppress("__logf");
    const Lines lines = blocks_for({"__log10f"});
    EXPECT_GE(index_of(lines, "__log10f:"), 0);
    EXPECT_EQ(index_of(lines, "__logf:"), -1);
    EXPECT_EQ(index_of(lines, "__frexpf:"), -1);
    EXPECT_EQ(index_of(lines, "___divsf3:"), -1);
    // The multiplication stays because the common logarithm itself branches to it, while __frexpf
    // and ___divsf3 were wanted only by the natural one.
    EXPECT_GE(index_of(lines, "___mulsf3:"), 0);
}

// Enabled by their switches, which declare _FP_FLAGS, the four entries run from an ASM block,
// with the optimiser and without.
TEST(Float_explog_program, enabled_entries_run_from_an_asm_block_at_both_optimiser_levels) {
    struct Call {
        const char* label;
        std::uint32_t x;
        // Stem of two Word variables: "Root" becomes RootLo and RootHi, which hold the halves of
        // the result.
        const char* result;
    };
    const Call calls[] = {{"__sqrtf", 0x40000000, "Root"},
                          {"__logf", 0x41200000, "Ln"},
                          {"__log10f", 0x42C80000, "Lg"},
                          {"__expf", 0x3F800000, "Ex"},
                          {"__logf", 0xC0000000, "Bad"}};
    for (const int level : {0, 2}) {
        std::vector<std::string> lines = {
            "    Declare Optimiser_Level = " + std::to_string(level),
            "    #ENABLE FLOAT_SQR, FLOAT_LOG, FLOAT_LOG10, FLOAT_EXP"};
        for (const Call& call : calls)
            for (const char* half : {"Lo", "Hi"})
                lines.push_back(std::string("    Dim ") + call.result + half + " As Word");
        // W8 is loaded before the first call and stored in Kept after the last, which shows that
        // none of the calls changes it.
        lines.insert(lines.end(), {"    Dim Flags As Word", "    Dim Kept As Word", "    Asm",
                                   "        mov #0x1234, w8"});
        auto hex16 = [](std::uint32_t v) {
            // "0x", four digits and the terminator take seven of the eight characters.
            char text[8];
            std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(v & 0xFFFF));
            return std::string(text);
        };
        // An argument goes in as two words, 0x40000000 as 0x0000 in W0 and 0x4000 in W1. The
        // result comes back in the same registers, so it must be stored before the next argument
        // is loaded.
        for (const Call& call : calls) {
            lines.push_back("        mov #" + hex16(call.x) + ", w0");
            lines.push_back("        mov #" + hex16(call.x >> 16) + ", w1");
            lines.push_back(std::string("        call ") + call.label);
            lines.push_back(std::string("        mov w0, ") + call.result + "Lo");
            lines.push_back(std::string("        mov w1, ") + call.result + "Hi");
        }
        // The flags are read once, after all the calls. Only the last argument, -2, lies outside
        // its function's domain, so the code found here is the one from that call.
        lines.insert(lines.end(), {"        mov _FP_FLAGS, w0", "        mov w0, Flags",
                                   "        mov w8, Kept", "    EndAsm", "    Stop"});
        const Compiled_run r = compile_and_run(lines, "24FJ64GA002");
        ASSERT_TRUE(r.built) << "level " << level << ::testing::PrintToString(r.errors);
        // The program must have reached its closing Stop before its variables are worth reading.
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = r.state();
        for (const Call& call : calls) {
            std::uint16_t flags = 0;
            // Held as a string so that == below compares the text and not two pointers.
            const std::string label = call.label;
            const std::uint32_t expected = label == "__sqrtf"    ? model_sqrtf(call.x, flags)
                                           : label == "__logf"   ? model_logf(call.x, flags)
                                           : label == "__log10f" ? model_log10f(call.x, flags)
                                                                 : model_expf(call.x, flags);
            const std::string name = call.result;
            EXPECT_EQ(m.ram_word(name + "Lo") | static_cast<std::uint32_t>(m.ram_word(name + "Hi"))
                                                    << 16,
                      expected)
                << label << "(" << hex32(call.x) << ") level " << level;
        }
        EXPECT_EQ(m.ram_word("Flags"), 33); // the logarithm of -2
        EXPECT_EQ(m.ram_word("Kept"), 0x1234);
    }
}

} // namespace
