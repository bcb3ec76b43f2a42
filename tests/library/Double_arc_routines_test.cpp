// The double arc sine, arc cosine and arc tangents on the simulator: each entry bit for bit
// and code for code against its model over edge values, the points either side of every
// branch, and seeded values by region (pairs over every sign and class for the angle of a
// point); the models against long double within their stated error; the listed special
// values; the blocks the library generator writes; and a compiled program calling each entry.

#include "Library_fixture.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Double_routine_texts.h"
#include "compiler/library/Fp_routine_text.h"
#include "compiler/library/Library_generator.h"
#include "support/Compile_and_run.h"
#include "support/Double_arc_model.h"
#include "support/Double_maths_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <span>
#include <string>

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000u;

constexpr const char* devices[] = {"24FJ64GA002", "33FJ128GP802"};

// __atan2l requests __atanl.
Fp_routine_runner& arc_tangents(const std::string& device = devices[0]) {
    return Fp_routine_runner::for_labels({"__atan2l"}, device);
}

// Both entries: the arc cosine's jumps over the arc sine's, which jumps into the kernel.
Fp_routine_runner& arc_sines(const std::string& device = devices[0]) {
    return Fp_routine_runner::for_labels({"__acosl", "__asinl"}, device);
}

std::uint64_t bits(double value) {
    return bits_of_double(value);
}

// The pattern and its neighbours one unit either side, with both signs.
void add_around(std::vector<std::uint64_t>& values, std::uint64_t pattern) {
    for (const std::uint64_t sign : {std::uint64_t{0}, sign_bit})
        for (const std::uint64_t p : {pattern - 1, pattern, pattern + 1})
            values.push_back(p | sign);
}

// A magnitude spread evenly over the exponents lo to hi (unbiased, -1023 the subnormals), a
// random sign.
std::uint64_t spread(std::mt19937_64& random, int lo, int hi) {
    const auto exponent = static_cast<std::uint64_t>(
        lo + 1023 + static_cast<int>(random() % static_cast<std::uint64_t>(hi - lo + 1)));
    return (random() & 0x800FFFFFFFFFFFFFu) | exponent << 52;
}

// Uniform in [lo, hi), a random sign.
std::uint64_t within(std::mt19937_64& random, double lo, double hi) {
    std::uniform_real_distribution<double> value(lo, hi);
    return bits(value(random)) | (random() & sign_bit);
}

constexpr std::uint64_t tiny = 0x3E46A09E667F3BCDu;
constexpr std::uint64_t two_minus_root3 = 0x3FD126145E9ECD56u;
constexpr std::uint64_t two_plus_root3 = 0x400DDB3D742C2655u; // its reciprocal's neighbourhood
constexpr std::uint64_t one = 0x3FF0000000000000u;

std::vector<std::uint64_t> atan_arguments(int random_rows) {
    std::vector<std::uint64_t> values = double_edge_values();
    // The branch points: the tiny bound, 2 - sqrt 3, 1, 2 + sqrt 3 (inverted onto 2 - sqrt 3),
    // tan(pi/6) and sqrt 3 (rotated onto zero), 1/tiny (about 9.49e7).
    for (const std::uint64_t point :
         {tiny, two_minus_root3, one, two_plus_root3, bits(0.5773502691896257),
          bits(1.7320508075688772), bits(1.0 / double_of(tiny)), bits(9.49e7)})
        add_around(values, point);
    std::mt19937_64 random(0xA7A2);
    for (int i = 0; i < random_rows; ++i) values.push_back(random());
    for (int i = 0; i < random_rows; ++i) values.push_back(spread(random, -30, 30));
    for (int i = 0; i < random_rows; ++i) values.push_back(within(random, 0.0, 1.0));
    for (int i = 0; i < random_rows; ++i) values.push_back(within(random, 1.0, 4.0));
    for (int i = 0; i < random_rows / 4; ++i)
        values.push_back(random() & 0x800FFFFFFFFFFFFFu); // subnormals
    return values;
}

// Every sign and class against every other: zeros, subnormals, small, unit, large, the
// largest finite, infinities and both kinds of NaN with payloads.
std::vector<Fp_double_pair> atan2_arguments(int random_rows) {
    const std::uint64_t classes[] = {0x0000000000000000, 0x0000000000000003, 0x000FFFFFFFFFFFFF,
                                     0x3E40000000000001, 0x3FF0000000000000, 0x3FE6A09E667F3BCD,
                                     0x400921FB54442D18, 0x4330000000000001, 0x7FEFFFFFFFFFFFFF,
                                     0x7FF0000000000000, 0x7FF8000000000001, 0x7FF0000000000005};
    std::vector<Fp_double_pair> pairs;
    for (const std::uint64_t y : classes)
        for (const std::uint64_t x : classes)
            for (const std::uint64_t signs : {0u, 1u, 2u, 3u})
                pairs.emplace_back(y | (signs & 1u) << 63, x | (signs & 2u) << 62);
    std::mt19937_64 random(0xA7A3);
    for (int i = 0; i < random_rows; ++i) pairs.emplace_back(random(), random());
    for (int i = 0; i < random_rows; ++i)
        pairs.emplace_back(spread(random, -20, 20), spread(random, -20, 20));
    // Quotients near the branch points of the arc tangent.
    for (int i = 0; i < random_rows; ++i) {
        const std::uint64_t x = spread(random, -10, 10);
        const double ratio = std::array<double, 4>{1.0, 0.2679491924311227, 3.7320508075688772,
                                                   0.5773502691896257}[i % 4];
        const std::uint64_t y = bits(double_of(x) * ratio) + (random() % 5) - 2;
        pairs.emplace_back(y ^ (random() & sign_bit), x);
    }
    for (const auto& pair : seeded_double_pairs(0xA7A4, random_rows / 2, Fp_shape::near_underflow))
        pairs.push_back(pair);
    for (const auto& pair : seeded_double_pairs(0xA7A5, random_rows / 2, Fp_shape::near_overflow))
        pairs.push_back(pair);
    return pairs;
}

std::vector<std::uint64_t> asin_arguments(int random_rows) {
    std::vector<std::uint64_t> values = double_edge_values();
    // The tiny bound, 0.5 (the root's branch begins above it), 1 (the domain's end), values
    // just below 1 where g is tiny, 1/sqrt 2, a quarter, and the first doubles beyond 1.
    for (const std::uint64_t point :
         {tiny, bits(0.5), one, bits(1.0 - 0x1p-30), bits(0.7071067811865476), bits(0.25), one + 1})
        add_around(values, point);
    std::mt19937_64 random(0xA5A1);
    for (int i = 0; i < random_rows; ++i) values.push_back(random());
    for (int i = 0; i < 2 * random_rows; ++i) values.push_back(within(random, 0.0, 1.0));
    for (int i = 0; i < random_rows; ++i) values.push_back(within(random, 0.5, 1.0));
    for (int i = 0; i < random_rows; ++i) values.push_back(spread(random, -40, -1));
    for (int i = 0; i < random_rows / 4; ++i) values.push_back(within(random, 1.0, 8.0));
    for (int i = 0; i < random_rows / 4; ++i)
        values.push_back(random() & 0x800FFFFFFFFFFFFFu); // subnormals
    return values;
}

std::uint64_t asin_model(std::uint64_t x, std::uint16_t& code) {
    return model_asinacosfl(x, false, code);
}
std::uint64_t acos_model(std::uint64_t x, std::uint16_t& code) {
    return model_asinacosfl(x, true, code);
}

// Each constant's decimal value, to the digits it is known by, gives its pattern.
TEST(Double_arc_model, each_constant_is_its_decimal_value) {
    const std::pair<std::string_view, const char*> decimals[] = {
        {"one", "1.0"},
        {"tiny", "1.0536712127723509e-08"},
        {"half_pi", "1.5707963267948966"},
        {"pi", "3.141592653589793"},
        {"half", "0.5"},
        {"asin_root_factor", "-2.0"},
        {"asin_p1", "-27.368494524164255"},
        {"asin_p2", "57.20822787789173"},
        {"asin_p3", "-39.68886299750488"},
        {"asin_p4", "10.152522233806463"},
        {"asin_p5", "-0.6967457344735065"},
        {"asin_q0", "-164.2109671449856"},
        {"asin_q1", "417.14430248260413"},
        {"asin_q2", "-381.8630336175015"},
        {"asin_q3", "150.95270841030606"},
        {"asin_q4", "-23.823859153670238"},
        {"atan_two_minus_root3", "0.2679491924311227"},
        {"atan_root3", "1.7320508075688772"},
        {"atan_root3_minus_1", "0.7320508075688773"},
        {"sixth_pi", "0.5235987755982989"},
        {"third_pi", "1.0471975511965979"},
        {"atan_p0", "-13.688768894191927"},
        {"atan_p1", "-20.505855195861653"},
        {"atan_p2", "-8.494624035132068"},
        {"atan_p3", "-0.8375829936815006"},
        {"atan_q0", "41.06630668257578"},
        {"atan_q1", "86.15734959713025"},
        {"atan_q2", "59.57843614259735"},
        {"atan_q3", "15.024001160028575"},
    };
    ASSERT_EQ(double_arc_model_constants().size(), std::size(decimals));
    for (const auto& [label, decimal] : decimals) {
        const std::string_view name = label;
        const auto found =
            std::find_if(double_arc_model_constants().begin(), double_arc_model_constants().end(),
                         [&](const Double_arc_constant& c) { return c.name == name; });
        ASSERT_NE(found, double_arc_model_constants().end()) << name;
        EXPECT_EQ(hex64(found->pattern), hex64(bits(std::strtod(decimal, nullptr)))) << name;
    }
    // The bound is 2^-26.5, the third of pi a sixth's pattern with the top word 0x3FF0.
    EXPECT_EQ(double_of(tiny), std::sqrt(0x1p-53));
    EXPECT_EQ(hex64(bits(double_of(0x3FE0C152382D7366) * 2)), hex64(0x3FF0C152382D7366));
}

std::uint64_t constant(std::string_view name) {
    for (const Double_arc_constant& c : double_arc_model_constants())
        if (c.name == name) return c.pattern;
    ADD_FAILURE() << "no constant " << name;
    return 0;
}

// Whether the text loads the pattern into W0 to W3 or W4 to W7: each word that is not zero
// moved into its register ("Mov.w #0x2D18,W4" ... "Mov.w #0x3FF9,W7"), zero words cleared.
bool loads(std::string_view text, std::uint64_t pattern) {
    for (const int base : {0, 4}) {
        bool all = true;
        for (int word = 0; word < 4; ++word) {
            const auto value = static_cast<unsigned>(pattern >> (16 * word) & 0xFFFF);
            if (value == 0) continue;
            char line[32];
            std::snprintf(line, sizeof line, "Mov.w #0x%04X,W%d\n", value, base + word);
            all = all && text.find(line) != std::string_view::npos;
        }
        if (all) return true;
    }
    return false;
}

// The grids miss a constant's low bits where its term is small: each text loads the model's
// patterns.
TEST(Double_arc_model, each_text_loads_the_models_constants) {
    const std::pair<const char*, std::vector<std::string_view>> uses[] = {
        {"__asinacosfl",
         {"one", "tiny", "half", "asin_root_factor", "half_pi", "pi", "asin_p1", "asin_p2",
          "asin_p3", "asin_p4", "asin_p5", "asin_q0", "asin_q1", "asin_q2", "asin_q3", "asin_q4"}},
        {"__atanl",
         {"one", "tiny", "half_pi", "atan_two_minus_root3", "atan_root3", "atan_root3_minus_1",
          "sixth_pi", "third_pi", "atan_p0", "atan_p1", "atan_p2", "atan_p3", "atan_q0", "atan_q1",
          "atan_q2", "atan_q3"}},
        {"__atan2l", {"pi"}},
    };
    for (const auto& [entry, names] : uses) {
        const Fp_routine_text* routine = fp_routine_text_for(entry);
        ASSERT_NE(routine, nullptr) << entry;
        for (const std::string_view name : names)
            EXPECT_TRUE(loads(routine->text, constant(name))) << entry << " " << name;
    }
}

// What each text calls or jumps to outside itself, as the routines' table lists it, and the
// blocks it requests, as the library's block table does.
TEST(Double_arc_model, each_text_calls_and_requests_what_its_tables_list) {
    using Names = std::set<std::string_view>;
    struct Row {
        const char* entry;
        Names calls, requests;
    };
    const Row rows[] = {
        {"__asinacosfl",
         {"__dtype", "___gtdf2", "___ltdf2", "___muldf3", "___subdf3", "__sqrtl", "___adddf3",
          "___divdf3"},
         {"__dtype", "__sqrtl", "___muldf3", "___adddf3", "___subdf3", "___divdf3", "___eqdf2",
          "___gtdf2"}},
        {"__atanl",
         {"__dtype", "___gedf2", "___divdf3", "___adddf3", "___muldf3", "___subdf3", "___ltdf2",
          "__dunpack2_RestoreExit"},
         {"__dtype", "__dunpack2", "___muldf3", "___adddf3", "___subdf3", "___divdf3", "___gtdf2",
          "___eqdf2"}},
        {"__atan2l",
         {"__dtype", "___divdf3", "__atanl", "___adddf3", "__dunpack2_RestoreExit",
          "__dunpack2_dreturnNaN"},
         {"__dtype", "__dunpack2", "___divdf3", "___adddf3", "__atanl"}},
    };
    for (const Row& row : rows) {
        const Fp_routine_text* routine = fp_routine_text_for(row.entry);
        ASSERT_NE(routine, nullptr) << row.entry;
        EXPECT_EQ(Names(routine->defines.begin(), routine->defines.end()), Names{row.entry});
        EXPECT_EQ(Names(routine->reaches.begin(), routine->reaches.end()), row.calls) << row.entry;
        EXPECT_EQ(Names(routine->requests.begin(), routine->requests.end()), row.requests)
            << row.entry;
    }
    // The kernel ends at a return of its own; the arc tangents at the shared exits.
    const std::string_view kernel = fp_routine_text_for("__asinacosfl")->text;
    EXPECT_NE(kernel.find("__asinacos_return0:\n    Pop.d W12\n    Pop.d W10\n    Pop.d W8\n"
                          "    Ulnk\n    Return\n"),
              std::string_view::npos);
    EXPECT_EQ(kernel.find("__dunpack2"), std::string_view::npos);
}

// The worst distance of a model from long double over the points, in ulps of the exact value,
// where both are finite and nonzero; each point also checks that the function is odd (or for
// the arc cosine that acos(-x) = pi - acos x within the bound, its own check).
struct Worst {
    long double ulps = 0;
    std::uint64_t at = 0;
    int not_odd = 0;
};

template <class Model, class Exact>
Worst worst_ulps(const std::vector<std::uint64_t>& points, Model model, Exact exact, bool odd) {
    Worst worst;
    for (const std::uint64_t x : points) {
        std::uint16_t code = 0;
        const std::uint64_t r = model(x, code);
        if (odd) {
            std::uint16_t other = 0;
            if (!is_double_nan(r) && model(x ^ sign_bit, other) != (r ^ sign_bit)) ++worst.not_odd;
        }
        const long double e = exact(static_cast<long double>(double_of(x)));
        if (!std::isfinite(double_of(r)) || double_of(r) == 0 || !std::isfinite(e) || e == 0)
            continue;
        const long double u = double_ulps_from(r, e);
        if (u > worst.ulps) {
            worst.ulps = u;
            worst.at = x;
        }
    }
    return worst;
}

// Magnitudes evenly over [lo, hi), each with a random sign.
std::vector<std::uint64_t> host_points(std::mt19937_64& random, double lo, double hi, int count) {
    std::vector<std::uint64_t> points;
    for (int i = 0; i < count; ++i) points.push_back(within(random, lo, hi));
    return points;
}

// Every pattern within reach of the point, both signs.
void add_band(std::vector<std::uint64_t>& points, std::uint64_t point, std::uint64_t reach) {
    for (std::uint64_t k = point - reach; k <= point + reach; ++k) add_around(points, k);
}

TEST(Double_arc_model, atan_within_four_ulps_by_region_and_odd) {
    std::mt19937_64 random(0xA7A6);
    struct Region {
        double lo, hi;
    };
    const Region regions[] = {
        {0.0, 1.0536712127723509e-08}, {1.0536712127723509e-08, 0.2679491924311227},
        {0.2679491924311227, 1.0},     {1.0, 3.7320508075688772},
        {3.7320508075688772, 4096.0},  {4096.0, 1.0e300}};
    for (const Region& region : regions) {
        std::vector<std::uint64_t> points = host_points(random, region.lo, region.hi, 15000);
        for (int i = 0; i < 5000; ++i)
            points.push_back(spread(random, region.lo > 0 ? std::ilogb(region.lo) : -1023,
                                    std::ilogb(region.hi)));
        const Worst worst = worst_ulps(
            points, model_atanl, [](long double x) { return std::atan(x); }, true);
        EXPECT_LE(worst.ulps, 4.0L)
            << "region [" << region.lo << ", " << region.hi << ") at " << hex64(worst.at);
        EXPECT_EQ(worst.not_odd, 0);
    }
    std::vector<std::uint64_t> bands;
    for (const std::uint64_t point :
         {tiny, two_minus_root3, one, two_plus_root3, bits(0.5773502691896257),
          bits(1.7320508075688772), bits(1.0 / double_of(tiny))})
        add_band(bands, point, 1500);
    const Worst worst = worst_ulps(
        bands, model_atanl, [](long double x) { return std::atan(x); }, true);
    EXPECT_LE(worst.ulps, 4.0L) << hex64(worst.at);
    EXPECT_EQ(worst.not_odd, 0);
}

TEST(Double_arc_model, atan2_within_four_ulps_over_the_quadrants) {
    std::mt19937_64 random(0xA7A7);
    long double worst = 0;
    Fp_double_pair worst_at{};
    auto check = [&](std::uint64_t y, std::uint64_t x) {
        std::uint16_t code = 0;
        const std::uint64_t r = model_atan2l(y, x, code);
        const long double e = std::atan2(static_cast<long double>(double_of(y)),
                                         static_cast<long double>(double_of(x)));
        if (!std::isfinite(double_of(r)) || double_of(r) == 0 || e == 0) return;
        const long double u = double_ulps_from(r, e);
        if (u > worst) {
            worst = u;
            worst_at = {y, x};
        }
    };
    for (int i = 0; i < 40000; ++i) check(spread(random, -8, 8), spread(random, -8, 8));
    for (int i = 0; i < 20000; ++i) check(spread(random, -500, 500), spread(random, -500, 500));
    // Quotients that underflow, and their reciprocals.
    for (int i = 0; i < 5000; ++i) check(spread(random, -1023, -500), spread(random, 400, 1023));
    for (int i = 0; i < 5000; ++i) check(spread(random, 400, 1023), spread(random, -1023, -500));
    // Points near the diagonals and the axes.
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t x = spread(random, -8, 8);
        const double ratio = std::array<double, 3>{1.0, 0x1p-30, 0x1p30}[i % 3];
        check(bits(double_of(x) * ratio *
                   (0.99 + 0.02 * static_cast<double>(random() % 1000) / 1000)) ^
                  (random() & sign_bit),
              x);
    }
    EXPECT_LE(worst, 4.0L) << "at (" << hex64(worst_at.first) << ", " << hex64(worst_at.second)
                           << ")";
}

TEST(Double_arc_model, asin_and_acos_within_three_ulps_by_region) {
    std::mt19937_64 random(0xA5A2);
    std::vector<std::uint64_t> points;
    for (const auto& [lo, hi] :
         {std::pair{0.0, 1.0536712127723509e-08}, std::pair{1.0536712127723509e-08, 0.5},
          std::pair{0.5, 1.0}, std::pair{0.99, 1.0}, std::pair{0.5, 0.51}}) {
        const std::vector<std::uint64_t> region = host_points(random, lo, hi, 20000);
        points.insert(points.end(), region.begin(), region.end());
    }
    for (int i = 0; i < 10000; ++i) points.push_back(spread(random, -1022, -1));
    for (int i = 0; i < 2000; ++i) points.push_back(random() & 0x800FFFFFFFFFFFFFu); // subnormals
    for (const std::uint64_t point : {tiny, bits(0.5), one - 1500}) add_band(points, point, 1500);
    for (const bool arccosine : {false, true}) {
        const Worst worst = worst_ulps(
            points, arccosine ? acos_model : asin_model,
            [&](long double x) { return arccosine ? std::acos(x) : std::asin(x); }, !arccosine);
        EXPECT_LE(worst.ulps, 3.0L) << (arccosine ? "acos" : "asin") << " at " << hex64(worst.at);
        EXPECT_EQ(worst.not_odd, 0);
    }
}

TEST(Double_arc_routines, asinl_acosl_and_their_kernel_equal_the_model) {
    const std::vector<std::uint64_t> xs = asin_arguments(200);
    check_double_maths_grid(arc_sines(), "__asinl", xs, asin_model, 0xA5A1);
    check_double_maths_grid(arc_sines(), "__acosl", xs, acos_model, 0xA5A1);
    // The kernel takes the selector in W4 (the second argument's low word); the arc cosine's
    // entry alone runs into it.
    const std::vector<std::uint64_t> edges = asin_arguments(0);
    std::vector<Fp_double_pair> selected;
    for (const std::uint64_t selector : {0, 3})
        for (const std::uint64_t x : edges) selected.emplace_back(x, selector);
    check_double_maths_grid(arc_sines(), "__asinacosfl", selected,
                            [](std::uint64_t x, std::uint64_t selector, std::uint16_t& code) {
                                return model_asinacosfl(x, selector == 3, code);
                            });
    check_double_maths_grid(Fp_routine_runner::for_labels({"__acosl"}), "__acosl", edges,
                            acos_model);
}

TEST(Double_arc_routines, atanl_equals_its_model) {
    check_double_maths_grid(arc_tangents(), "__atanl", atan_arguments(400), model_atanl, 0xA7A2);
}

TEST(Double_arc_routines, atan2l_equals_its_model_over_signs_and_classes) {
    check_double_maths_grid(arc_tangents(), "__atan2l", atan2_arguments(250), model_atan2l, 0xA7A3);
}

// The edge and branch rows on a dsPIC33 too.
TEST(Double_arc_routines, the_edge_rows_on_a_dspic33) {
    check_double_maths_grid(arc_tangents(devices[1]), "__atan2l", atan2_arguments(0), model_atan2l);
    check_double_maths_grid(arc_sines(devices[1]), "__acosl", asin_arguments(0), acos_model);
}

struct Listed {
    const char* label;
    std::uint64_t a, b;
    std::uint64_t result;
    std::uint16_t code; // 0: _FP_FLAGS untouched
};

void check_listed(Fp_routine_runner& runner, std::span<const Listed> rows) {
    for (const Listed& row : rows) {
        const Fp_call_result r = runner.call(row.label, double_args(row.a, row.b));
        const std::string what =
            std::string(row.label) + "(" + hex64(row.a) + ", " + hex64(row.b) + ")";
        EXPECT_EQ(hex64(r.result64()), hex64(row.result)) << what;
        if (row.code == 0)
            EXPECT_TRUE(r.fp_flags_untouched) << what << " stored " << r.fp_flags;
        else
            EXPECT_EQ(r.fp_flags, row.code) << what;
        EXPECT_EQ(r.contract_fault, "") << what;
    }
}

constexpr std::uint64_t pi = 0x400921FB54442D18, half_pi = 0x3FF921FB54442D18;
constexpr std::uint64_t inf = 0x7FF0000000000000, negative = sign_bit;
constexpr std::uint64_t default_nan = 0x7FFFFFFFFFFFFFFF;
constexpr std::uint64_t below_tiny = 0x3E46A09E667F3BCC;

TEST(Double_arc_routines, the_listed_arc_sines) {
    const Listed rows[] = {
        {"__asinl", 0, 0, 0, 0},
        {"__asinl", negative, 0, negative, 0},
        {"__acosl", 0, 0, half_pi, 0},
        {"__acosl", negative, 0, half_pi, 0},
        {"__asinl", one, 0, half_pi, 0},
        {"__asinl", one | negative, 0, half_pi | negative, 0},
        {"__acosl", one, 0, 0, 0},
        {"__acosl", one | negative, 0, pi, 0},
        {"__asinl", one + 1, 0, default_nan, 33},
        {"__acosl", (one + 1) | negative, 0, default_nan, 33},
        {"__asinl", inf, 0, default_nan, 33},
        {"__acosl", inf | negative, 0, default_nan, 33},
        {"__asinl", 0x7FF0000000000001, 0, 0x7FF8000000000001, 33},
        {"__acosl", 0xFFF4000000000123, 0, 0xFFFC000000000123, 33},
        {"__asinl", 0x7FF8000000000005, 0, 0x7FF8000000000005, 33},
        // Below the tiny bound: x itself, pi/2 - x and pi/2 + |x|.
        {"__asinl", below_tiny, 0, below_tiny, 0},
        {"__asinl", 0x0000000000000001, 0, 0x0000000000000001, 0},
        {"__acosl", below_tiny, 0, bits(double_of(half_pi) - double_of(below_tiny)), 0},
        {"__acosl", below_tiny | negative, 0, bits(double_of(half_pi) + double_of(below_tiny)), 0},
    };
    check_listed(arc_sines(), rows);
    // 0.5 by the direct branch, its successor by the root's; both within the bound of the
    // true values, as are a few plain ones.
    for (const double x : {0.5, std::nextafter(0.5, 1.0), 0.75, -0.75, 0.999999})
        for (const char* label : {"__asinl", "__acosl"}) {
            const long double exact = std::string(label) == "__asinl"
                                          ? std::asin(static_cast<long double>(x))
                                          : std::acos(static_cast<long double>(x));
            EXPECT_LE(
                double_ulps_from(arc_sines().call(label, double_args(bits(x))).result64(), exact),
                3.0L)
                << label << " " << x;
        }
}

TEST(Double_arc_routines, the_listed_arc_tangents) {
    const Listed rows[] = {
        {"__atanl", 0, 0, 0, 0},
        {"__atanl", negative, 0, negative, 0},
        {"__atanl", inf, 0, half_pi, 0},
        {"__atanl", inf | negative, 0, half_pi | negative, 0},
        {"__atanl", 0x7FF0000000000001, 0, 0x7FF8000000000001, 33},
        {"__atanl", 0xFFF8000000000042, 0, 0xFFF8000000000042, 33},
        {"__atanl", below_tiny, 0, below_tiny, 0},
        {"__atanl", below_tiny | negative, 0, below_tiny | negative, 0},
        {"__atan2l", 0, one, 0, 0},
        {"__atan2l", negative, one, negative, 0},
        {"__atan2l", 0, one | negative, pi, 0},
        {"__atan2l", negative, one | negative, pi | negative, 0},
        {"__atan2l", one, 0, half_pi, 0},
        {"__atan2l", one, negative, half_pi, 0},
        {"__atan2l", one | negative, 0, half_pi | negative, 0},
        {"__atan2l", one, inf, 0, 0},
        {"__atan2l", one, inf | negative, pi, 0},
        {"__atan2l", inf, bits(5.0), half_pi, 0},
        {"__atan2l", 0, 0, default_nan, 33},
        {"__atan2l", negative, negative, default_nan, 33},
        {"__atan2l", inf, inf, default_nan, 33},
        {"__atan2l", inf | negative, inf, default_nan, 33},
        // A NaN y comes back quiet before a NaN x; a NaN x beside a finite y.
        {"__atan2l", 0x7FF0000000000001, 0xFFF8000000000002, 0x7FF8000000000001, 33},
        {"__atan2l", one, 0xFFF4000000000000, 0xFFFC000000000000, 33},
        {"__atan2l", 0, 0x7FF0000000000009, 0x7FF8000000000009, 33},
    };
    check_listed(arc_tangents(), rows);
    // Beyond 1/tiny (about 9.49e7) the result is pi/2 - 1/|x| with the sign of x.
    for (const double x : {1e8, -3e9, 1e300}) {
        const std::uint64_t got = arc_tangents().call("__atanl", double_args(bits(x))).result64();
        EXPECT_EQ(hex64(got),
                  hex64(bits(std::copysign(double_of(half_pi) - 1.0 / std::fabs(x), x))))
            << x;
    }
    // 1 is rotated once without the reciprocal (pi/4); 1 + ulp is inverted, then rotated; atan 2
    // takes N = 3 and atan 100 N = 2.
    for (const double x : {1.0, std::nextafter(1.0, 2.0), 2.0, 100.0, -2.0, 0.3})
        EXPECT_LE(double_ulps_from(arc_tangents().call("__atanl", double_args(bits(x))).result64(),
                                   std::atan(static_cast<long double>(x))),
                  4.0L)
            << x;
}

} // namespace

namespace {

class Double_arc_blocks : public Library_fixture {
  protected:
    void reset_state() {
        TearDown();
        SetUp();
    }
};

// The kernel's requests, written behind it.
void expect_kernel_requests(const std::vector<std::string>& lines) {
    for (const char* label : {"__sqrtl:", "__dtype:", "___gtdf2:", "___ltdf2:", "___adddf3:",
                              "___subdf3:", "___muldf3:", "___divdf3:", "__dunpack2:"})
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), label) != lines.end()) << label;
}

// Each emitter appends its whole text, the same each time, in lower case: the entry's
// ".global" line and label, then instructions four blanks in.
TEST_F(Double_arc_blocks, each_emitter_writes_its_whole_text_in_lower_case) {
    const std::pair<std::string, void (*)()> emitters[] = {{"__asinacosfl", emit_fplib_asinacosfl},
                                                           {"__atanl", emit_fplib_atanl},
                                                           {"__atan2l", emit_fplib_atan2l}};
    for (const auto& [label, emit] : emitters) {
        reset_state();
        emit();
        const Lines once = library();
        emit();
        const Lines twice = library();
        ASSERT_GE(once.size(), 3u) << label;
        EXPECT_EQ(once[0], ".global " + label);
        EXPECT_EQ(once[1], label + ":");
        EXPECT_EQ(Lines(twice.begin() + static_cast<std::ptrdiff_t>(once.size()), twice.end()),
                  once)
            << label;
        for (const std::string& line : once) {
            EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
                return c >= 'A' && c <= 'Z';
            })) << line;
            if (line.front() != '.' && line.back() != ':') {
                EXPECT_EQ(line.rfind("    ", 0), 0u) << line;
            }
        }
    }
}

TEST_F(Double_arc_blocks, asin_alone_jumps_into_the_kernel) {
    const Lines lines = blocks_for({"__asinl"});
    EXPECT_EQ(from(lines, ".global __asinl", 6),
              (Lines{".global __asinl", "__asinl:", "    mov.w #0,w4", "    bra __asinacosfl",
                     ".global __asinacosfl", "__asinacosfl:"}));
    EXPECT_EQ(lines.front(), ".global __asinl");
    EXPECT_EQ(index_of(lines, "__acosl:"), -1);
    expect_kernel_requests(lines);
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

TEST_F(Double_arc_blocks, acos_alone_runs_into_the_kernel) {
    const Lines lines = blocks_for({"__acosl"});
    EXPECT_EQ(from(lines, ".global __acosl", 5),
              (Lines{".global __acosl", "__acosl:", "    mov.w #3,w4", ".global __asinacosfl",
                     "__asinacosfl:"}));
    EXPECT_EQ(index_of(lines, "__asinl:"), -1);
    expect_kernel_requests(lines);
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

TEST_F(Double_arc_blocks, acos_with_asin_jumps_over_it) {
    const Lines lines = blocks_for({"__acosl", "__asinl"});
    EXPECT_EQ(from(lines, ".global __acosl", 9),
              (Lines{".global __acosl", "__acosl:", "    mov.w #3,w4", "    bra __asinacosfl",
                     ".global __asinl", "__asinl:", "    mov.w #0,w4", "    bra __asinacosfl",
                     ".global __asinacosfl"}));
    EXPECT_EQ(count_starting(lines, "__asinacosfl:"), 1);
}

// The entries test their suppress flag first: a disabled arc sine makes no request, and the
// arc cosine still jumps over the place it would take.
TEST_F(Double_arc_blocks, a_disabled_entry_makes_no_request) {
    suppress("__asinl");
    Lines lines = blocks_for({"__asinl"});
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    reset_state();
    suppress("__asinl");
    lines = blocks_for({"__acosl", "__asinl"});
    EXPECT_EQ(from(lines, ".global __acosl", 5),
              (Lines{".global __acosl", "__acosl:", "    mov.w #3,w4", "    bra __asinacosfl",
                     ".global __asinacosfl"}));
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

TEST_F(Double_arc_blocks, atan2_writes_the_arc_tangent_after_it_and_atan_alone_no_atan2) {
    Lines lines = blocks_for({"__atan2l"});
    EXPECT_LT(index_of(lines, "__atan2l:"), index_of(lines, "__atanl:"));
    for (const char* label : {"__dunpack2:", "__dtype:", "___gtdf2:", "___eqdf2:", "___adddf3:",
                              "___subdf3:", "___muldf3:", "___divdf3:"})
        EXPECT_TRUE(holds(lines, label)) << label;
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    reset_state();
    lines = blocks_for({"__atanl"});
    EXPECT_EQ(index_of(lines, "__atan2l:"), -1);
    EXPECT_EQ(lines.front(), ".global __atanl");
    EXPECT_TRUE(holds(lines, "__dunpack2_restoreexit:"));
}

// The arc tangents make their requests even when #DISABLE keeps their texts out: the program's
// own routines still reach them.
TEST_F(Double_arc_blocks, disabled_arc_tangents_still_make_their_requests) {
    suppress("__atan2l");
    Lines lines = blocks_for({"__atan2l"});
    EXPECT_EQ(index_of(lines, "__atan2l:"), -1);
    for (const char* label : {"__atanl:", "__dunpack2:", "__dtype:", "___divdf3:", "___adddf3:",
                              "___gtdf2:", "___eqdf2:"})
        EXPECT_TRUE(holds(lines, label)) << label;
    reset_state();
    suppress("__atanl");
    lines = blocks_for({"__atanl"});
    EXPECT_EQ(index_of(lines, "__atanl:"), -1);
    for (const char* label :
         {"__dunpack2:", "__dtype:", "___muldf3:", "___subdf3:", "___gtdf2:", "___eqdf2:"})
        EXPECT_TRUE(holds(lines, label)) << label;
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

} // namespace

namespace {

// The four switches enabled, each entry called from an ASM block with x in W0 to W3 (y there
// and x in W4 to W7 for the angle of a point), the results stored word by word; W8 is set
// before the calls and must come back. The arc sine of 1.5 leaves 33 in _FP_FLAGS.
TEST(Double_arc_program, enabled_entries_run_from_an_asm_block) {
    struct Call {
        const char* label;
        std::uint64_t a, b;
        std::uint64_t expected;
    };
    std::uint16_t code = 0;
    const Call calls[] = {
        {"__asinl", bits(0.5), 0, model_asinacosfl(bits(0.5), false, code)},
        {"__asinl", bits(-0.875), 0, model_asinacosfl(bits(-0.875), false, code)},
        {"__acosl", bits(-0.75), 0, model_asinacosfl(bits(-0.75), true, code)},
        {"__acosl", bits(0.25), 0, model_asinacosfl(bits(0.25), true, code)},
        {"__atanl", bits(2.0), 0, model_atanl(bits(2.0), code)},
        {"__atan2l", bits(1.0), bits(-1.0), model_atan2l(bits(1.0), bits(-1.0), code)},
        {"__asinl", bits(1.5), 0, default_nan},
    };
    std::vector<std::string> lines = {
        "    #ENABLE DOUBLE_ASIN, DOUBLE_ACOS, DOUBLE_ATAN, DOUBLE_ATAN2",
        "    Dim Results[" + std::to_string(4 * std::size(calls)) + "] As Word",
        "    Dim Flags As Word",
        "    Dim Kept As Word",
        "    Asm",
        "        mov #0x1234, w8"};
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        for (int word = 0; word < 4; ++word) {
            lines.push_back("        mov #" + std::to_string(calls[i].a >> (16 * word) & 0xFFFF) +
                            ", w" + std::to_string(word));
            lines.push_back("        mov #" + std::to_string(calls[i].b >> (16 * word) & 0xFFFF) +
                            ", w" + std::to_string(word + 4));
        }
        lines.push_back(std::string("        call ") + calls[i].label);
        for (int word = 0; word < 4; ++word)
            lines.push_back("        mov w" + std::to_string(word) + ", Results+" +
                            std::to_string(8 * i + 2 * static_cast<std::size_t>(word)));
    }
    lines.insert(lines.end(), {"        mov w8, Kept", "        mov _FP_FLAGS, w0",
                               "        mov w0, Flags", "    EndAsm", "    Stop"});
    const Compiled_run r = compile_and_run(lines, "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop)
        << "trap " << sim::trap_name(r.stop.trap) << " at " << r.stop.pc;
    const sim::Machine& m = r.state();
    const std::uint32_t results = m.symbol("Results").value_or(0) & 0xFFFF;
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        std::uint64_t got = 0;
        for (int word = 3; word >= 0; --word)
            got = got << 16 | m.peek_word(static_cast<std::uint16_t>(
                                  results + 8 * i + 2 * static_cast<std::size_t>(word)));
        EXPECT_EQ(hex64(got), hex64(calls[i].expected))
            << calls[i].label << " " << hex64(calls[i].a);
    }
    EXPECT_EQ(m.ram_word("Kept"), 0x1234);
    EXPECT_EQ(m.ram_word("Flags"), 33);
}

} // namespace
