// __powl on the simulator, bit for bit and code for code against model_powl: the special
// operands crossed, the branch points of the split, the scale's range and the integer power
// (|trunc y| = 1023/1024, |trunc(n·y)| = 32767/32768, sqrt(1/2), 1, odd, even and fractional
// y, negative x), subnormal bases, NaNs with payloads and seeded pairs. The model against
// powl within the stated error; the listed cases with their exact results; the block and what
// it requests.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "support/Double_maths_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"
#include "support/Fp_operands.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace {

Fp_routine_runner& powers(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"__powl"}, device);
}

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

const Fp_double_maths_model2 powl_model =
    [](std::uint64_t x, std::uint64_t y, std::uint16_t& flags) { return model_powl(x, y, flags); };

constexpr std::uint64_t sign = 0x8000000000000000u;
constexpr std::uint64_t infinity = 0x7FF0000000000000u;
constexpr std::uint64_t tiny = 0x0000000000000001u; // 2^-1074

struct Listed {
    std::uint64_t x, y, expected;
    std::uint16_t code; // 0: _FP_FLAGS untouched
};

void check_listed(const std::vector<Listed>& rows,
                  std::initializer_list<const char*> devices = {"24FJ64GA002"}) {
    for (const char* device : devices)
        for (const Listed& row : rows) {
            const Fp_call_result r = powers(device).call("__powl", double_args(row.x, row.y));
            const std::string what =
                std::string(device) + " pow(" + hex64(row.x) + ", " + hex64(row.y) + ")";
            EXPECT_EQ(hex64(r.result64()), hex64(row.expected)) << what;
            if (row.code == 0)
                EXPECT_TRUE(r.fp_flags_untouched) << what << " stored " << r.fp_flags;
            else
                EXPECT_EQ(r.fp_flags, row.code) << what;
            expect_contract_held(r, what);
        }
}

TEST(Double_pow_routine, the_constants_are_the_values_the_routine_is_written_for) {
    using namespace pow_constants;
    EXPECT_EQ(double_of(pow_one), 1.0);
    EXPECT_EQ(double_of(pow_root_half), 0.7071067811865476);
    EXPECT_EQ(double_of(pow_ln2), 0.6931471805599453);
}

// The rules for the special operands, in their order: y = 1 returns x as it is, y = ±0 and
// x = +1 give 1.0 over a NaN, a NaN otherwise the default NaN, zeros and infinities by the
// sign of y and the parity of an integer y, |x| against 1 for an infinite y, a negative x with
// a fractional y, x = -1.
TEST(Double_pow_routine, the_listed_special_operands) {
    const std::uint64_t nan = 0x7FF8000000000000u, snan = 0x7FF4000000000001u;
    const std::uint64_t dnan = default_double_nan;
    check_listed(
        {
            {snan, bits(1), snan, 0},
            {nan | sign | 5, bits(1), nan | sign | 5, 0},
            {bits(-0.0), bits(1), bits(-0.0), 0},
            {nan, bits(0), bits(1), 0},
            {snan, bits(-0.0), bits(1), 0},
            {bits(1), nan, bits(1), 0},
            {bits(1), infinity | sign, bits(1), 0},
            {bits(-1), nan, dnan, 0},
            {bits(-1), infinity, bits(1), 0},
            {bits(-1), infinity | sign, bits(1), 0},
            {bits(2), snan, dnan, 0},
            {snan, bits(2), dnan, 0},
            {bits(0), bits(2), bits(0), 0},
            {bits(-0.0), bits(3), bits(-0.0), 0},
            {bits(-0.0), bits(2), bits(0), 0},
            {bits(-0.0), bits(-3), infinity | sign, 33},
            {bits(0), bits(-2), infinity, 33},
            {bits(-0.0), bits(-0.5), infinity, 33},
            {bits(0), infinity, bits(0), 0},
            {bits(-0.0), infinity, bits(0), 0},
            {bits(0), infinity | sign, infinity, 33},
            {infinity | sign, bits(3), infinity | sign, 0},
            {infinity | sign, bits(-3), sign, 0},
            {infinity | sign, bits(2), infinity, 0},
            {infinity, bits(-0.5), 0, 0},
            {infinity, tiny, infinity, 0},
            {bits(0.5), infinity, 0, 0},
            {bits(0.5), infinity | sign, infinity, 0},
            {bits(2), infinity | sign, 0, 0},
            {bits(-3), infinity, infinity, 0},
            {bits(-0.5), infinity, 0, 0},
            {bits(-8), bits(1.0 / 3), dnan, 33},
            {bits(-1), bits(0.5), dnan, 33},
            {bits(-1), bits(3), bits(-1), 0},
            {bits(-1), bits(-4), bits(1), 0},
            {bits(-1), bits(1e300), bits(1), 0},
        },
        {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"});
}

// Powers that the split makes exact (m = 1, t = 0, ln 1 = 0), integer powers of negative
// bases, and the results beyond the range: through the scale's range test, through the final
// scaling, and with |trunc y| above 1023 through the exponential.
TEST(Double_pow_routine, the_listed_powers) {
    check_listed(
        {
            {bits(2), bits(3), bits(8), 0},
            {bits(-2), bits(3), bits(-8), 0},
            {bits(-2), bits(2), bits(4), 0},
            {bits(-2), bits(-1), bits(-0.5), 0},
            {bits(4), bits(0.5), bits(2), 0},
            {bits(0.5), bits(-3), bits(8), 0},
            {bits(2), bits(1023), 0x7FE0000000000000u, 0},
            {bits(2), bits(-1074), tiny, 0},
            {bits(2), bits(-1075), 0, 34},
            {bits(10), bits(400), infinity, 34},
            {bits(2), bits(40000), infinity, 34},
            {bits(0.5), bits(40000), 0, 34},
            {bits(-2), bits(40001), infinity | sign, 34},
            {bits(-2), bits(40000), infinity, 34},
            {bits(2), bits(1500), infinity, 34},
            {bits(-2), bits(1501), infinity | sign, 34},
            {bits(3), bits(1100), infinity, 34},
            {bits(1.5), bits(-1900), 0, 34},
            {tiny, bits(-30), infinity, 34},
            {tiny, bits(30), 0, 34},
            // n·y saturates to 0x80000000, beyond 32767 as a magnitude.
            {bits(2), bits(-1e300), 0, 34},
            {bits(2), bits(1e300), infinity, 34},
            {bits(0.25), bits(-1e300), infinity, 34},
        },
        {"24FJ64GA002", "33FJ128GP802"});
    // Near the quoted values; none sets a code.
    const struct {
        double x, y, value;
    } near[] = {{1.5, 1100, 5.01632e193},
                {2.0, 0.5, std::sqrt(2.0)},
                {-1.5, 1101, -7.52448e193},
                {1.0000001, 1e9, std::exp(1e9 * std::log1p(1e-7))}};
    for (const auto& row : near) {
        const Fp_call_result r = powers().call("__powl", double_args(bits(row.x), bits(row.y)));
        EXPECT_NEAR(double_of(r.result64()) / row.value, 1.0, 1e-5) << row.x << "^" << row.y;
        EXPECT_TRUE(r.fp_flags_untouched) << row.x << "^" << row.y;
    }
}

// y values that settle a special rule or sit at a branch of the integer test.
std::vector<std::uint64_t> special_exponents() {
    std::vector<std::uint64_t> ys;
    for (const double f :
         {0.0, 1.0, 2.0, 3.0, 0.5, 1.0 / 3, 2.5, 9007199254740991.0, 9007199254740992.0, 1e300})
        for (const std::uint64_t s : {std::uint64_t{0}, sign}) ys.push_back(bits(f) | s);
    for (const std::uint64_t y :
         {tiny, tiny | sign, 0x7FEFFFFFFFFFFFFFu, infinity, infinity | sign, 0x7FF8000000000000u,
          0xFFF8000000000001u, 0x7FF0000000000001u, 0x3FF0000000000001u, 0x3FEFFFFFFFFFFFFFu})
        ys.push_back(y);
    return ys;
}

std::vector<Fp_double_pair> crossed(const std::vector<std::uint64_t>& xs,
                                    const std::vector<std::uint64_t>& ys) {
    std::vector<Fp_double_pair> pairs;
    for (const std::uint64_t x : xs)
        for (const std::uint64_t y : ys) pairs.emplace_back(x, y);
    return pairs;
}

TEST(Double_pow_routine, special_operands_crossed_with_the_edge_values) {
    std::vector<std::uint64_t> xs = double_edge_values();
    for (const double f : {-1.0, 0.7071067811865476, 2.0, -2.0, 0.5}) xs.push_back(bits(f));
    check_double_maths_grid(powers(), "__powl", crossed(xs, special_exponents()), powl_model);
}

// Around the bounds: |trunc y| = 1023 and 1024 (the integer power against the whole
// exponential) for |x| inside and outside [sqrt(1/2), sqrt(2)); |trunc(n·y)| = 32767 and
// 32768 (the scale's range test); the split's branch at sqrt(1/2), at several scales; |x|
// one ulp either side of 1; subnormal bases.
std::vector<Fp_double_pair> branch_points() {
    std::vector<Fp_double_pair> pairs;
    auto both_signs = [&](std::uint64_t x, std::uint64_t y) {
        for (const std::uint64_t sx : {std::uint64_t{0}, sign})
            for (const std::uint64_t sy : {std::uint64_t{0}, sign})
                pairs.emplace_back(x | sx, y | sy);
    };
    auto neighbours = [](std::uint64_t v) { return std::vector<std::uint64_t>{v - 1, v, v + 1}; };
    for (const double k : {1023.0, 1024.0})
        for (const std::uint64_t y : neighbours(bits(k)))
            for (const double x : {1.0001, 0.9999, 1.3, 0.75, 2.0, 0.5}) both_signs(bits(x), y);
    // |n·y| at 32767 and 32768: n = 1 (x = 2), -1 (x = 0.5), 1024 (2^1023), -1074 (2^-1074).
    for (const auto& [x, bound] :
         std::vector<std::pair<std::uint64_t, double>>{{bits(2.0), 32767.0},
                                                       {bits(2.0), 32768.0},
                                                       {bits(0.5), 32767.0},
                                                       {bits(0.5), 32768.0},
                                                       {0x7FE0000000000000u, 32767.0 / 1023},
                                                       {0x7FE0000000000000u, 32.0},
                                                       {tiny, 32767.0 / 1074},
                                                       {tiny, 32768.0 / 1074},
                                                       {bits(1.5), 32768.0}})
        for (const std::uint64_t y : neighbours(bits(bound))) both_signs(x, y);
    // The split: f against sqrt(1/2), at several scales, and |x| at 1.
    for (const std::uint64_t f : neighbours(0x3FE6A09E667F3BCDu))
        for (const std::uint64_t scale : {0ull, 1ull, 40ull, 1000ull})
            for (const double y : {2.5, 3.0, 100.5, 0.3}) {
                both_signs(f + (scale << 52), bits(y));
                both_signs(f - (scale << 52), bits(y));
            }
    for (const std::uint64_t x :
         {0x3FEFFFFFFFFFFFFFu, 0x3FF0000000000001u, 0x3FEFFFFFFFFFF000u, 0x3FF0000000001000u})
        for (const double y : {0.5, 3.0, 2.0, 1e6, 3e15, 1e300, 1023.5}) both_signs(x, bits(y));
    // Subnormal bases and exponents.
    for (const std::uint64_t x : {tiny, 0x000FFFFFFFFFFFFFu, 0x0000000100000000u})
        for (const double y : {0.5, -0.5, 1e-3, -1e-3, 2.0, -2.0, 31.0, -30.0, 1.0 / 1024})
            both_signs(x, bits(y));
    for (const double x : {2.0, 0.75, 1e300})
        for (const std::uint64_t y : {tiny, 0x000FFFFFFFFFFFFFu}) both_signs(bits(x), y);
    return pairs;
}

TEST(Double_pow_routine, branch_points_of_the_split_the_scale_and_the_integer_power) {
    check_double_maths_grid(powers(), "__powl", branch_points(), powl_model);
}

// Integer exponents, odd and even, on negative and positive bases, and y from 2^52 to 2^54
// where the parity test meets the last bits of the significand.
std::vector<Fp_double_pair> integer_exponents(std::uint32_t seed, int count) {
    std::vector<Fp_double_pair> pairs;
    std::mt19937_64 random(seed);
    for (int i = 0; i < count; ++i) {
        const double x = std::ldexp(1.0 + static_cast<double>(random() % 65536) / 65536,
                                    static_cast<int>(random() % 64) - 32);
        const auto k = static_cast<double>(static_cast<int>(random() % 201) - 100);
        pairs.emplace_back(bits(x) | (random() & 1 ? sign : 0), bits(k));
    }
    for (const double y : {4503599627370495.0, 4503599627370496.0, 4503599627370497.0,
                           9007199254740991.0, 9007199254740992.0, 9007199254740994.0})
        for (const std::uint64_t x : {bits(-1.0), 0xBFEFFFFFFFFFFFFFu, 0xBFF0000000000001u})
            for (const std::uint64_t s : {std::uint64_t{0}, sign})
                pairs.emplace_back(x, bits(y) | s);
    return pairs;
}

TEST(Double_pow_routine, integer_exponents_odd_and_even_with_negative_bases) {
    check_double_maths_grid(powers(), "__powl", integer_exponents(0x9011, 60), powl_model, 0x9011);
}

// Seeded pairs: any patterns; results near the ends of the range (overflow, the smallest
// normals, the truncated subnormals); bases and exponents of moderate size.
std::vector<Fp_double_pair> seeded_pairs(std::uint32_t seed, int count) {
    std::vector<Fp_double_pair> pairs;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> log2x(-40, 40);
    std::uniform_real_distribution<double> moderate(-30, 30);
    const double targets[] = {1024.0, 1023.9, -1022.0, -1040.0, -1074.0, -1075.5};
    for (int i = 0; i < count; ++i) {
        switch (i % 3) {
        case 0:
            pairs.emplace_back(random(), random());
            break;
        case 1: {
            double l = log2x(random);
            if (std::fabs(l) < 0.05) l = 0.05;
            const double target = targets[random() % std::size(targets)] +
                                  static_cast<double>(random() % 1000) * 1e-4;
            pairs.emplace_back(bits(std::exp2(l)), bits(target / l));
            break;
        }
        default:
            pairs.emplace_back(bits(std::exp2(moderate(random))), bits(moderate(random)));
            break;
        }
    }
    return pairs;
}

TEST(Double_pow_routine, seeded_pairs_equal_the_model) {
    check_double_maths_grid(powers(), "__powl", seeded_pairs(0x90E1, 800), powl_model, 0x90E1);
}

// _FP_FLAGS keeps an earlier code through a correct call: the sentinel stays.
TEST(Double_pow_routine, a_correct_call_leaves_the_flags_word_alone) {
    for (const auto& [x, y] : std::vector<Fp_double_pair>{
             {bits(3.0), bits(0.5)}, {bits(0.3), bits(-7.25)}, {bits(-1.5), bits(5.0)}}) {
        const Fp_call_result r = powers().call("__powl", double_args(x, y));
        EXPECT_TRUE(r.fp_flags_untouched) << hex64(x) << " " << hex64(y);
    }
}

// ---- The model against the host ----

// In ulps of the exact value: repeated squaring doubles each rounding, so 4 + |trunc y| below
// |y| = 1024; beyond, the exponential's argument y·ln|x| carries the logarithm's error, so
// 4 + 6·|ln|x^y||.
long double bound_for(long double y, long double exact) {
    if (std::fabs(y) < 1024) return 4 + std::trunc(std::fabs(y));
    return 4 + 6 * std::fabs(std::log(std::fabs(exact)));
}

void expect_model_near_powl(const std::vector<Fp_double_pair>& pairs, const char* region) {
    int failures = 0;
    for (const auto& [x, y] : pairs) {
        std::uint16_t flags = 0;
        const std::uint64_t got = model_powl(x, y, flags);
        const long double lx = double_of(x), ly = double_of(y);
        const long double exact = std::pow(lx, ly);
        if (!std::isfinite(exact) || exact == 0 || !std::isfinite(double_of(got)) ||
            double_of(got) == 0 || std::fabs(exact) > 0x1.fffffffffffffp1023L)
            continue;
        const long double ulps = double_ulps_from(got, exact);
        const long double bound = bound_for(ly, exact);
        if (ulps > bound && ++failures <= 10)
            ADD_FAILURE() << region << ": pow(" << hex64(x) << ", " << hex64(y)
                          << ") = " << hex64(got) << ", " << static_cast<double>(ulps) << " ulps";
    }
    EXPECT_EQ(failures, 0) << region;
}

TEST(Double_pow_model, stays_within_its_bounds_of_powl) {
    std::mt19937_64 random(0x90E2);
    std::uniform_real_distribution<double> unit(0, 1);
    auto fill = [&](int count, auto make) {
        std::vector<Fp_double_pair> pairs;
        pairs.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) pairs.push_back(make());
        return pairs;
    };
    // Bases near 1 with small and large exponents.
    expect_model_near_powl(fill(40000,
                                [&] {
                                    return Fp_double_pair{bits(0.5 + 1.5 * unit(random)),
                                                          bits(-60 + 120 * unit(random))};
                                }),
                           "bases near 1");
    // Any positive base, |y| below 1024, results within the range.
    expect_model_near_powl(fill(40000,
                                [&] {
                                    const double l = 2000 * unit(random) - 1000;
                                    const double x = std::exp2(l);
                                    const double y =
                                        (unit(random) - 0.5) * 2000 / std::max(1.0, std::fabs(l));
                                    return Fp_double_pair{bits(x), bits(y)};
                                }),
                           "wide bases");
    // Negative bases with integer exponents.
    expect_model_near_powl(fill(20000,
                                [&] {
                                    const double x = -std::exp2(40 * unit(random) - 20);
                                    const double y = std::trunc(100 * unit(random) - 50);
                                    return Fp_double_pair{bits(x), bits(y)};
                                }),
                           "negative bases");
    // |y| from 1024 on: the whole of y·ln|x| in the exponential.
    expect_model_near_powl(fill(20000,
                                [&] {
                                    const double y =
                                        (1024 + 1e6 * unit(random)) * (unit(random) < 0.5 ? -1 : 1);
                                    const double x = std::exp(700 * (2 * unit(random) - 1) / y);
                                    return Fp_double_pair{bits(x), bits(y)};
                                }),
                           "large exponents");
    // Fractional exponents: roots.
    expect_model_near_powl(fill(20000,
                                [&] {
                                    const double x = std::exp2(2000 * unit(random) - 1000);
                                    const double y = 1.0 / std::ceil(1 + 20 * unit(random));
                                    return Fp_double_pair{bits(x), bits(y)};
                                }),
                           "roots");
    // Results near the ends of the range, subnormals among them.
    expect_model_near_powl(fill(20000,
                                [&] {
                                    const double l = 1 + 30 * unit(random);
                                    const double target = (unit(random) < 0.5 ? 1023.9 : -1074.0) +
                                                          unit(random) * 0.09;
                                    return Fp_double_pair{bits(std::exp2(l)), bits(target / l)};
                                }),
                           "ends of the range");
}

// ---- The block ----

class Double_pow_block : public Library_fixture {};

// A required __powl under #DISABLE writes no text of its own but still makes its requests:
// the user's replacement calls them.
TEST_F(Double_pow_block, suppressed_it_writes_no_text_but_makes_its_requests) {
    suppress("__powl");
    const Lines lines = blocks_for({"__powl"});
    EXPECT_FALSE(holds(lines, "__powl:"));
    for (const char* label :
         {"__expl:", "__logl:", "__ldexpl:", "__frexpl:", "__dchop:", "__dtype:", "__dunpack2:",
          "___muldf3:", "___adddf3:", "___subdf3:", "___divdf3:", "___eqdf2:", "___ltdf2:",
          "___fixdfsi:", "___floatsidf:"})
        EXPECT_TRUE(holds(lines, label)) << label;
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

TEST_F(Double_pow_block, written_it_stands_before_what_it_calls) {
    const Lines lines = blocks_for({"__powl"});
    ASSERT_EQ(index_of(lines, ".global __powl") + 1, index_of(lines, "__powl:"));
    for (const char* label : {"__expl:", "__logl:", "__ldexpl:", "__frexpl:"})
        EXPECT_LT(index_of(lines, "__powl:"), index_of(lines, label)) << label;
    EXPECT_EQ(count_starting(lines, "__powl:"), 1);
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

} // namespace
