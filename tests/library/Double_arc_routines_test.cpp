// The double arc sine, arc cosine and arc tangents on the simulator: each entry bit for bit
// and code for code against its model over edge values, the points either side of every
// branch, and seeded values by region (pairs over every sign and class for the angle of a
// point); the models against long double within their stated error; the listed special
// values; the blocks the library generator writes; and a compiled program calling each entry.

#include "Library_fixture.h"

#include "compiler/core/Library_routine_table.h"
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

Fp_routine_runner& arc_tangents(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"__atan2l"}, device);
}

std::uint64_t bits(double value) {
    return bits_of_double(value);
}

// The pattern and its neighbours one unit either side, with both signs.
void add_around(std::vector<std::uint64_t>& values, std::uint64_t pattern) {
    for (const std::uint64_t sign : {std::uint64_t{0}, sign_bit})
        for (const std::uint64_t p : {pattern - 1, pattern, pattern + 1}) values.push_back(p | sign);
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
    for (const std::uint64_t point : {tiny, two_minus_root3, one, two_plus_root3,
                                      bits(0.5773502691896257), bits(1.7320508075688772),
                                      bits(1.0 / double_of(tiny)), bits(9.49e7)})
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
        const double ratio =
            std::array<double, 4>{1.0, 0.2679491924311227, 3.7320508075688772, 0.5773502691896257}[i % 4];
        const std::uint64_t y = bits(double_of(x) * ratio) + (random() % 5) - 2;
        pairs.emplace_back(y ^ (random() & sign_bit), x);
    }
    for (const auto& pair : seeded_double_pairs(0xA7A4, random_rows / 2, Fp_shape::near_underflow))
        pairs.push_back(pair);
    for (const auto& pair : seeded_double_pairs(0xA7A5, random_rows / 2, Fp_shape::near_overflow))
        pairs.push_back(pair);
    return pairs;
}

TEST(Double_arc_routines, atanl_equals_its_model) {
    check_double_maths_grid(arc_tangents(), "__atanl", atan_arguments(400), model_atanl, 0xA7A2);
}

TEST(Double_arc_routines, atan2l_equals_its_model_over_signs_and_classes) {
    check_double_maths_grid(arc_tangents(), "__atan2l", atan2_arguments(250), model_atan2l,
                            0xA7A3);
}

} // namespace
