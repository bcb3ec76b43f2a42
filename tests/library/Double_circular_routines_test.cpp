// The double sine, cosine and tangent: __sincosfl with its selectors and the entries in front of
// it, and __tanl, held bit for bit to their models in the simulator over edge values, the
// points either side of the reductions' bounds and branch points, and seeded arguments by
// region; the models held to long double; the listed special values; the blocks the generator
// writes for them; a compiled program that calls each entry.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Double_routine_texts.h"
#include "platform/Letter_case.h"
#include "support/Compile_and_run.h"
#include "support/Double_maths_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"
#include "support/Fp_operands.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000u;

Fp_routine_runner& circular(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"__sinl", "__cosl", "__tanl"}, device);
}

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The neighbours of a positive double, count units either side, and their negatives.
void add_around(std::vector<std::uint64_t>& xs, std::uint64_t x, int count = 1) {
    for (int d = -count; d <= count; ++d) {
        const std::uint64_t near = x + static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
        xs.push_back(near);
        xs.push_back(near ^ sign_bit);
    }
}

// Values in [low, high), random signs: uniform, or uniform in the logarithm over a range of
// more than three decades.
std::vector<std::uint64_t> in_region(std::mt19937_64& random, double low, double high, int count) {
    std::vector<std::uint64_t> xs;
    const bool logarithmic = low > 0 && high / low > 1000;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        const double u = unit(random);
        const double v = logarithmic ? low * std::pow(high / low, u) : low + (high - low) * u;
        const std::uint64_t x = bits(v);
        xs.push_back((random() & 1u) != 0 ? x ^ sign_bit : x);
    }
    return xs;
}

// The double nearest k·π/2.
std::uint64_t half_pi_multiple(long long k) {
    return bits(static_cast<double>(static_cast<long double>(k) * 1.5707963267948966192313L));
}

// The reductions' bounds, the tiny bound, 2π and π, the multiples of π/2 where N steps and
// the results pass zero or one (N beyond 16 bits near 1e8 among them), the edge values.
std::vector<std::uint64_t> branch_points() {
    std::vector<std::uint64_t> xs = double_edge_values();
    add_around(xs, 0x41B1C5831A000000u, 2); // 298156826
    add_around(xs, 0x41A1C5831A000000u, 2); // 149078413
    add_around(xs, 0x3E46A09E667F3BCDu, 2); // 2^-26.5
    add_around(xs, 0x401921FB54442D18u);    // 2π
    add_around(xs, 0x400921FB54442D18u);    // π
    add_around(xs, 0x3FE921FB54442D18u);    // π/4
    for (long long k = 1; k <= 24; ++k) add_around(xs, half_pi_multiple(k));
    for (const long long k : {255LL, 256LL, 65535LL, 65536LL, 65537LL, 131071LL, 131072LL,
                              63661977LL, 63661978LL, 94906265LL, 189812530LL, 189812531LL})
        add_around(xs, half_pi_multiple(k));
    for (const double x : {1e-300, 1e-10, 3.0, 20000.0, 1.0e8, 3.0e8, 1e15, 1e300})
        add_around(xs, bits(x));
    xs.push_back(0x0000000000000001u); // the smallest subnormal and a large one
    xs.push_back(0x800FFFFFFFFFFFFFu);
    return xs;
}

// Within 64 units of a multiple of π/2 below the sine's bound, random signs: where the results
// pass zero or one and the reduction's error counts most.
std::vector<std::uint64_t> near_multiples(std::mt19937_64& random, int count) {
    std::vector<std::uint64_t> xs;
    for (int i = 0; i < count; ++i) {
        const long long k = 1 + static_cast<long long>(random() % (i % 2 == 0 ? 2000 : 189812530));
        const std::uint64_t x = half_pi_multiple(k) + random() % 129 - 64;
        xs.push_back((random() & 1u) != 0 ? x ^ sign_bit : x);
    }
    return xs;
}

struct Region {
    double low, high;
};
constexpr Region regions[] = {{1e-300, 1e-3},    {0, M_PI / 4}, {M_PI / 4, 2 * M_PI},
                              {2 * M_PI, 100},   {100, 1e5},    {1e5, 298156826},
                              {298156826, 1e10}, {1e10, 1e300}};

std::vector<std::uint64_t> seeded_arguments(std::uint32_t seed, int per_region) {
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> xs;
    for (const Region& region : regions) {
        const std::vector<std::uint64_t> part =
            in_region(random, region.low, region.high, per_region);
        xs.insert(xs.end(), part.begin(), part.end());
    }
    const std::vector<std::uint64_t> near = near_multiples(random, per_region);
    xs.insert(xs.end(), near.begin(), near.end());
    for (int i = 0; i < per_region; ++i) xs.push_back(random());
    return xs;
}

std::uint64_t sine_model(std::uint64_t x, std::uint16_t& flags) {
    return model_sincosfl(x, false, flags);
}
std::uint64_t cosine_model(std::uint64_t x, std::uint16_t& flags) {
    return model_sincosfl(x, true, flags);
}

// __sincosfl itself with the sine's selector in W4 (the grid's W4 of 0 is the cosine's).
void check_sine_selector(Fp_routine_runner& runner, const std::vector<std::uint64_t>& xs) {
    int failures = 0;
    for (const std::uint64_t x : xs) {
        std::uint16_t code = 0;
        const std::uint64_t expected = model_sincosfl(x, false, code);
        const Fp_call_result r = runner.call("__sincosfl", double_args(x, 1));
        const bool flags_right = code == 0 ? r.fp_flags_untouched : r.fp_flags == code;
        if ((r.result64() != expected || !flags_right || !r.contract_fault.empty()) &&
            ++failures <= 25)
            ADD_FAILURE() << "__sincosfl(" << hex64(x) << ", 1) gave " << hex64(r.result64())
                          << " flags " << r.fp_flags << ", expected " << hex64(expected) << " code "
                          << code << " " << r.contract_fault;
    }
    EXPECT_EQ(failures, 0) << "of " << xs.size();
}

void check_every_entry(Fp_routine_runner& runner, const std::vector<std::uint64_t>& xs,
                       std::uint32_t seed) {
    check_double_maths_grid(runner, "__sinl", xs, sine_model, seed);
    check_double_maths_grid(runner, "__cosl", xs, cosine_model, seed);
    check_double_maths_grid(runner, "__tanl", xs, model_tanl, seed);
}

TEST(Double_circular_routines, constants_are_the_doubles_of_their_decimal_values) {
    for (const auto constants : {sincosfl_constants(), tanl_constants()})
        for (const Circular_constant& constant : constants)
            EXPECT_EQ(hex64(constant.bits), hex64(bits(std::strtod(constant.decimal, nullptr))))
                << constant.role;
}

// Each constant stands in its text as immediates, the top word into W7 or W3; a zero word may
// be cleared instead.
TEST(Double_circular_routines, the_texts_load_each_constant_as_its_pattern) {
    const auto immediate = [](std::uint64_t constant, int word, int reg) {
        char line[32];
        std::snprintf(line, sizeof line, "Mov.w #0x%04X,W%d",
                      static_cast<unsigned>(constant >> (16 * word) & 0xFFFF), reg);
        return std::string(line);
    };
    const struct {
        std::string_view text;
        std::span<const Circular_constant> constants;
    } texts[] = {{sincosfl_text.text, sincosfl_constants()}, {tanl_text.text, tanl_constants()}};
    for (const auto& [text, constants] : texts)
        for (const Circular_constant& constant : constants) {
            const bool top_in_w7 = text.find(immediate(constant.bits, 3, 7)) != std::string::npos;
            const bool top_in_w3 = text.find(immediate(constant.bits, 3, 3)) != std::string::npos;
            EXPECT_TRUE(top_in_w7 || top_in_w3) << constant.role;
            for (int word = 0; word < 3; ++word)
                if ((constant.bits >> (16 * word) & 0xFFFF) != 0) {
                    EXPECT_NE(text.find(immediate(constant.bits, word, 4 + word)),
                              std::string::npos)
                        << constant.role << " word " << word;
                }
        }
}

TEST(Double_circular_routines, branch_points_match_the_models) {
    const std::vector<std::uint64_t> xs = branch_points();
    check_every_entry(circular(), xs, 0);
    check_double_maths_grid(circular(), "__sincosfl", xs, cosine_model); // selector 0 in W4
    check_sine_selector(circular(), xs);
}

TEST(Double_circular_routines, seeded_arguments_by_region_match_the_models) {
    check_every_entry(circular(), seeded_arguments(0x51C0, 60), 0x51C0);
}

TEST(Double_circular_routines, the_other_device_families_match_the_models) {
    std::vector<std::uint64_t> xs = seeded_arguments(0x7A11, 3);
    for (const std::uint64_t x : {0x7FF0000000000000u, 0xFFF4000000000001u, 0x8000000000000000u,
                                  0x41B1C5831A000000u, 0x41A1C5831A000000u})
        xs.push_back(x);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        check_every_entry(circular(device), xs, 0x7A11);
    }
}

// The listed results, through the entries the program calls.
TEST(Double_circular_routines, special_values) {
    constexpr std::uint64_t nan = 0x7FFFFFFFFFFFFFFFu;
    constexpr std::uint64_t half_pi = 0x3FF921FB54442D18u; // the double nearest π/2
    struct Row {
        const char* label;
        std::uint64_t x;
        std::uint64_t result;
        std::uint16_t code; // 0: _FP_FLAGS untouched
    };
    const Row rows[] = {
        {"__sinl", 0x0000000000000000u, 0x0000000000000000u, 0},
        {"__sinl", 0x8000000000000000u, 0x8000000000000000u, 0},
        {"__cosl", 0x0000000000000000u, 0x3FF0000000000000u, 0},
        {"__cosl", 0x8000000000000000u, 0x3FF0000000000000u, 0},
        {"__tanl", 0x0000000000000000u, 0x0000000000000000u, 0},
        {"__tanl", 0x8000000000000000u, 0x8000000000000000u, 0},
        {"__sinl", bits(1e-9), bits(1e-9), 0},
        {"__tanl", bits(-1e-9), bits(-1e-9), 0},
        {"__sinl", 0x0000000000000001u, 0x0000000000000001u, 0},
        {"__sinl", 0x7FF0000000000000u, nan, 33},
        {"__sinl", 0xFFF0000000000000u, nan, 33},
        {"__cosl", 0x7FF0000000000000u, nan, 33},
        {"__cosl", 0xFFF0000000000000u, nan, 33},
        {"__tanl", 0x7FF0000000000000u, nan, 33},
        {"__tanl", 0xFFF0000000000000u, nan, 33},
        {"__sinl", 0x7FF0000000000001u, 0x7FF8000000000001u, 33},
        {"__cosl", 0xFFF4000000000000u, 0xFFFC000000000000u, 33},
        {"__tanl", 0x7FF8000000000123u, 0x7FF8000000000123u, 33},
        {"__sinl", half_pi, 0x3FF0000000000000u, 0},
    };
    for (const Row& row : rows) {
        const Fp_call_result r = circular().call(row.label, double_args(row.x));
        const std::string call = std::string(row.label) + "(" + hex64(row.x) + ")";
        EXPECT_EQ(hex64(r.result64()), hex64(row.result)) << call;
        if (row.code == 0)
            EXPECT_TRUE(r.fp_flags_untouched) << call;
        else
            EXPECT_EQ(r.fp_flags, row.code) << call;
        EXPECT_EQ(r.contract_fault, "") << call;
    }
    // None of these stores a code, the tangent's near its poles included.
    const auto value = [](const char* label, std::uint64_t x) {
        const Fp_call_result r = circular().call(label, double_args(x));
        EXPECT_TRUE(r.fp_flags_untouched) << label << "(" << hex64(x) << ")";
        return std::bit_cast<double>(r.result64());
    };
    // sin 3e8 goes through the remainder by the stored 2π first: the true sine is -0.43955205.
    EXPECT_NEAR(value("__sinl", bits(3.0e8)), -0.43955204, 5e-9);
    // Near the zeros the stored C1 + C2 and the rounding of N·C2 shift the argument by up to
    // 2^-62 (N = 1): cos and sin come out within that of the true values, tan's reciprocal
    // within that relatively.
    EXPECT_NEAR(value("__cosl", half_pi), 6.123233995736766e-17, 0x1p-62);
    EXPECT_NEAR(value("__tanl", half_pi), 1.633123935319537e16, 1.633e16 * 0x1p-62 / 6.1e-17);
    EXPECT_NEAR(value("__sinl", bits(M_PI)), 1.2246467991473532e-16, 0x1p-62);
    EXPECT_NEAR(value("__tanl", bits(M_PI / 4)), 1.0, 2.3e-16);
    EXPECT_EQ(value("__sinl", bits(3.0)), static_cast<double>(std::sin(3.0L)));
    EXPECT_EQ(value("__sinl", bits(-3.0)), static_cast<double>(std::sin(-3.0L)));
    // N near 6.4e7, beyond 16 bits: the sign and the reciprocal still follow its parity.
    for (const double x : {1.0e8, 1.0e8 + 1.0, -1.0e8 - 0.5})
        EXPECT_NEAR(value("__tanl", bits(x)),
                    static_cast<double>(std::tan(static_cast<long double>(x))),
                    1e-6 * std::fabs(static_cast<double>(std::tan(static_cast<long double>(x)))))
            << x;
}

// The models against long double. From the bound on the routine works on x's remainder by the
// stored 2π (π for the tangent), exact, so that is where the exact value is taken. The two-part
// π shifts the argument by up to |N|·2^-62, allowed as that times the slope.
TEST(Double_circular_routines, models_stay_within_their_bounds_of_long_double) {
    std::mt19937_64 random(0xB0DE);
    std::vector<std::uint64_t> xs;
    for (const Region& region : regions) {
        const std::vector<std::uint64_t> part = in_region(random, region.low, region.high, 25000);
        xs.insert(xs.end(), part.begin(), part.end());
    }
    const std::vector<std::uint64_t> near = near_multiples(random, 60000);
    xs.insert(xs.end(), near.begin(), near.end());
    for (int i = 0; i < 20000; ++i) xs.push_back(random());
    const std::vector<std::uint64_t> points = branch_points();
    xs.insert(xs.end(), points.begin(), points.end());

    struct Bound_case {
        const char* name;
        double ulps;
    };
    const Bound_case cases[] = {{"sin", 3}, {"cos", 3}, {"tan", 5}};
    for (int which = 0; which < 3; ++which) {
        long double worst = 0;
        std::uint64_t worst_x = 0;
        int failures = 0;
        for (const std::uint64_t x : xs) {
            if ((x & ~sign_bit) == 0 || (x & 0x7FF0000000000000u) == 0x7FF0000000000000u) continue;
            std::uint16_t code = 0;
            std::uint64_t result = 0;
            long double exact = 0, slope = 0, multiple = 0;
            if (which < 2) {
                const Circular_reduction reduction = model_sincosfl_reduction(x, which == 1);
                const long double a = std::bit_cast<double>(reduction.argument);
                result = model_sincosfl(x, which == 1, code);
                exact = which == 0 ? std::sin(a) : std::cos(a);
                slope = which == 0 ? std::cos(a) : std::sin(a);
                multiple = std::abs(static_cast<long double>(reduction.multiple));
            } else {
                const Circular_reduction reduction = model_tanl_reduction(x);
                const long double a = std::bit_cast<double>(reduction.argument);
                result = model_tanl(x, code);
                exact = std::tan(a);
                slope = 1 / (std::cos(a) * std::cos(a));
                multiple = std::abs(static_cast<long double>(reduction.multiple));
            }
            const std::uint64_t magnitude = result & ~sign_bit;
            if (exact == 0 || magnitude == 0 || magnitude >= 0x7FF0000000000000u) continue;
            int exponent = std::ilogb(std::fabs(exact));
            if (exponent < -1022) exponent = -1022;
            const long double ulp = std::ldexp(1.0L, exponent - 52);
            const long double allowance = multiple * std::ldexp(1.0L, -62) * std::fabs(slope) / ulp;
            const long double excess = double_ulps_from(result, exact) - allowance;
            if (excess > worst) {
                worst = excess;
                worst_x = x;
            }
            if (excess > cases[which].ulps && ++failures <= 10)
                ADD_FAILURE() << cases[which].name << "(" << hex64(x) << ") = " << hex64(result)
                              << ": " << static_cast<double>(double_ulps_from(result, exact))
                              << " ulps, allowance " << static_cast<double>(allowance);
        }
        EXPECT_EQ(failures, 0) << cases[which].name;
        RecordProperty(std::string(cases[which].name) + "_worst_ulps_beyond_allowance",
                       std::to_string(static_cast<double>(worst)) + " at " + hex64(worst_x));
    }
}

// Sine and tangent are odd, the cosine even, bit for bit, on the models the routines equal.
TEST(Double_circular_routines, the_models_are_odd_and_even) {
    std::mt19937_64 random(0x0DD);
    std::vector<std::uint64_t> xs = seeded_arguments(0x0DD5, 4000);
    const std::vector<std::uint64_t> points = branch_points();
    xs.insert(xs.end(), points.begin(), points.end());
    int failures = 0;
    for (const std::uint64_t x : xs) {
        if ((x & 0x7FF0000000000000u) == 0x7FF0000000000000u) continue;
        std::uint16_t code = 0;
        const bool odd_sine = model_sincosfl(x ^ sign_bit, false, code) ==
                              (model_sincosfl(x, false, code) ^ sign_bit);
        const bool even_cosine =
            model_sincosfl(x ^ sign_bit, true, code) == model_sincosfl(x, true, code);
        const bool odd_tangent = model_tanl(x ^ sign_bit, code) == (model_tanl(x, code) ^ sign_bit);
        if (!(odd_sine && even_cosine && odd_tangent) && ++failures <= 10)
            ADD_FAILURE() << hex64(x) << " sine " << odd_sine << " cosine " << even_cosine
                          << " tangent " << odd_tangent;
    }
    EXPECT_EQ(failures, 0);
}

// The labels outside each text that it calls or jumps to, as the texts' table lists them.
TEST(Double_circular_routines, each_text_reaches_the_labels_of_its_row) {
    const struct {
        const Fp_routine_text& routine;
        std::set<std::string> row;
    } texts[] = {
        {sincosfl_text,
         {"__dtype", "___ltdf2", "__fmodl", "___muldf3", "___adddf3", "___fixdfsi", "___floatsidf",
          "___subdf3"}},
        {tanl_text,
         {"__dtype", "___ltdf2", "__fmodl", "___muldf3", "___adddf3", "___fixdfsi", "___floatsidf",
          "___gedf2", "___divdf3", "__dunpack2_RestoreExit"}},
    };
    for (const auto& [routine, row] : texts) {
        std::set<std::string> locals, targets;
        std::istringstream in{std::string(routine.text)};
        for (std::string line; std::getline(in, line);) {
            line.erase(0, line.find_first_not_of(' '));
            if (line.empty()) continue;
            if (line.back() == ':') locals.insert(line.substr(0, line.size() - 1));
            if (line.rfind("Rcall ", 0) == 0 || line.rfind("Bra ", 0) == 0) {
                const std::string operands = line.substr(line.find(' ') + 1);
                targets.insert(operands.substr(operands.find(',') + 1));
            }
        }
        std::set<std::string> outside;
        for (const std::string& target : targets)
            if (locals.count(target) == 0) outside.insert(target);
        EXPECT_EQ(outside, row) << routine.entry;
        EXPECT_EQ(std::set<std::string>(routine.reaches.begin(), routine.reaches.end()), row)
            << routine.entry;
    }
}

// The blocks the generator writes for the entries, with the flags set directly.
class Double_circular_blocks : public Library_fixture {};

// Each emitter appends its whole text, the same each time: the directive, the entry label, the
// instructions behind four blanks, all in lower case; the 8-byte frame opens it.
TEST_F(Double_circular_blocks, each_emitter_appends_its_text_in_lower_case) {
    const struct {
        void (*emit)();
        const char* label;
    } emitters[] = {{emit_fplib_sincosfl, "__sincosfl"}, {emit_fplib_tanl, "__tanl"}};
    for (const auto& [emit, label] : emitters) {
        TearDown();
        SetUp();
        emit();
        const Lines once = library();
        emit();
        const Lines twice = library();
        ASSERT_GE(once.size(), 3u) << label;
        EXPECT_EQ(twice, [&] {
            Lines both = once;
            both.insert(both.end(), once.begin(), once.end());
            return both;
        }()) << label;
        EXPECT_EQ(once[0], std::string(".global ") + label);
        EXPECT_EQ(once[1], std::string(label) + ":");
        EXPECT_EQ(once[2], "    lnk #8") << label;
        for (const std::string& line : once) {
            EXPECT_EQ(line, to_lower_ascii(line)) << label;
            if (line.back() != ':' && line.front() != '.') {
                EXPECT_EQ(line.rfind("    ", 0), 0u) << line;
            }
        }
    }
}

// The wrappers' lines stand in front of the kernel, the sine's first.
TEST_F(Double_circular_blocks, the_sine_alone_runs_into_sincosfl) {
    const Lines lines = blocks_for({"__sinl"});
    EXPECT_EQ(from(lines, ".global __sinl", 5),
              (Lines{".global __sinl", "__sinl:", "    mov.w #1,w4", ".global __sincosfl",
                     "__sincosfl:"}));
    EXPECT_EQ(index_of(lines, "__cosl:"), -1);
    for (const char* requested : {"__dtype:", "___muldf3:", "___adddf3:", "___subdf3:", "___eqdf2:",
                                  "___ltdf2:", "___fixdfsi:", "___floatsidf:", "__fmodl:"})
        EXPECT_GE(index_of(lines, requested), 0) << requested;
    EXPECT_TRUE(messages().empty());
}

TEST_F(Double_circular_blocks, the_sine_jumps_over_a_required_cosine) {
    const Lines lines = blocks_for({"__sinl", "__cosl"});
    EXPECT_EQ(from(lines, ".global __sinl", 8),
              (Lines{".global __sinl", "__sinl:", "    mov.w #1,w4", "    bra __sincosfl",
                     ".global __cosl", "__cosl:", "    clr.w w4", ".global __sincosfl"}));
    EXPECT_EQ(count_starting(lines, "__sincosfl:"), 1);
}

TEST_F(Double_circular_blocks, the_cosine_alone_runs_into_sincosfl) {
    const Lines lines = blocks_for({"__cosl"});
    EXPECT_EQ(from(lines, ".global __cosl", 4),
              (Lines{".global __cosl", "__cosl:", "    clr.w w4", ".global __sincosfl"}));
    EXPECT_EQ(index_of(lines, "__sinl:"), -1);
}

// A suppressed entry is the user's own: nothing of it is written, nor requested.
TEST_F(Double_circular_blocks, a_suppressed_entry_writes_and_requests_nothing) {
    suppress("__sinl");
    const Lines lines = blocks_for({"__sinl"});
    EXPECT_EQ(index_of(lines, "__sinl:"), -1);
    EXPECT_EQ(index_of(lines, "__sincosfl:"), -1);
    EXPECT_FALSE(is_library_routine_required("__sincosfl"));
}

// Under #DISABLE DOUBLE_TAN the tangent's text is the program's, and what it calls is still
// written.
TEST_F(Double_circular_blocks, a_suppressed_tangent_still_makes_its_requests) {
    suppress("__tanl");
    const Lines lines = blocks_for({"__tanl"});
    EXPECT_EQ(index_of(lines, "__tanl:"), -1);
    for (const char* requested :
         {"__dtype:", "__dunpack2:", "___muldf3:", "___adddf3:", "___subdf3:", "___divdf3:",
          "___gtdf2:", "___eqdf2:", "___fixdfsi:", "___floatsidf:", "__fmodl:", "___moddf3:",
          "__dmodrem:"})
        EXPECT_GE(index_of(lines, requested), 0) << requested;
    EXPECT_TRUE(messages().empty());
}

TEST_F(Double_circular_blocks, the_tangent_ends_at_the_shared_exit) {
    const Lines lines = blocks_for({"__tanl"});
    EXPECT_GE(index_of(lines, "__tanl:"), 0);
    EXPECT_GE(index_of(lines, "__dunpack2_restoreexit:"), 0);
    EXPECT_TRUE(messages().empty());
}

// Enabled, the entries build with _FP_FLAGS declared and run from an ASM block within the
// default stack; #DISABLE DOUBLE_COSIN leaves the kernel in.
TEST(Double_circular_program, enabled_entries_run_from_an_asm_block) {
    struct Call {
        const char* label;
        double x;
    };
    const Call calls[] = {{"__sinl", 1.0},    {"__cosl", 1.0},   {"__tanl", 1.0}, {"__sinl", 3.0e8},
                          {"__cosl", -3.0e8}, {"__tanl", 2.0e8}, {"__sinl", -0.0}};
    const int count = static_cast<int>(std::size(calls));
    std::vector<std::string> lines = {"    #ENABLE DOUBLE_SIN, DOUBLE_COS, DOUBLE_TAN",
                                      "    #DISABLE DOUBLE_COSIN",
                                      "    Dim Results[" + std::to_string(4 * count) + "] As Word",
                                      "    Dim Flags As Word",
                                      "    Dim Kept As Word",
                                      "    Asm",
                                      "        mov #0x1234, w8"};
    for (int i = 0; i < count; ++i) {
        const std::uint64_t x = bits(calls[i].x);
        for (int word = 0; word < 4; ++word)
            lines.push_back("        mov #" + std::to_string(x >> (16 * word) & 0xFFFF) + ", w" +
                            std::to_string(word));
        lines.push_back(std::string("        call ") + calls[i].label);
        for (int word = 0; word < 4; ++word)
            lines.push_back("        mov w" + std::to_string(word) + ", Results+" +
                            std::to_string(8 * i + 2 * word));
    }
    // cos(inf) stores 33, which a correct call after it leaves.
    lines.insert(lines.end(),
                 {"        mul.uu w0, #0, w0", "        clr w2", "        mov #0x7FF0, w3",
                  "        call __cosl", "        mul.uu w0, #0, w0", "        clr w2",
                  "        mov #0x3FF0, w3", "        call __sinl", "        mov _FP_FLAGS, w0",
                  "        mov w0, Flags", "        mov w8, Kept", "    EndAsm", "    Stop"});
    const Compiled_run r = compile_and_run(lines, "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << sim::trap_name(r.stop.trap);
    const sim::Machine& m = r.state();
    const std::uint32_t results = m.symbol("Results").value_or(0) & 0xFFFF;
    for (int i = 0; i < count; ++i) {
        std::uint64_t got = 0;
        for (int word = 3; word >= 0; --word)
            got = got << 16 | m.peek_word(static_cast<std::uint16_t>(results + 8 * i + 2 * word));
        std::uint16_t code = 0;
        const std::string label = calls[i].label;
        const std::uint64_t x = bits(calls[i].x);
        const std::uint64_t expected = label == "__tanl"   ? model_tanl(x, code)
                                       : label == "__cosl" ? model_sincosfl(x, true, code)
                                                           : model_sincosfl(x, false, code);
        EXPECT_EQ(hex64(got), hex64(expected)) << label << "(" << calls[i].x << ")";
    }
    EXPECT_EQ(m.ram_word("Flags"), 33);
    EXPECT_EQ(m.ram_word("Kept"), 0x1234);
}

} // namespace
