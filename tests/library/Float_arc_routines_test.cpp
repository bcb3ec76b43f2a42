// The arc sine, arc cosine and arc tangents on the simulator: each entry bit for bit and code
// for code against its model over edge values, the points either side of every branch, and
// seeded values by region (pairs over every sign and class for the angle of a point), on a
// PIC24 and a dsPIC33; the models against long double within their stated error; the listed
// special values; and the blocks the library generator writes for ASIN and ACOS.

#include "Library_fixture.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Fp_routine_text.h"
#include "compiler/library/Library_generator.h"
#include "support/Compile_and_run.h"
#include "support/Float_arc_model.h"
#include "support/Float_maths_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <span>
#include <string>

namespace {

constexpr const char* devices[] = {"24FJ64GA002", "33FJ128GP802"};

Fp_routine_runner& arc_tangents(const std::string& device = devices[0]) {
    return Fp_routine_runner::for_labels({"__atan2f"}, device);
}

// __acosf requests the __asinf block, which holds __asinacosf and requests __sqrtf.
Fp_routine_runner& arc_sines(const std::string& device = devices[0]) {
    return Fp_routine_runner::for_labels({"__acosf"}, device);
}

std::uint32_t bits(float value) {
    return bits_of_float(value);
}

// The pattern and its neighbours one unit either side, with both signs.
void add_around(std::vector<std::uint32_t>& values, std::uint32_t pattern) {
    for (const std::uint32_t sign : {0u, 0x80000000u})
        for (const std::uint32_t p : {pattern - 1, pattern, pattern + 1})
            values.push_back(p | sign);
}

// A magnitude spread evenly over the exponents lo to hi (unbiased, -127 the subnormals), a
// random sign.
std::uint32_t spread(std::mt19937& random, int lo, int hi) {
    const auto exponent = static_cast<std::uint32_t>(
        lo + 127 + static_cast<int>(random() % static_cast<std::uint32_t>(hi - lo + 1)));
    return (random() & 0x807FFFFFu) | exponent << 23;
}

// Uniform in [lo, hi), a random sign.
std::uint32_t within(std::mt19937& random, float lo, float hi) {
    std::uniform_real_distribution<float> value(lo, hi);
    return bits(value(random)) | (random() & 0x80000000u);
}

std::vector<std::uint32_t> atan_arguments() {
    std::vector<std::uint32_t> values = float_edge_values();
    // The branch points: epsilon, 2 - sqrt 3, 1 and its reciprocal 2 + sqrt 3, and the points
    // whose reduced argument lies near epsilon or zero (tan(pi/6) and its reciprocal).
    for (const std::uint32_t point :
         {0x39800000u, 0x3E8930A3u, 0x3F800000u, 0x406ED9EBu, bits(0.57735026f), bits(1.7320508f),
          0x3F000000u, bits(0.5773502f + 0.0002441f), bits(0.5773502f - 0.0002441f)})
        add_around(values, point);
    std::mt19937 random(0xA7A2);
    for (int i = 0; i < 600; ++i) values.push_back(random());
    for (int i = 0; i < 600; ++i) values.push_back(spread(random, -30, 30));
    for (int i = 0; i < 300; ++i) values.push_back(within(random, 0.0f, 1.0f));
    for (int i = 0; i < 300; ++i) values.push_back(within(random, 1.0f, 4.0f));
    for (int i = 0; i < 100; ++i) values.push_back(random() & 0x807FFFFFu); // subnormals
    return values;
}

std::vector<std::uint32_t> asin_arguments() {
    std::vector<std::uint32_t> values = float_edge_values();
    // epsilon, 0.5 (where the root's branch begins) and 1 (the domain's end); values just below
    // 1, where g is tiny; 1/sqrt 2 and a quarter.
    for (const std::uint32_t point :
         {0x39800000u, 0x3F000000u, 0x3F800000u, 0x3F7FFF00u, bits(0.70710678f), 0x3E800000u})
        add_around(values, point);
    std::mt19937 random(0xA5A1);
    for (int i = 0; i < 300; ++i) values.push_back(random());
    for (int i = 0; i < 500; ++i) values.push_back(within(random, 0.0f, 1.0f));
    for (int i = 0; i < 300; ++i) values.push_back(within(random, 0.5f, 1.0f));
    for (int i = 0; i < 400; ++i) values.push_back(spread(random, -30, -1));
    for (int i = 0; i < 100; ++i) values.push_back(within(random, 1.0f, 8.0f));
    for (int i = 0; i < 100; ++i) values.push_back(random() & 0x807FFFFFu); // subnormals
    return values;
}

// Every sign and class against every other: zeros, subnormals, small, unit, large, the
// largest finite, infinities and both kinds of NaN.
std::vector<Fp_pair> atan2_arguments() {
    const std::uint32_t classes[] = {0x00000000u, 0x00000003u, 0x007FFFFFu, 0x39000001u,
                                     0x3F800000u, 0x3F3504F3u, 0x40490FDBu, 0x4B000001u,
                                     0x7F7FFFFFu, 0x7F800000u, 0x7FC00001u, 0x7F800005u};
    std::vector<Fp_pair> pairs;
    for (const std::uint32_t y : classes)
        for (const std::uint32_t x : classes)
            for (const std::uint32_t signs : {0u, 1u, 2u, 3u})
                pairs.emplace_back(y | (signs & 1u) << 31, x | (signs & 2u) << 30);
    std::mt19937 random(0xA7A3);
    for (int i = 0; i < 500; ++i) pairs.emplace_back(random(), random());
    for (int i = 0; i < 800; ++i)
        pairs.emplace_back(spread(random, -20, 20), spread(random, -20, 20));
    // Quotients near the branch points of the arc tangent.
    for (int i = 0; i < 400; ++i) {
        const std::uint32_t x = spread(random, -10, 10);
        const float ratio = std::array<float, 4>{1.0f, 0.26794919f, 3.7320508f, 0.57735026f}[i % 4];
        const std::uint32_t y = bits(float_of(x) * ratio) + (random() % 5) - 2;
        pairs.emplace_back(y ^ (random() & 0x80000000u), x);
    }
    for (const auto& pair : seeded_float_pairs(0xA7A4, 300, Fp_shape::near_underflow))
        pairs.push_back(pair);
    for (const auto& pair : seeded_float_pairs(0xA7A5, 300, Fp_shape::near_overflow))
        pairs.push_back(pair);
    return pairs;
}

// Each constant's decimal value, to the digits it is known by, gives its pattern.
TEST(Float_arc_model, each_constant_is_its_decimal_value) {
    const std::pair<std::string_view, const char*> decimals[] = {
        {"one", "1.0"},
        {"half", "0.5"},
        {"epsilon", "2.44140625e-4"},
        {"half_pi", "1.570796371"},
        {"pi", "3.141592741"},
        {"asin_q1", "-5.548467159"},
        {"asin_q0", "5.603630066"},
        {"asin_p2", "-0.5044005513"},
        {"asin_p1", "0.9339358211"},
        {"asin_root_factor", "-2.0"},
        {"atan_two_minus_root3", "0.2679491937"},
        {"atan_root3", "1.732050776"},
        {"atan_root3_minus_1", "0.7320508361"},
        {"atan_q0", "1.412500739"},
        {"atan_p1", "-0.05090958253"},
        {"atan_p0", "-0.4708325267"},
        {"sixth_pi", "0.5235987902"},
        {"third_pi", "1.04719758"},
    };
    ASSERT_EQ(arc_model_constants().size(), std::size(decimals));
    for (const auto& [label, decimal] : decimals) {
        const std::string_view name = label;
        const auto found = std::find_if(arc_model_constants().begin(), arc_model_constants().end(),
                                        [&](const Maths_constant& c) { return c.name == name; });
        ASSERT_NE(found, arc_model_constants().end()) << name;
        EXPECT_EQ(hex32(found->pattern), hex32(bits(std::strtof(decimal, nullptr)))) << name;
    }
}

std::uint32_t constant(std::string_view name) {
    for (const Maths_constant& c : arc_model_constants())
        if (c.name == name) return c.pattern;
    ADD_FAILURE() << "no constant " << name;
    return 0;
}

// Whether the text loads the pattern into a register pair, low word first ("Mov.w #0x0FDB,W2",
// "Mov.w #0x3FC9,W3"), or its high word alone (beside a low word loaded before for another
// constant of the same low word).
bool loads(std::string_view text, std::uint32_t pattern) {
    char low[16], high[16];
    std::snprintf(low, sizeof low, "#0x%04X,W", static_cast<unsigned>(pattern & 0xFFFF));
    std::snprintf(high, sizeof high, "#0x%04X,W", static_cast<unsigned>(pattern >> 16));
    return text.find(low) != std::string_view::npos && text.find(high) != std::string_view::npos;
}

// The grids miss a constant's low bits where its term is small (p1 of the arc tangent): each
// text loads the model's patterns.
TEST(Float_arc_model, each_text_loads_the_models_constants) {
    const std::pair<const char*, std::vector<std::string_view>> uses[] = {
        {"__asinf",
         {"one", "half", "epsilon", "asin_q1", "asin_q0", "asin_p2", "asin_p1", "asin_root_factor",
          "half_pi", "pi"}},
        {"__atanf",
         {"one", "epsilon", "half_pi", "atan_two_minus_root3", "atan_root3", "atan_root3_minus_1",
          "atan_q0", "atan_p1", "atan_p0", "sixth_pi", "third_pi"}},
        {"__atan2f", {"pi"}},
    };
    for (const auto& [entry, names] : uses) {
        const Fp_routine_text* routine = fp_routine_text_for(entry);
        ASSERT_NE(routine, nullptr) << entry;
        for (const std::string_view name : names)
            EXPECT_TRUE(loads(routine->text, constant(name))) << entry << " " << name;
    }
}

// What each text calls, as the routines' table lists it, and the blocks it requests, as the
// library's block table does (the arc sine's block for both its labels).
TEST(Float_arc_model, each_text_calls_and_requests_what_its_table_lists) {
    using Names = std::set<std::string_view>;
    struct Row {
        const char* entry;
        Names defines, calls, requests;
    };
    const Row rows[] = {
        {"__asinf",
         {"__asinf", "__asinacosf"},
         {"__funpack", "___gtsf2", "___ltsf2", "___mulsf3", "___subsf3", "__sqrtf", "___addsf3",
          "___divsf3"},
         {"__funpack", "___addsf3", "___subsf3", "___mulsf3", "___divsf3", "__sqrtf", "___gtsf2",
          "___ltsf2"}},
        {"__atanf",
         {"__atanf"},
         {"__funpack", "___lesf2", "___divsf3", "___addsf3", "___mulsf3", "___subsf3", "___ltsf2"},
         {"__funpack", "___addsf3", "___subsf3", "___mulsf3", "___divsf3", "___ltsf2", "___lesf2"}},
        {"__atan2f",
         {"__atan2f"},
         {"__funpack2", "___divsf3", "__atanf", "___subsf3"},
         {"__funpack2", "__atanf", "___subsf3", "___divsf3"}},
    };
    for (const Row& row : rows) {
        const Fp_routine_text* routine = fp_routine_text_for(row.entry);
        ASSERT_NE(routine, nullptr) << row.entry;
        EXPECT_EQ(Names(routine->defines.begin(), routine->defines.end()), row.defines)
            << row.entry;
        EXPECT_EQ(Names(routine->reaches.begin(), routine->reaches.end()), row.calls) << row.entry;
        EXPECT_EQ(Names(routine->requests.begin(), routine->requests.end()), row.requests)
            << row.entry;
    }
}

// The worst distance of the model from long double over the points, in ulps of the exact
// value, where both are finite and nonzero.
template <class Model, class Exact>
long double worst_ulps(const std::vector<std::uint32_t>& points, Model model, Exact exact,
                       std::uint32_t& worst_at) {
    long double worst = 0;
    for (const std::uint32_t x : points) {
        std::uint16_t code = 0;
        const std::uint32_t r = model(x, code);
        const long double e = exact(static_cast<long double>(float_of(x)));
        if (!std::isfinite(float_of(r)) || float_of(r) == 0 || !std::isfinite(e) || e == 0)
            continue;
        const long double u = ulps_from(r, e);
        if (u > worst) {
            worst = u;
            worst_at = x;
        }
    }
    return worst;
}

// Magnitudes evenly over [lo, hi), each with a random sign.
std::vector<std::uint32_t> host_points(std::mt19937& random, float lo, float hi, int count) {
    std::vector<std::uint32_t> points;
    std::uniform_real_distribution<float> value(lo, hi);
    for (int i = 0; i < count; ++i)
        points.push_back(bits(value(random)) | (random() & 0x80000000u));
    return points;
}

TEST(Float_arc_model, atan_within_four_ulps_by_region) {
    std::mt19937 random(0xA7A6);
    struct Region {
        float lo, hi;
    };
    const Region regions[] = {{0.0f, 2.44140625e-4f}, {2.44140625e-4f, 0.26794919f},
                              {0.26794919f, 1.0f},    {1.0f, 3.7320508f},
                              {3.7320508f, 4096.0f},  {4096.0f, 3.0e38f}};
    for (const Region& region : regions) {
        std::vector<std::uint32_t> points = host_points(random, region.lo, region.hi, 25000);
        for (int i = 0; i < 5000; ++i)
            points.push_back(spread(random, region.lo > 0 ? std::ilogb(region.lo) : -127,
                                    std::ilogb(region.hi)));
        std::uint32_t at = 0;
        const long double worst = worst_ulps(
            points, model_atanf, [](long double x) { return std::atan(x); }, at);
        EXPECT_LE(worst, 4.0L) << "region [" << region.lo << ", " << region.hi << ") at "
                               << hex32(at);
    }
    std::vector<std::uint32_t> bands;
    for (const std::uint32_t point :
         {0x39800000u, 0x3E8930A3u, 0x3F800000u, 0x406ED9EBu, bits(0.57735026f), bits(1.7320508f)})
        for (std::uint32_t k = point - 2000; k < point + 2000; ++k) add_around(bands, k);
    std::uint32_t at = 0;
    EXPECT_LE(worst_ulps(
                  bands, model_atanf, [](long double x) { return std::atan(x); }, at),
              4.0L)
        << hex32(at);
}

TEST(Float_arc_model, atan2_within_four_ulps_over_the_quadrants) {
    std::mt19937 random(0xA7A7);
    long double worst = 0;
    Fp_pair worst_at{};
    auto check = [&](std::uint32_t y, std::uint32_t x) {
        std::uint16_t code = 0;
        const std::uint32_t r = model_atan2f(y, x, code);
        const long double e = std::atan2(static_cast<long double>(float_of(y)),
                                         static_cast<long double>(float_of(x)));
        if (!std::isfinite(float_of(r)) || float_of(r) == 0 || e == 0) return;
        const long double u = ulps_from(r, e);
        if (u > worst) {
            worst = u;
            worst_at = {y, x};
        }
    };
    for (int i = 0; i < 60000; ++i) check(spread(random, -8, 8), spread(random, -8, 8));
    for (int i = 0; i < 30000; ++i) check(spread(random, -60, 60), spread(random, -60, 60));
    // Quotients that underflow, and their reciprocals.
    for (int i = 0; i < 5000; ++i) check(spread(random, -127, -60), spread(random, 40, 127));
    for (int i = 0; i < 5000; ++i) check(spread(random, 40, 127), spread(random, -127, -60));
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t x = spread(random, -8, 8);
        check(bits(float_of(x) * (0.9f + 0.2f * static_cast<float>(random() % 1000) / 1000)) ^
                  (random() & 0x80000000u),
              x);
    }
    EXPECT_LE(worst, 4.0L) << "at (" << hex32(worst_at.first) << ", " << hex32(worst_at.second)
                           << ")";
}

TEST(Float_arc_model, asin_and_acos_within_three_ulps_by_region) {
    std::mt19937 random(0xA5A2);
    std::vector<std::uint32_t> points;
    for (const auto& [lo, hi] : {std::pair{0.0f, 2.44140625e-4f}, std::pair{2.44140625e-4f, 0.5f},
                                 std::pair{0.5f, 1.0f}, std::pair{0.99f, 1.0f}}) {
        const std::vector<std::uint32_t> region = host_points(random, lo, hi, 40000);
        points.insert(points.end(), region.begin(), region.end());
    }
    for (int i = 0; i < 15000; ++i) points.push_back(spread(random, -126, -1));
    for (int i = 0; i < 5000; ++i) points.push_back(random() & 0x807FFFFFu); // subnormals
    for (const std::uint32_t point : {0x39800000u, 0x3F000000u, 0x3F800000u})
        for (std::uint32_t k = point - 3000; k <= point; ++k) add_around(points, k);
    for (const bool arccosine : {false, true}) {
        std::uint32_t at = 0;
        const long double worst = worst_ulps(
            points,
            [&](std::uint32_t x, std::uint16_t& code) {
                return model_asinacosf(x, arccosine, code);
            },
            [&](long double x) { return arccosine ? std::acos(x) : std::asin(x); }, at);
        EXPECT_LE(worst, 3.0L) << (arccosine ? "acos" : "asin") << " at " << hex32(at);
    }
}

TEST(Float_arc_routines, asinf_acosf_and_their_text_equal_the_model) {
    const std::vector<std::uint32_t> xs = asin_arguments();
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        Fp_routine_runner& runner = arc_sines(device);
        check_maths_grid(
            runner, "__asinf", xs,
            [](std::uint32_t x, std::uint16_t& code) { return model_asinacosf(x, false, code); },
            0xA5A1);
        check_maths_grid(
            runner, "__acosf", xs,
            [](std::uint32_t x, std::uint16_t& code) { return model_asinacosf(x, true, code); },
            0xA5A1);
    }
    // The shared text takes the selector in W2.
    int failures = 0;
    for (const std::uint32_t x : std::span(xs).first(400))
        for (const std::uint16_t selector : {0, 3}) {
            Fp_registers registers = float_args(x);
            registers[2].second = selector;
            const Fp_call_result r = arc_sines().call("__asinacosf", registers);
            std::uint16_t code = 0;
            const std::uint32_t expected = model_asinacosf(x, selector == 3, code);
            const bool flags_right = code == 0 ? r.fp_flags_untouched : r.fp_flags == code;
            if ((r.result() != expected || !flags_right || !r.contract_fault.empty()) &&
                failures++ < 10)
                ADD_FAILURE() << "__asinacosf(" << hex32(x) << ", " << selector << ") gave "
                              << hex32(r.result()) << " flags " << r.fp_flags << ", expected "
                              << hex32(expected) << " code " << code << " " << r.contract_fault;
        }
}

TEST(Float_arc_routines, atanf_equals_its_model) {
    const std::vector<std::uint32_t> xs = atan_arguments();
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        check_maths_grid(arc_tangents(device), "__atanf", xs, model_atanf, 0xA7A2);
    }
}

TEST(Float_arc_routines, atan2f_equals_its_model_over_signs_and_classes) {
    const std::vector<Fp_pair> pairs = atan2_arguments();
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        check_maths_grid(arc_tangents(device), "__atan2f", pairs, model_atan2f, 0xA7A3);
    }
}

struct Listed {
    const char* label;
    std::uint32_t a, b;
    std::uint32_t result;
    std::uint16_t code; // 0: _FP_FLAGS untouched
};

void check_listed(Fp_routine_runner& runner, std::span<const Listed> rows) {
    for (const Listed& row : rows) {
        const Fp_call_result r = runner.call(row.label, float_args(row.a, row.b));
        const std::string what =
            std::string(row.label) + "(" + hex32(row.a) + ", " + hex32(row.b) + ")";
        EXPECT_EQ(hex32(r.result()), hex32(row.result)) << what;
        if (row.code == 0)
            EXPECT_TRUE(r.fp_flags_untouched) << what << " stored " << r.fp_flags;
        else
            EXPECT_EQ(r.fp_flags, row.code) << what;
        EXPECT_EQ(r.contract_fault, "") << what;
    }
}

constexpr std::uint32_t pi = 0x40490FDB, half_pi = 0x3FC90FDB, inf = 0x7F800000;
constexpr std::uint32_t negative = 0x80000000, default_nan = 0x7FFFFFFF;

TEST(Float_arc_routines, the_listed_arc_sines) {
    const Listed rows[] = {
        {"__asinf", 0x3F800000, 0, half_pi, 0},
        {"__asinf", 0xBF800000, 0, half_pi | negative, 0},
        {"__acosf", 0x3F800000, 0, 0, 0},
        {"__acosf", 0xBF800000, 0, pi, 0},
        {"__acosf", 0, 0, half_pi, 0},
        {"__acosf", negative, 0, half_pi, 0},
        {"__asinf", negative, 0, negative, 0},
        {"__asinf", 0x3FC00000, 0, default_nan, 33},
        {"__acosf", 0xBF800001, 0, default_nan, 33},
        {"__asinf", inf | negative, 0, default_nan, 33},
        {"__acosf", 0xFF800001, 0, 0xFFC00001, 33},
        {"__asinf", 0x38D1B717, 0, 0x38D1B717, 0}, // below epsilon: itself
    };
    check_listed(arc_sines(), rows);
    // asin 0.5 by the direct branch, asin 0.75 by the root's, within the bound of the true values.
    for (const float x : {0.5f, 0.75f, -0.75f})
        EXPECT_LE(ulps_from(arc_sines().call("__asinf", float_args(bits(x))).result(),
                            std::asin(static_cast<long double>(x))),
                  3.0L)
            << x;
}

TEST(Float_arc_routines, the_listed_arc_tangents) {
    const Listed rows[] = {
        {"__atanf", 0x3F800000, 0, 0x3F490FDB, 0}, // pi/4
        {"__atanf", inf, 0, half_pi, 0},
        {"__atanf", inf | negative, 0, half_pi | negative, 0},
        {"__atanf", negative, 0, negative, 0},
        {"__atanf", 0x7F800001, 0, 0x7FC00001, 33},
        {"__atanf", 0x38D1B717, 0, 0x38D1B717, 0}, // below epsilon: itself
        {"__atan2f", 0, 0xBF800000, pi, 0},
        {"__atan2f", negative, 0xBF800000, pi | negative, 0},
        {"__atan2f", 0x3F800000, 0, half_pi, 0},
        {"__atan2f", 0x3F800000, negative, half_pi, 0},
        {"__atan2f", 0xBF800000, 0, half_pi | negative, 0},
        {"__atan2f", 0x3F800000, inf | negative, pi, 0},
        {"__atan2f", inf, 0x3F800000, half_pi, 0},
        {"__atan2f", 0, 0, default_nan, 33},
        {"__atan2f", negative, negative, default_nan, 33},
        {"__atan2f", inf, inf | negative, default_nan, 33},
        {"__atan2f", 0x7F800001, 0x3F800000, 0x7FC00001, 33},
        {"__atan2f", 0x3F800000, 0xFFA00000, 0xFFE00000, 33},
    };
    check_listed(arc_tangents(), rows);
    // atan 2 (N = 3) and atan 100 (N = 2) within the bound of the true values.
    for (const float x : {2.0f, 100.0f, -2.0f})
        EXPECT_LE(ulps_from(arc_tangents().call("__atanf", float_args(bits(x))).result(),
                            std::atan(static_cast<long double>(x))),
                  4.0L)
            << x;
}

} // namespace

namespace {

class Float_arc_blocks : public Library_fixture {};

// The arc cosine's entry, the arc sine's entry falling into the shared text, then the root and
// what the text requests.
TEST_F(Float_arc_blocks, acos_alone_writes_both_entries_the_text_and_the_root) {
    const Lines lines = blocks_for({"__acosf"});
    EXPECT_EQ(from(lines, ".global __acosf", 9),
              (Lines{".global __acosf", "__acosf:", "    mov.w #3,w2", "    bra __asinacosf",
                     ".global __asinf", "__asinf:", "    clr.w w2", ".global __asinacosf",
                     "__asinacosf:"}));
    for (const char* label : {"__sqrtf:", "___gtsf2:", "___ltsf2:", "___addsf3:", "___subsf3:",
                              "___mulsf3:", "___divsf3:", "__funpack:"})
        EXPECT_TRUE(holds(lines, label)) << label;
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

TEST_F(Float_arc_blocks, asin_alone_writes_no_arc_cosine) {
    const Lines lines = blocks_for({"__asinf"});
    EXPECT_EQ(index_of(lines, "__acosf:"), -1);
    EXPECT_EQ(lines.front(), ".global __asinf");
    EXPECT_TRUE(holds(lines, "__sqrtf:"));
}

// The program supplies __asinacosf: neither the arc sine's block nor its requests are written.
TEST_F(Float_arc_blocks, a_disabled_arc_sine_leaves_the_arc_cosine_jumping_to_the_text) {
    suppress("__asinf");
    const Lines lines = blocks_for({"__acosf"});
    EXPECT_EQ(lines,
              (Lines{".global __acosf", "__acosf:", "    mov.w #3,w2", "    bra __asinacosf"}));
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

TEST_F(Float_arc_blocks, atan2_writes_the_arc_tangent_after_it_and_atan_alone_no_atan2) {
    Lines lines = blocks_for({"__atan2f"});
    EXPECT_LT(index_of(lines, "__atan2f:"), index_of(lines, "__atanf:"));
    EXPECT_TRUE(holds(lines, "__funpack2:"));
    EXPECT_TRUE(holds(lines, "___lesf2:"));
    TearDown();
    SetUp();
    lines = blocks_for({"__atanf"});
    EXPECT_EQ(index_of(lines, "__atan2f:"), -1);
    EXPECT_EQ(index_of(lines, "__funpack2:") >= 0, true); // the compares' helper
    EXPECT_TRUE(messages().empty());
}

} // namespace

namespace {

// The four switches enabled, each entry called from an ASM block with x in W0:W1 (y in W0:W1
// and x in W2:W3 for the angle of a point), the results stored in word pairs; W8 is set
// before each call and must come back. The arc sine of 1.5 leaves 33 in _FP_FLAGS.
TEST(Float_arc_program, enabled_entries_run_from_an_asm_block) {
    struct Call {
        const char* label;
        std::uint32_t a, b;
        const char* name;
    };
    const Call calls[] = {{"__asinf", 0x3F000000, 0, "Asin"},
                          {"__acosf", 0xBF400000, 0, "Acos"},
                          {"__atanf", 0x40000000, 0, "Atan"},
                          {"__atan2f", 0x3F800000, 0xBF800000, "Angle"},
                          {"__asinf", 0x3FC00000, 0, "Domain"}};
    std::vector<std::string> lines = {"    #ENABLE FLOAT_ASIN, FLOAT_ACOS, FLOAT_ATAN, FLOAT_ATAN2",
                                      "    Dim Flags As Word", "    Dim Kept As Word"};
    for (const Call& c : calls)
        for (const char* half : {"Lo", "Hi"})
            lines.push_back(std::string("    Dim ") + c.name + half + " As Word");
    lines.push_back("    Asm");
    for (const Call& c : calls) {
        const std::string a = hex32(c.a).substr(2), b = hex32(c.b).substr(2);
        lines.insert(
            lines.end(),
            {"        mov #0x1234, w8", "        mov #0x" + a.substr(4) + ", w0",
             "        mov #0x" + a.substr(0, 4) + ", w1", "        mov #0x" + b.substr(4) + ", w2",
             "        mov #0x" + b.substr(0, 4) + ", w3", std::string("        call ") + c.label,
             std::string("        mov w0, ") + c.name + "Lo",
             std::string("        mov w1, ") + c.name + "Hi"});
    }
    lines.insert(lines.end(), {"        mov w8, Kept", "        mov _FP_FLAGS, w0",
                               "        mov w0, Flags", "    EndAsm", "    Stop"});
    const Compiled_run r = compile_and_run(lines, "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    std::uint16_t code = 0;
    const std::uint32_t expected[] = {
        model_asinacosf(0x3F000000, false, code), model_asinacosf(0xBF400000, true, code),
        model_atanf(0x40000000, code), model_atan2f(0x3F800000, 0xBF800000, code), default_nan};
    for (std::size_t k = 0; k < std::size(calls); ++k) {
        const std::string name = calls[k].name;
        const std::uint32_t got =
            m.ram_word(name + "Lo") | static_cast<std::uint32_t>(m.ram_word(name + "Hi")) << 16;
        EXPECT_EQ(hex32(got), hex32(expected[k])) << name;
    }
    EXPECT_EQ(m.ram_word("Kept"), 0x1234);
    EXPECT_EQ(m.ram_word("Flags"), 33);
}

} // namespace
