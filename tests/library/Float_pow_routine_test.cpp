// __powf on the simulator, bit for bit and code for code against model_powf: the special
// operands crossed, the branch points of the split and the integer power (|k| = 127/128,
// |n| = 32767/32768, sqrt(1/2), 1, odd and even integer y, negative x), results near the ends
// of the range, and seeded pairs. The model against powl within the stated error; the listed
// cases with their exact results; the block and what it requests.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "support/Compile_and_run.h"
#include "support/Float_maths_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"
#include "support/Fp_operands.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <random>

namespace {

Fp_routine_runner& powers(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"__powf"}, device);
}

std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

const Fp_maths_model2 powf_model = [](std::uint32_t x, std::uint32_t y, std::uint16_t& flags) {
    return model_powf(x, y, flags);
};

constexpr std::uint32_t sign = 0x80000000u;
constexpr std::uint32_t infinity = 0x7F800000u;
constexpr std::uint32_t default_nan = 0x7FFFFFFFu;

// y values that settle a special rule or sit at a branch of the integer test: zeros, ±1,
// infinities, NaNs, odd and even integers, halves, the extremes.
std::vector<std::uint32_t> special_exponents() {
    std::vector<std::uint32_t> ys;
    for (const float f :
         {0.0f, 1.0f, 2.0f, 3.0f, 0.5f, 1.0f / 3, 2.5f, 16777215.0f, 16777216.0f, 1e30f})
        for (const std::uint32_t s : {0u, sign}) ys.push_back(bits(f) | s);
    for (const std::uint32_t y :
         {0x00000001u, 0x80000001u, 0x7F7FFFFFu, 0xFF7FFFFFu, infinity, infinity | sign,
          0x7FC00000u, 0xFFC00001u, 0x7F800001u, 0x3F800001u, 0x3F7FFFFFu})
        ys.push_back(y);
    return ys;
}

std::vector<Fp_pair> crossed(const std::vector<std::uint32_t>& xs,
                             const std::vector<std::uint32_t>& ys) {
    std::vector<Fp_pair> pairs;
    for (const std::uint32_t x : xs)
        for (const std::uint32_t y : ys) pairs.emplace_back(x, y);
    return pairs;
}

struct Listed {
    std::uint32_t x, y, expected;
    std::uint16_t code; // 0: _FP_FLAGS untouched
};

void check_listed(const std::vector<Listed>& rows) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"})
        for (const Listed& row : rows) {
            const Fp_call_result r = powers(device).call("__powf", float_args(row.x, row.y));
            const std::string what =
                std::string(device) + " pow(" + hex32(row.x) + ", " + hex32(row.y) + ")";
            EXPECT_EQ(hex32(r.result()), hex32(row.expected)) << what;
            if (row.code == 0)
                EXPECT_TRUE(r.fp_flags_untouched) << what << " stored " << r.fp_flags;
            else
                EXPECT_EQ(r.fp_flags, row.code) << what;
            expect_contract_held(r, what);
        }
}

// The rules for the special operands, in their order: y = 1 returns x as it is, y = 0 and
// x = +1 give 1 over a NaN, zeros and infinities by the sign of y and the parity of an integer
// y, |x| against 1 for an infinite y; the scale's range error.
TEST(Float_pow_routine, the_listed_special_operands) {
    const std::uint32_t nan = 0x7FC00000u, snan = 0x7FA00001u;
    check_listed({
        {snan, bits(1), snan, 0},
        {bits(-0.0f), bits(1), bits(-0.0f), 0},
        {nan, bits(0), bits(1), 0},
        {nan, bits(-0.0f), bits(1), 0},
        {bits(1), nan, bits(1), 0},
        {bits(1), infinity | sign, bits(1), 0},
        {bits(-1), nan, default_nan, 0},
        {bits(-1), infinity, bits(1), 0},
        {bits(2), snan, default_nan, 0},
        {snan, bits(2), default_nan, 0},
        {bits(0), bits(2), bits(0), 0},
        {bits(-0.0f), bits(3), bits(-0.0f), 0},
        {bits(-0.0f), bits(2), bits(0), 0},
        {bits(0), bits(-1), infinity, 33},
        {bits(-0.0f), bits(-1), infinity | sign, 33},
        {bits(0), infinity | sign, infinity, 33},
        {infinity | sign, bits(3), infinity | sign, 0},
        {infinity | sign, bits(-3), sign, 0},
        {infinity, bits(-2), 0, 0},
        {infinity | sign, infinity, infinity, 0},
        {bits(0.5f), infinity, 0, 0},
        {bits(0.5f), infinity | sign, infinity, 0},
        {bits(2), infinity | sign, 0, 0},
        {bits(-3), infinity, infinity, 0},
        {bits(-8), bits(1.0f / 3), default_nan, 33},
        {bits(-1), bits(0.5f), default_nan, 33},
        {bits(-1), bits(3), bits(-1), 0},
        {bits(-1), bits(-4), bits(1), 0},
        {bits(2), bits(40000), infinity, 34},
        {bits(0.5f), bits(40000), 0, 34},
        {bits(-2), bits(40001), infinity | sign, 34},
        {bits(-2), bits(40000), infinity, 34},
        // n saturates to 0x80000000, beyond 32767 as a magnitude.
        {bits(2), bits(-1e30f), 0, 34},
        {bits(2), bits(1e30f), infinity, 34},
        {bits(0.25f), bits(-1e30f), infinity, 34},
    });
}

// Powers that the split makes exact (g = 1, w = 0, ln 1 = 0), integer powers of negative
// bases, and |k| above 127 with |x| outside [sqrt(1/2), sqrt(2)): the whole of y·ln|x| goes
// into the exponential, which reports a result beyond the range.
TEST(Float_pow_routine, the_listed_powers) {
    check_listed({
        {bits(2), bits(3), bits(8), 0},
        {bits(-2), bits(3), bits(-8), 0},
        {bits(-2), bits(2), bits(4), 0},
        {bits(4), bits(0.5f), bits(2), 0},
        {bits(2), bits(100), 0x71800000u, 0},
        {bits(2), bits(-100), 0x0D800000u, 0},
        {bits(0.5f), bits(-3), bits(8), 0},
        {bits(-0.5f), bits(-3), bits(-8), 0},
        {bits(3), bits(150), infinity, 34},
        {bits(-3), bits(151), infinity | sign, 34},
        {bits(3), bits(-150), 0, 34},
        {bits(2), bits(-150), 0, 34},
    });
    // Near the quoted values; neither sets a code.
    const struct {
        float x, y;
        double value;
    } near[] = {{1.2f, 300, 5.68e23}, {1.5f, 200, 1.6529e35}, {-1.5f, 201, -2.4794e35}};
    for (const auto& row : near) {
        const Fp_call_result r = powers().call("__powf", float_args(bits(row.x), bits(row.y)));
        EXPECT_NEAR(float_of(r.result()) / row.value, 1.0, 1e-3) << row.x << "^" << row.y;
        EXPECT_TRUE(r.fp_flags_untouched) << row.x << "^" << row.y;
    }
}

TEST(Float_pow_routine, special_operands_crossed_with_the_edge_values) {
    std::vector<std::uint32_t> xs = float_edge_values();
    for (const float f : {-1.0f, 0.70710677f, 2.0f, -2.0f, 0.5f}) xs.push_back(bits(f));
    check_maths_grid(powers(), "__powf", crossed(xs, special_exponents()), powf_model);
}

// Around the bounds: |k| = 127 and 128 (the integer power against the whole exponential),
// |n| = 32767 and 32768 (the range error of the scale), for |x| inside and outside
// [sqrt(1/2), sqrt(2)), and the split's branch at sqrt(1/2) and at 1.
std::vector<Fp_pair> branch_points() {
    std::vector<Fp_pair> pairs;
    auto both_signs = [&](std::uint32_t x, std::uint32_t y) {
        for (const std::uint32_t sx : {0u, sign})
            for (const std::uint32_t sy : {0u, sign}) pairs.emplace_back(x | sx, y | sy);
    };
    auto neighbours = [](std::uint32_t v) { return std::vector<std::uint32_t>{v - 1, v, v + 1}; };
    for (const float k : {127.0f, 128.0f})
        for (const std::uint32_t y : neighbours(bits(k)))
            for (const float x : {1.01f, 0.99f, 1.3f, 0.75f, 3.0f, 0.6f, 1.5f, 0.3f})
                both_signs(bits(x), y);
    // |m·y| at 32767 and 32768: m = 1 (x = 2), -1 (x = 0.5), 128 (x = 2^127), -149 (2^-149).
    for (const auto& [x, bound] :
         std::vector<std::pair<std::uint32_t, float>>{{0x40000000u, 32767.0f},
                                                      {0x40000000u, 32768.0f},
                                                      {0x3F000000u, 32767.0f},
                                                      {0x3F000000u, 32768.0f},
                                                      {0x7F000000u, 32767.0f / 128},
                                                      {0x7F000000u, 256.0f},
                                                      {0x00000001u, 32767.0f / 149},
                                                      {0x00000001u, 32768.0f / 149},
                                                      {0x3FC00000u, 32768.0f},
                                                      {0x3E800000u, 16384.0f}})
        for (const std::uint32_t y : neighbours(bits(bound))) both_signs(x, y);
    // The split: g against sqrt(1/2), at several scales, and |x| at 1.
    for (const std::uint32_t g : neighbours(0x3F3504F3u))
        for (const std::uint32_t scale : {0u, 1u, 20u, 100u})
            for (const float y : {2.5f, 3.0f, 100.5f, 0.3f}) {
                both_signs(g + (scale << 23), bits(y));
                both_signs(g - (scale << 23), bits(y));
            }
    for (const std::uint32_t x : {0x3F7FFFFFu, 0x3F800001u, 0x3F7FFFF0u, 0x3F800010u})
        for (const float y : {0.5f, 3.0f, 2.0f, 1e6f, 3e9f, 1e30f, 127.5f}) both_signs(x, bits(y));
    return pairs;
}

TEST(Float_pow_routine, branch_points_of_the_split_the_scale_and_the_integer_power) {
    check_maths_grid(powers(), "__powf", branch_points(), powf_model);
}

// Integer exponents, odd and even, on negative and positive bases, and y from 2^23 to 2^25
// where the parity test meets the last bits of the significand.
std::vector<Fp_pair> integer_exponents(std::uint32_t seed, int count) {
    std::vector<Fp_pair> pairs;
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        const float x = std::ldexp(1.0f + static_cast<float>(random() % 4096) / 4096,
                                   static_cast<int>(random() % 16) - 8);
        const auto k = static_cast<float>(static_cast<int>(random() % 81) - 40);
        pairs.emplace_back(bits(x) | (random() & 1 ? sign : 0), bits(k));
    }
    for (const float y :
         {8388607.0f, 8388608.0f, 8388609.0f, 16777215.0f, 16777216.0f, 16777218.0f, 33554432.0f})
        for (const float x : {-1.0f, -0.9999999f, -1.0000001f, 1.0000001f})
            for (const std::uint32_t s : {0u, sign}) pairs.emplace_back(bits(x), bits(y) | s);
    return pairs;
}

TEST(Float_pow_routine, integer_exponents_odd_and_even_with_negative_bases) {
    check_maths_grid(powers(), "__powf", integer_exponents(0x9011, 300), powf_model, 0x9011);
}

// x and y whose power lies near the ends of the range: overflow, the smallest normals and the
// truncated subnormals.
std::vector<Fp_pair> near_the_ends(std::uint32_t seed, int count) {
    std::vector<Fp_pair> pairs;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> log2x(-20, 20);
    const double targets[] = {128.0, 127.9, -126.0, -140.0, -149.0, -150.5};
    for (int i = 0; i < count; ++i) {
        double l = log2x(random);
        if (std::fabs(l) < 0.05) l = 0.05;
        const double target = targets[random() % std::size(targets)] + (random() % 1000) * 1e-4;
        pairs.emplace_back(bits(static_cast<float>(std::exp2(l))),
                           bits(static_cast<float>(target / l)));
    }
    return pairs;
}

// Seeded pairs: any patterns; bases and exponents of moderate size; fractional exponents of
// wide bases (the split's m up to ±149 with |k| below 128).
std::vector<Fp_pair> seeded_pairs(std::uint32_t seed, int count) {
    std::vector<Fp_pair> pairs = seeded_float_pairs(seed, count / 4, Fp_shape::uniform);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> moderate(-30, 30);
    for (int i = 0; i < count / 2; ++i) {
        const std::uint32_t x = (random() & 0x807FFFFFu) | (117u + random() % 21) << 23;
        pairs.emplace_back(x, bits(moderate(random)));
    }
    while (static_cast<int>(pairs.size()) < count) {
        const std::uint32_t x = random() & 0x7FFFFFFFu;
        const std::uint32_t y = (random() & 0x807FFFFFu) | (110u + random() % 17) << 23;
        pairs.emplace_back(x, y);
    }
    return pairs;
}

TEST(Float_pow_routine, seeded_pairs_and_results_near_the_ends_of_the_range) {
    check_maths_grid(powers(), "__powf", seeded_pairs(0x70F1, 2400), powf_model, 0x70F1);
    check_maths_grid(powers(), "__powf", near_the_ends(0x70F2, 300), powf_model, 0x70F2);
}

TEST(Float_pow_routine, the_other_devices_run_a_share_of_the_grid) {
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        check_maths_grid(powers(device), "__powf", seeded_pairs(0x70F3, 160), powf_model, 0x70F3);
        std::vector<Fp_pair> some = branch_points();
        some.resize(120);
        check_maths_grid(powers(device), "__powf", some, powf_model);
    }
}

} // namespace

namespace {

// The models against long double: the largest error in ulps of the exact value over points
// where both are finite and nonzero. The bound is 4 + |trunc y| ulps for |y| below 128, where
// each squaring doubles the rounding already in the power, and 4 + 6·|ln|x^y|| beyond, where
// the logarithm's error is carried by y·ln|x|.
long double bound_for(float x, float y) {
    if (std::fabs(y) < 128) return 4 + std::trunc(std::fabs(y));
    return 4 + 6 * std::fabs(static_cast<long double>(y) *
                             std::log(std::fabs(static_cast<long double>(x))));
}

long double exact_power(float x, float y) {
    const long double value =
        std::pow(std::fabs(static_cast<long double>(x)), static_cast<long double>(y));
    const bool odd = std::trunc(y) == y && std::fmod(std::fabs(y), 2.0f) == 1.0f;
    return x < 0 && odd ? -value : value;
}

struct Power_region {
    const char* name;
    std::function<Fp_pair(std::mt19937&)> draw;
    int count;
};

void expect_model_within_bound(const Power_region& region, std::uint32_t seed) {
    std::mt19937 random(seed);
    long double worst = 0;
    Fp_pair worst_at{};
    int failures = 0;
    for (int i = 0; i < region.count; ++i) {
        const auto [x, y] = region.draw(random);
        std::uint16_t flags = 0;
        const std::uint32_t result = model_powf(x, y, flags);
        const long double exact = exact_power(float_of(x), float_of(y));
        if (!std::isfinite(float_of(result)) || float_of(result) == 0 || !std::isfinite(exact) ||
            exact == 0)
            continue;
        const long double ulps = ulps_from(result, exact);
        const long double share = ulps / bound_for(float_of(x), float_of(y));
        if (share > worst) worst = share, worst_at = {x, y};
        if (share > 1 && failures++ < 10)
            ADD_FAILURE() << region.name << ": pow(" << hex32(x) << ", " << hex32(y) << ") "
                          << static_cast<double>(ulps) << " ulps, bound "
                          << static_cast<double>(bound_for(float_of(x), float_of(y)));
    }
    EXPECT_LE(worst, 1) << region.name << " at pow(" << hex32(worst_at.first) << ", "
                        << hex32(worst_at.second) << ")";
}

float uniform(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}
// A pattern with its exponent field drawn from [low, high].
std::uint32_t with_field(std::mt19937& random, std::uint32_t low, std::uint32_t high) {
    return (random() & 0x007FFFFFu) | (low + random() % (high - low + 1)) << 23;
}

TEST(Float_pow_model, within_its_bound_of_long_double) {
    const Power_region regions[] = {
        {"x in [2^-8, 2^8], |y| < 30",
         [](std::mt19937& r) {
             return Fp_pair{with_field(r, 119, 135), bits(uniform(r, -30, 30))};
         },
         150000},
        {"any x, |y| < 1",
         [](std::mt19937& r) {
             return Fp_pair{r() & 0x7FFFFFFFu, bits(uniform(r, -1, 1))};
         },
         100000},
        {"x near 1, |y| < 128",
         [](std::mt19937& r) {
             return Fp_pair{with_field(r, 125, 127) | (r() % 2) << 23, bits(uniform(r, -128, 128))};
         },
         100000},
        {"x in [sqrt(1/2), sqrt(2)), |y| from 128 up, y·ln x in range",
         [](std::mt19937& r) {
             for (;;) {
                 const float x = uniform(r, 0.70710677f, 1.4142135f);
                 const float y = uniform(r, -103, 88) / std::log(x);
                 if (std::fabs(y) >= 128 && std::isfinite(y)) return Fp_pair{bits(x), bits(y)};
             }
         },
         100000},
        {"x outside [sqrt(1/2), sqrt(2)), |y| from 128 up, y·ln|x| in range",
         [](std::mt19937& r) {
             for (;;) {
                 const float x = std::exp2(uniform(r, 0.5f, 1.16f) * (r() % 2 ? 1 : -1));
                 const float y = uniform(r, -103, 88) / std::log(x);
                 if (std::fabs(y) >= 128) return Fp_pair{bits(x), bits(y)};
             }
         },
         100000},
        {"negative x, integer y",
         [](std::mt19937& r) {
             return Fp_pair{with_field(r, 115, 139) | sign,
                            bits(static_cast<float>(static_cast<int>(r() % 255) - 127))};
         },
         100000},
        {"results near the ends of the range",
         [](std::mt19937& r) {
             const float x = std::exp2(uniform(r, 0.1f, 30));
             const float target = r() % 2 ? uniform(r, 120, 128) : uniform(r, -152, -120);
             return Fp_pair{bits(x), bits(target / std::log2(x))};
         },
         100000},
    };
    std::uint32_t seed = 0x90E0;
    for (const Power_region& region : regions) expect_model_within_bound(region, ++seed);
}

// The routine's constants are the floats of their values.
TEST(Float_pow_model, constants_are_the_floats_of_their_values) {
    EXPECT_EQ(bits_of_float(static_cast<float>(0.7071067691)), 0x3F3504F3u);
    EXPECT_EQ(bits_of_float(static_cast<float>(0.6931471825)), 0x3F317218u);
    EXPECT_EQ(float_of(0x3F3504F3u), static_cast<float>(std::sqrt(0.5L)));
    EXPECT_EQ(float_of(0x3F317218u), static_cast<float>(std::log(2.0L)));
}

class Float_pow_blocks : public Library_fixture {};

// POW writes the power, the logarithm and the exponential, and everything the three request;
// the text loads each constant as its two halves.
TEST_F(Float_pow_blocks, the_power_writes_the_logarithm_the_exponential_and_their_callees) {
    request_library_routine("__powf");
    write_required_routine_blocks();
    const Lines lines = library();
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    const int power = index_of(lines, "__powf:");
    ASSERT_GE(power, 0);
    EXPECT_EQ(lines.at(power + 1), "    lnk #12");
    for (const char* label :
         {"__logf:", "__expf:", "__frexpf:", "__fchop:", "__funpack2:", "__ldexpf:", "___addsf3:",
          "___subsf3:", "___mulsf3:", "___divsf3:", "___floatsisf:", "___fixsfsi:", "___ltsf2:",
          "___eqsf2:", "___gtsf2:", "__fcompare:", "__funpack:", "__fpack:"})
        EXPECT_GT(index_of(lines, label), power) << label;
    EXPECT_EQ(index_of(lines, "__log10f:"), -1);
    EXPECT_EQ(index_of(lines, "__sqrtf:"), -1);
    const Lines powf_lines(lines.begin() + power, lines.begin() + index_of(lines, "__logf:"));
    for (const char* constant :
         {"    mov.w #0x04f3,w2", "    mov.w #0x3f35,w3", "    mov.w #0x7218,w2",
          "    mov.w #0x3f31,w3", "    mov.w #0x3f80,w1", "    mov.w #0x7f80,w1",
          "    mov.w #32767,w2", "    mov.w #127,w2", "    mov.w #135,w3"})
        EXPECT_TRUE(holds(powf_lines, constant)) << constant;
}

// Enabled by its switch, which declares _FP_FLAGS, the power runs from an ASM block.
TEST(Float_pow_program, enabled_power_runs_from_an_asm_block) {
    std::vector<std::string> lines = {
        "    #ENABLE FLOAT_POW", "    Dim PowLo As Word", "    Dim PowHi As Word",
        "    Dim BadLo As Word", "    Dim BadHi As Word", "    Dim Flags As Word",
        "    Dim Kept As Word", "    Asm", "        mov #0x1234, w8",
        // 1.5 ^ 2.5
        "        clr w0", "        mov #0x3fc0, w1", "        clr w2", "        mov #0x4020, w3",
        "        call __powf", "        mov w0, PowLo", "        mov w1, PowHi",
        // (-0) ^ -1
        "        clr w0", "        mov #0x8000, w1", "        clr w2", "        mov #0xbf80, w3",
        "        call __powf", "        mov w0, BadLo", "        mov w1, BadHi",
        "        mov _FP_FLAGS, w0", "        mov w0, Flags", "        mov w8, Kept", "    EndAsm",
        "    Stop"};
    const Compiled_run r = compile_and_run(lines, "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    std::uint16_t flags = 0;
    EXPECT_EQ(m.ram_word("PowLo") | static_cast<std::uint32_t>(m.ram_word("PowHi")) << 16,
              model_powf(bits(1.5f), bits(2.5f), flags));
    EXPECT_EQ(m.ram_word("BadLo") | static_cast<std::uint32_t>(m.ram_word("BadHi")) << 16,
              infinity | sign);
    EXPECT_EQ(m.ram_word("Flags"), 33);
    EXPECT_EQ(m.ram_word("Kept"), 0x1234);
}

} // namespace
