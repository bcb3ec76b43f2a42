// The sine, cosine and tangent: __sincosf with its selectors and the entries in front of it,
// held bit for bit to their models in the simulator over edge values, the points either side
// of the reduction's bounds and branch points, and seeded arguments by region; the models held
// to long double; the listed special values; the blocks the generator writes for them.

#include "Library_fixture.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Float_routine_texts.h"
#include "compiler/library/Library_generator.h"
#include "support/Compile_and_run.h"
#include "support/Float_maths_model.h"
#include "support/Float_trig_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// Arguments travel as 32-bit patterns: the builders below gather them into vectors, and
// check_every_entry runs each vector through the four simulated entries against the integer
// models. Another test measures those models against long double, so the two steps together tie
// the simulated routines to the mathematical functions. The tests on Library_fixture look at the
// text the generator writes: which entry falls through into __sincosf, which one jumps, and what
// gets requested. The last test compiles a program and calls the entries from its ASM block. The
// argument lists come from fixed seeds, so a failure repeats from run to run.
constexpr std::uint32_t sign_bit = 0x80000000;
// The same value that the cosine's entry puts in W2 with setm.w; the sine's entry clears W2
// instead.
constexpr std::uint16_t cosine_selector = 0xFFFF;

Fp_routine_runner& trig(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"__sinf", "__cosf", "__tanf", "__sincosf"}, device);
}

// Results are compared as patterns because a float comparison would treat -0 as equal to 0 and a
// NaN as unequal to itself. For example, bits(1.0f) is 0x3F800000.
std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The neighbours of a positive float, count units either side, and their negatives.
void add_around(std::vector<std::uint32_t>& xs, std::uint32_t x, int count = 1) {
    for (int d = -count; d <= count; ++d) {
        // Adjacent positive floats have adjacent patterns, so adding d moves d floats along. A
        // negative d wraps in the cast and the sum wraps back, which makes it a subtraction; x
        // must be at least count, or the pattern would run below zero. With count 1 each call adds
        // six values.
        const std::uint32_t near = x + static_cast<std::uint32_t>(d);
        xs.push_back(near);
        xs.push_back(near ^ sign_bit);
    }
}

// Values in [low, high), random signs: uniform, or uniform in the logarithm over a range of
// more than three decades.
std::vector<std::uint32_t> in_region(std::mt19937& random, double low, double high, int count) {
    std::vector<std::uint32_t> xs;
    // Testing low first keeps a region that starts at 0 out of the division and out of the
    // logarithm. From 1e6 to 1e38 the draw is logarithmic, so small exponents are reached too;
    // from 100 to 12868 the ratio is about 129 and the draw is uniform.
    const bool logarithmic = low > 0 && high / low > 1000;
    for (int i = 0; i < count; ++i) {
        // The generator gives 32 bits, so dividing by 2^32 puts u in [0, 1).
        const double u = static_cast<double>(random()) / 4294967296.0;
        const double v = logarithmic ? low * std::pow(high / low, u) : low + (high - low) * u;
        const std::uint32_t x = bits(static_cast<float>(v));
        // The sign takes a second draw, in a statement of its own, so the order of draws is fixed
        // and a seed gives the same list each time.
        xs.push_back((random() & 1u) != 0 ? x ^ sign_bit : x);
    }
    return xs;
}

// The reduction bound, 2π, the multiples of π/2 (where the reduction's N steps and the
// results pass zero or one) up to beyond the bound, ε, the edge values.
std::vector<std::uint32_t> branch_points() {
    std::vector<std::uint32_t> xs = float_edge_values();
    add_around(xs, 0x46491000, 2); // 12868
    add_around(xs, 0x40C90FDB);    // 2π
    add_around(xs, 0x39800000);    // ε = 2^-12
    add_around(xs, 0x3F800000);
    // The product is formed in double and rounded once to float, so the middle pattern is the
    // float nearest the multiple, and its neighbours lie on both sides of it.
    for (int k = 1; k <= 48; ++k) add_around(xs, bits(static_cast<float>(k * M_PI / 2)));
    // 8192·π/2 is about 12867.96, whose float 0x46490FDB lies 37 units under the bound 0x46491000,
    // while 8193·π/2 is about 12869.53 and lies beyond it. The list therefore has multiples on
    // either side of the change of reduction.
    for (const int k : {255, 256, 1023, 1024, 4095, 4096, 8191, 8192, 8193, 16384, 65536})
        add_around(xs, bits(static_cast<float>(k * M_PI / 2)));
    for (const float x : {1e-5f, 3.0f, 20000.0f, 1e6f, 1e20f, 3.0e38f}) add_around(xs, bits(x));
    return xs;
}

// Within 64 units of a multiple of π/2 up to the reduction's bound, random signs: where the
// sine or cosine passes zero and the reduction's error counts most.
std::vector<std::uint32_t> near_multiples(std::mt19937& random, int count) {
    std::vector<std::uint32_t> xs;
    for (int i = 0; i < count; ++i) {
        const int k = 1 + static_cast<int>(random() % 8192);
        // The additions run left to right in unsigned arithmetic: 0 to 128 is added before 64 is
        // taken off, giving an offset from -64 to 64. At k = 8192 the offset can carry the pattern
        // from 0x46490FDB past 0x46491000, so a few arguments fall beyond the bound.
        const std::uint32_t x = bits(static_cast<float>(k * M_PI / 2)) + random() % 129 - 64;
        xs.push_back((random() & 1u) != 0 ? x ^ sign_bit : x);
    }
    return xs;
}

// One generator feeds the regions, then the multiples, then the raw patterns, so changing a region
// or the count changes the arguments drawn after it. The result holds nine times per_region
// values: 2700 for 300.
std::vector<std::uint32_t> seeded_arguments(std::uint32_t seed, int per_region) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> xs;
    struct Region {
        double low, high;
    };
    for (const Region region :
         {Region{1e-38, 0.001}, Region{0, M_PI / 4}, Region{M_PI / 4, 2 * M_PI},
          Region{2 * M_PI, 100}, Region{100, 12868}, Region{12868, 1e6}, Region{1e6, 1e38}}) {
        const std::vector<std::uint32_t> part =
            in_region(random, region.low, region.high, per_region);
        xs.insert(xs.end(), part.begin(), part.end());
    }
    const std::vector<std::uint32_t> near = near_multiples(random, per_region);
    xs.insert(xs.end(), near.begin(), near.end());
    // Raw patterns bring in what the regions leave out: about one in 256 has an exponent of all
    // ones, an infinity or a NaN.
    for (int i = 0; i < per_region; ++i) xs.push_back(static_cast<std::uint32_t>(random()));
    return xs;
}

// Fixes the selector so that the model has the shape check_maths_grid takes, an argument and a
// flags reference; model_tanf already has it.
std::uint32_t sine_model(std::uint32_t x, std::uint16_t& flags) {
    return model_sincosf(x, false, flags);
}
std::uint32_t cosine_model(std::uint32_t x, std::uint16_t& flags) {
    return model_sincosf(x, true, flags);
}

// __sincosf itself with the cosine's selector in W2.
void check_cosine_selector(Fp_routine_runner& runner, const std::vector<std::uint32_t>& xs) {
    int failures = 0;
    for (const std::uint32_t x : xs) {
        std::uint16_t code = 0;
        const std::uint32_t expected = model_sincosf(x, true, code);
        Fp_registers registers = float_args(x);
        // Adds W2 to the registers that carry the argument, as a pair of register number and
        // value.
        registers.push_back({2, cosine_selector});
        const Fp_call_result r = runner.call("__sincosf", registers);
        // A code of 0 asks for more than a zero in the flags: the routine must not have written
        // them at all.
        const bool flags_right = code == 0 ? r.fp_flags_untouched : r.fp_flags == code;
        // The count is raised only when one of the three checks fails, since && stops before it
        // otherwise. Failures past the twenty-fifth are still counted for the total below but not
        // printed.
        if ((r.result() != expected || !flags_right || !r.contract_fault.empty()) &&
            ++failures <= 25)
            ADD_FAILURE() << "__sincosf(" << hex32(x) << ", 0xFFFF) gave " << hex32(r.result())
                          << " flags " << r.fp_flags << ", expected " << hex32(expected) << " code "
                          << code << " " << r.contract_fault;
    }
    EXPECT_EQ(failures, 0) << "of " << xs.size();
}

// The grid check has no parameter for a selector, so the cosine's path through a direct call of
// __sincosf gets its own loop.
void check_every_entry(Fp_routine_runner& runner, const std::vector<std::uint32_t>& xs,
                       std::uint32_t seed) {
    check_maths_grid(runner, "__sinf", xs, sine_model, seed);
    check_maths_grid(runner, "__cosf", xs, cosine_model, seed);
    check_maths_grid(runner, "__tanf", xs, model_tanf, seed);
    check_maths_grid(runner, "__sincosf", xs, sine_model, seed); // selector 0 in W2
    check_cosine_selector(runner, xs);
}

TEST(Float_trig_routines, constants_are_the_floats_of_their_decimal_values) {
    // strtof rounds the written decimal to a float again, so a pattern and its decimal cannot
    // drift apart when one of them is edited.
    for (const Float_constant& constant : sincosf_constants())
        EXPECT_EQ(constant.bits, bits(std::strtof(constant.decimal, nullptr))) << constant.role;
}

// The low bits of the polynomial's smallest terms rarely reach a result: each constant's halves
// stand in the text as immediates (a zero low word cleared).
TEST(Float_trig_routines, the_text_loads_each_constant_as_its_pattern) {
    const std::string text(sincosf_text.text);
    // Builds the line expected for one half, the low one in W2 and the high one in W3. A pattern
    // of 0x3F000000 is looked for as "Clr.w W2" and "Mov.w #0x3F00,W3". Case, spacing and the four
    // hex digits must match the text exactly.
    const auto immediate = [](std::uint32_t half, int reg) {
        if (half == 0 && reg == 2) return std::string("Clr.w W2");
        char line[32];
        std::snprintf(line, sizeof line, "Mov.w #0x%04X,W%d", static_cast<unsigned>(half), reg);
        return std::string(line);
    };
    for (const Float_constant& constant : sincosf_constants()) {
        EXPECT_NE(text.find(immediate(constant.bits & 0xFFFFu, 2)), std::string::npos)
            << constant.role;
        EXPECT_NE(text.find(immediate(constant.bits >> 16, 3)), std::string::npos) << constant.role;
    }
}

TEST(Float_trig_routines, branch_points_match_the_models) {
    check_every_entry(trig(), branch_points(), 0);
}

TEST(Float_trig_routines, seeded_arguments_by_region_match_the_models) {
    check_every_entry(trig(), seeded_arguments(0x51C0, 300), 0x51C0);
}

TEST(Float_trig_routines, the_other_device_families_match_the_models) {
    // 225 arguments and the edge values, run through the entries on both devices.
    std::vector<std::uint32_t> xs = seeded_arguments(0x7A11, 25);
    const std::vector<std::uint32_t> edges = float_edge_values();
    xs.insert(xs.end(), edges.begin(), edges.end());
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) {
        // Names the device in failures reported from inside the helpers, which do not know it.
        SCOPED_TRACE(device);
        check_every_entry(trig(device), xs, 0x7A11);
    }
}

// The listed results, through the entries the program calls.
TEST(Float_trig_routines, special_values) {
    struct Row {
        const char* label;
        std::uint32_t x;
        std::uint32_t result;
        std::uint16_t code; // 0: _FP_FLAGS untouched
    };
    // An infinity of either sign gives the one pattern 0xFFFF7FFF. A signalling NaN keeps its sign
    // and payload and gains the quiet bit: 0x7F800001 becomes 0x7FC00001. The sine returns -0 for
    // -0 and returns 1e-5, which is below 2^-12, unchanged.
    const Row rows[] = {
        {"__sinf", 0x00000000, 0x00000000, 0},        {"__sinf", 0x80000000, 0x80000000, 0},
        {"__cosf", 0x00000000, 0x3F800000, 0},        {"__cosf", 0x80000000, 0x3F800000, 0},
        {"__sinf", bits(1e-5f), bits(1e-5f), 0},      {"__sinf", 0x7F800000, 0xFFFF7FFF, 33},
        {"__cosf", 0xFF800000, 0xFFFF7FFF, 33},       {"__cosf", 0x7F800000, 0xFFFF7FFF, 33},
        {"__sinf", 0x7F800001, 0x7FC00001, 33},       {"__cosf", 0xFFA00000, 0xFFE00000, 33},
        {"__tanf", 0x7FC00000, 0x7FC00000, 33},       {"__tanf", 0xFF800000, 0xFFFF7FFF, 33},
        {"__cosf", bits(3.14159265f), 0xBF800000, 0}, {"__sinf", bits(1.57079633f), 0x3F800000, 0},
    };
    for (const Row& row : rows) {
        const Fp_call_result r = trig().call(row.label, float_args(row.x));
        EXPECT_EQ(hex32(r.result()), hex32(row.result)) << row.label << "(" << hex32(row.x) << ")";
        if (row.code == 0)
            EXPECT_TRUE(r.fp_flags_untouched) << row.label << "(" << hex32(row.x) << ")";
        else
            EXPECT_EQ(r.fp_flags, row.code) << row.label << "(" << hex32(row.x) << ")";
        EXPECT_EQ(r.contract_fault, "") << row.label << "(" << hex32(row.x) << ")";
    }
    // sin ±3 to full precision (N = 1, f = 3 - π), tan(π/4) within rounding; sin 20000 goes
    // through the remainder by the float 2π first (the true sine is 0.58198).
    const auto value = [](const char* label, float x) {
        return std::bit_cast<float>(trig().call(label, float_args(bits(x))).result());
    };
    EXPECT_EQ(value("__sinf", 3.0f), static_cast<float>(std::sin(3.0L)));
    EXPECT_EQ(value("__sinf", -3.0f), static_cast<float>(std::sin(-3.0L)));
    EXPECT_NEAR(value("__tanf", static_cast<float>(M_PI / 4)), 1.0f, 2e-7f);
    // 20000 holds the float 2π 3183 times and leaves about 0.62061, whose sine is 0.58153. That
    // float is about 1.75e-7 larger than 2π, which over 3183 turns makes the shift of about 5.6e-4
    // from the true remainder.
    EXPECT_NEAR(value("__sinf", 20000.0f), 0.58153f, 1e-5f);
    EXPECT_NEAR(value("__cosf", 20000.0f), std::cos(std::fmod(20000.0L, 6.2831854820251465L)),
                4e-7L);
}

// The model against long double. Beyond 12868 the routine works on x's remainder by the float
// 2π, exact, so that is where the exact value is taken. The two-part π shifts the argument by
// up to |N|·2^-33, allowed as that times the slope.
struct Bound_case {
    const char* name;
    double ulps;
};

// The spacing of floats at the exact value: 2^-23 for 1. Exponents under -126 are held there
// because denormals share one spacing, 2^-149; zero is set to the same exponent, as ilogb has no
// real exponent to give for it.
long double ulp_of(long double exact) {
    int exponent = std::ilogb(std::fabs(exact));
    if (exact == 0 || exponent < -126) exponent = -126;
    return std::ldexp(1.0L, exponent - 23);
}

TEST(Float_trig_routines, models_stay_within_their_bounds_of_long_double) {
    std::mt19937 random(0xB0DE);
    struct Region {
        double low, high;
    };
    const Region regions[] = {{1e-40, 0.01},   {0.01, M_PI / 4}, {M_PI / 4, 2 * M_PI},
                              {2 * M_PI, 200}, {200, 12868},     {12868, 1e7},
                              {1e7, 3e38}};
    std::vector<std::uint32_t> xs;
    for (const Region& region : regions) {
        const std::vector<std::uint32_t> part = in_region(random, region.low, region.high, 20000);
        xs.insert(xs.end(), part.begin(), part.end());
    }
    const std::vector<std::uint32_t> near = near_multiples(random, 40000);
    xs.insert(xs.end(), near.begin(), near.end());
    const std::vector<std::uint32_t> points = branch_points();
    xs.insert(xs.end(), points.begin(), points.end());

    // The loop's index picks both the row here and the branch below, so their orders must agree.
    // The figures are what is tolerated on top of the allowance for the two-part π.
    const Bound_case cases[] = {{"sin", 3}, {"cos", 3}, {"tan", 5}};
    for (int which = 0; which < 3; ++which) {
        long double worst = 0;
        std::uint32_t worst_x = 0;
        int failures = 0;
        for (const std::uint32_t x : xs) {
            // Zeros, infinities and NaNs have no error to measure in units; the tests above hold
            // them to exact patterns.
            if ((x & 0x7FFFFFFFu) == 0 || (x & 0x7F800000u) == 0x7F800000u) continue;
            std::uint16_t code = 0;
            std::uint32_t result = 0;
            const Sincos_reduction sine = model_sincosf_reduction(x, false);
            const Sincos_reduction cosine = model_sincosf_reduction(x, true);
            // The exact value is taken at the reduced argument for all three functions; the
            // cosine's reduction supplies only its multiple.
            const long double a = std::bit_cast<float>(sine.argument);
            long double exact = 0, slope = 0;
            long double multiple = std::abs(sine.multiple);
            if (which == 0) {
                result = model_sincosf(x, false, code);
                exact = std::sin(a);
                slope = std::cos(a);
            } else if (which == 1) {
                result = model_sincosf(x, true, code);
                exact = std::cos(a);
                // The derivative of the cosine is -sin, but the sign does not matter, since the
                // allowance takes the slope's magnitude.
                slope = std::sin(a);
                multiple = std::abs(cosine.multiple);
            } else {
                result = model_tanf(x, code);
                exact = std::tan(a);
                slope = 1 / (std::cos(a) * std::cos(a));
                // The tangent is a quotient of both functions, so it is allowed the larger of
                // their two multiples.
                multiple = std::max(multiple, static_cast<long double>(std::abs(cosine.multiple)));
            }
            const std::uint32_t magnitude = result & 0x7FFFFFFFu;
            if (exact == 0 || magnitude == 0 || magnitude >= 0x7F800000u) continue;
            // Near a zero of the function the units are tiny and this term dominates. With N =
            // 4096, slope 1 and an exact value of 2^-11, the shift is 2^-21 and a unit is 2^-34,
            // so 8192 units are allowed.
            const long double allowance =
                multiple * std::ldexp(1.0L, -33) * std::fabs(slope) / ulp_of(exact);
            // This is negative when the error stays within the allowance; worst starts at 0 and
            // then does not move.
            const long double excess = ulps_from(result, exact) - allowance;
            if (excess > worst) {
                worst = excess;
                worst_x = x;
            }
            if (excess > cases[which].ulps && ++failures <= 10)
                ADD_FAILURE() << cases[which].name << "(" << hex32(x) << ") = " << hex32(result)
                              << ": " << static_cast<double>(ulps_from(result, exact))
                              << " ulps, allowance " << static_cast<double>(allowance);
        }
        EXPECT_EQ(failures, 0) << cases[which].name;
        // Puts the largest excess and its argument in the test report even when the test passes,
        // so a change that eats into the margin can be seen before it fails.
        RecordProperty(std::string(cases[which].name) + "_worst_ulps_beyond_allowance",
                       std::to_string(static_cast<double>(worst)) + " at " + hex32(worst_x));
    }
}

// The blocks the generator writes for the entries, with the flags set directly.
class Float_trig_blocks : public Library_fixture {};

TEST_F(Float_trig_blocks, the_sine_alone_runs_into_sincosf) {
    const Lines lines = blocks_for({"__sinf"});
    // No jump stands between clr.w and __sincosf: the entry runs straight on into it with selector
    // 0, so nothing may be written between them.
    EXPECT_EQ(from(lines, ".global __sinf", 5), (Lines{".global __sinf", "__sinf:", "    clr.w w2",
                                                       ".global __sincosf", "__sincosf:"}));
    EXPECT_EQ(index_of(lines, "__cosf:"), -1);
    // These are the routines that __sincosf brings in, though only __sinf was asked for.
    for (const char* requested : {"__funpack:", "___ltsf2:", "__fmodrem:", "___mulsf3:",
                                  "___addsf3:", "___subsf3:", "___fixsfsi:", "___floatsisf:"})
        EXPECT_GE(index_of(lines, requested), 0) << requested;
    EXPECT_TRUE(messages().empty());
}

TEST_F(Float_trig_blocks, the_cosine_alone_runs_into_sincosf) {
    const Lines lines = blocks_for({"__cosf"});
    EXPECT_EQ(from(lines, ".global __cosf", 5), (Lines{".global __cosf", "__cosf:", "    setm.w w2",
                                                       ".global __sincosf", "__sincosf:"}));
    EXPECT_EQ(index_of(lines, "__sinf:"), -1);
}

TEST_F(Float_trig_blocks, the_cosine_jumps_over_a_written_sine) {
    const Lines lines = blocks_for({"__cosf", "__sinf"});
    // With both entries written, the sine's stands between the cosine's and __sincosf. Without the
    // jump the cosine would run into clr.w w2, lose its selector and return a sine.
    EXPECT_EQ(from(lines, ".global __cosf", 8),
              (Lines{".global __cosf", "__cosf:", "    setm.w w2", "    bra __sincosf",
                     ".global __sinf", "__sinf:", "    clr.w w2", ".global __sincosf"}));
}

TEST_F(Float_trig_blocks, the_tangent_writes_both_entries_and_has_no_global_line) {
    const Lines lines = blocks_for({"__tanf"});
    // The argument waits on the stack during the cosine's call, and the cosine waits in W6:W7
    // during the sine's; hence W6:W7 are saved first and restored last. The division then finds
    // the sine in W0:W1 and the cosine in W2:W3, giving sine over cosine.
    EXPECT_EQ(from(lines, "__tanf:", 15),
              (Lines{"__tanf:", "    push.d w6", "    push.d w0", "    rcall __cosf",
                     "    mov.d w0,w6", "    pop.d w0", "    rcall __sinf", "    mov.d w6,w2",
                     "    rcall ___divsf3", "    pop.d w6", "    return", ".global __cosf",
                     "__cosf:", "    setm.w w2", "    bra __sincosf"}));
    EXPECT_FALSE(holds(lines, ".global __tanf"));
    EXPECT_GE(index_of(lines, "__sinf:"), 0);
    EXPECT_GE(index_of(lines, "__sincosf:"), 0);
    EXPECT_GE(index_of(lines, "___divsf3:"), 0);
    EXPECT_TRUE(messages().empty());
}

// Suppressed, __sincosf is the user's own, elsewhere: each entry jumps to it, and its requests
// are not made.
TEST_F(Float_trig_blocks, a_suppressed_sincosf_is_reached_by_jumps) {
    suppress("__sincosf");
    Lines lines = blocks_for({"__sinf"});
    EXPECT_EQ(from(lines, ".global __sinf", 4),
              (Lines{".global __sinf", "__sinf:", "    clr.w w2", "    bra __sincosf"}));
    EXPECT_EQ(index_of(lines, "__sincosf:"), -1);
    EXPECT_EQ(index_of(lines, "___mulsf3:"), -1);
    // Resets the fixture between requests so that blocks of the last one do not show up in the
    // next; the suppression has to be made again afterwards.
    TearDown();
    SetUp();
    suppress("__sincosf");
    lines = blocks_for({"__cosf"});
    EXPECT_EQ(from(lines, ".global __cosf", 4),
              (Lines{".global __cosf", "__cosf:", "    setm.w w2", "    bra __sincosf"}));
    EXPECT_EQ(count_starting(lines, "    bra __sincosf"), 1);
    TearDown();
    SetUp();
    suppress("__sincosf");
    lines = blocks_for({"__cosf", "__sinf"});
    // Neither entry can fall through when __sincosf is not written here, so the sine needs its
    // jump as well as the cosine.
    EXPECT_EQ(count_starting(lines, "    bra __sincosf"), 2);
}

// Whatever __sincosf's text reaches is defined in it or in a block it requests.
TEST_F(Float_trig_blocks, every_block_of_the_group_here_is_built) {
    const Lines lines = blocks_for({"__tanf", "__cosf", "__sinf", "__sincosf"});
    EXPECT_EQ(count_starting(messages(), "    *** Not supported yet"), 0);
    EXPECT_TRUE(messages().empty());
    // Three entries lead to __sincosf and it is also asked for by name, yet it must be defined
    // once, or the label would be a duplicate.
    EXPECT_EQ(count_starting(lines, "__sincosf:"), 1);
}

// Enabled, the entries build with _FP_FLAGS declared and run from an ASM block.
TEST(Float_trig_program, enabled_entries_run_from_an_asm_block) {
    // W8 gets a marker before the first call and is stored after the last, so one comparison
    // covers its survival through all four calls.
    std::vector<std::string> lines = {"    #ENABLE FLOAT_SIN, FLOAT_COS, FLOAT_TAN",
                                      "    Dim SinLo As Word",
                                      "    Dim SinHi As Word",
                                      "    Dim CosLo As Word",
                                      "    Dim CosHi As Word",
                                      "    Dim TanLo As Word",
                                      "    Dim TanHi As Word",
                                      "    Dim Flags As Word",
                                      "    Dim Kept As Word",
                                      "    Asm",
                                      "        mov #0x1234, w8"};
    const char* calls[][3] = {
        {"__sinf", "SinLo", "SinHi"}, {"__cosf", "CosLo", "CosHi"}, {"__tanf", "TanLo", "TanHi"}};
    // Each call gets 1.0, 0x3F800000, with its low word in W0 and its high word in W1, and the
    // result is stored from the same pair. W0 and W1 are loaded afresh each time because the
    // result overwrites them.
    for (const auto& call : calls)
        lines.insert(lines.end(), {"        clr w0", "        mov #0x3f80, w1",
                                   std::string("        call ") + call[0],
                                   std::string("        mov w0, ") + call[1],
                                   std::string("        mov w1, ") + call[2]});
    // The last call passes +infinity, 0x7F800000, so that _FP_FLAGS holds the error code 33 when
    // it is read; its result is not kept.
    lines.insert(lines.end(), {"        clr w0", "        mov #0x7f80, w1", "        call __sinf",
                               "        mov _FP_FLAGS, w0", "        mov w0, Flags",
                               "        mov w8, Kept", "    EndAsm", "    Stop"});
    const Compiled_run r = compile_and_run(lines, "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    const auto value = [&](const char* low, const char* high) {
        // The high word is widened before the shift, so a set top bit moves into bit 31 in
        // unsigned arithmetic.
        return m.ram_word(low) | static_cast<std::uint32_t>(m.ram_word(high)) << 16;
    };
    std::uint16_t code = 0;
    EXPECT_EQ(hex32(value("SinLo", "SinHi")), hex32(model_sincosf(0x3F800000, false, code)));
    EXPECT_EQ(hex32(value("CosLo", "CosHi")), hex32(model_sincosf(0x3F800000, true, code)));
    EXPECT_EQ(hex32(value("TanLo", "TanHi")), hex32(model_tanf(0x3F800000, code)));
    EXPECT_EQ(m.ram_word("Flags"), 33);
    EXPECT_EQ(m.ram_word("Kept"), 0x1234);
}

} // namespace
