// __sqrtf, __logf, __log10f and __expf on the simulator, bit for bit and code for code against
// their models over edge values, the neighbours of every bound and branch point, and seeded
// patterns; the models against long double on host points, region by region, within the
// errors their algorithms allow.

#include "support/Float_maths_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

Fp_routine_runner& explog(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"__sqrtf", "__log10f", "__expf"}, device);
}

// Each point with its neighbours one unit either side, both signs.
void add_with_neighbours(std::vector<std::uint32_t>& values, std::uint32_t magnitude) {
    for (const std::uint32_t sign : {0u, 0x80000000u})
        for (const std::uint32_t m : {magnitude - 1, magnitude, magnitude + 1})
            values.push_back(sign | m);
}

// The edge values, the points named, and seeded patterns: any bits, exponents from 2^-40 to
// 2^40, subnormals.
std::vector<std::uint32_t> arguments(std::uint32_t seed, int count,
                                     std::initializer_list<std::uint32_t> points) {
    std::vector<std::uint32_t> values = float_edge_values();
    for (const std::uint32_t point : points) add_with_neighbours(values, point);
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t bits = random();
        switch (i % 4) {
        case 0:
            values.push_back(bits);
            break;
        case 1:
        case 2:
            values.push_back((bits & 0x807FFFFFu) | (87u + random() % 81) << 23);
            break;
        default:
            values.push_back(bits & 0x807FFFFFu);
            break;
        }
    }
    return values;
}

// What the grids compare: the bits and the code of a model taking fp_flags at 0.
const Fp_maths_model sqrt_model = [](std::uint32_t x, std::uint16_t& flags) {
    return model_sqrtf(x, flags);
};

TEST(Float_explog_routines, sqrtf_against_its_model) {
    check_maths_grid(explog(), "__sqrtf",
                     arguments(0x5A7, 2400, {0x3F800000, 0x40000000, 0x40800000, 0x00800000,
                                             0x7F7FFFFF}),
                     sqrt_model, 0x5A7);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        check_maths_grid(explog(device), "__sqrtf", arguments(0x5A8, 300, {0x3F800000}),
                         sqrt_model, 0x5A8);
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
    std::vector<std::uint32_t> values =
        arguments(seed, count, {0x3F3504F3, 0x3FB504F3, 0x00B504F3, 0x7F3504F3, 0x3F000000,
                                0x3F800000, 0x40000000, 0x00800000, 0x7F7FFFFF, 0x00000002});
    std::mt19937 random(seed + 1);
    for (int i = 0; i < count / 4; ++i) // close to 1, where the result is small
        values.push_back(0x3F800000u + (random() % 0x20000u) - 0x10000u);
    return values;
}

// The exponential's bounds, the points where N changes ((k + 1/2) ln 2), and arguments spread
// over its range.
std::vector<std::uint32_t> exp_arguments(std::uint32_t seed, int count) {
    std::vector<std::uint32_t> values =
        arguments(seed, count / 2, {0x42B17217, 0xC2CE8ECC, 0x33800000, 0x33000000, 0x3F317218});
    for (int k = -150; k <= 128; k += 7) {
        const float edge = (static_cast<float>(k) + 0.5f) * 0.6931472f;
        add_with_neighbours(values, bits_of_float(std::fabs(edge)));
    }
    std::mt19937 random(seed + 2);
    std::uniform_real_distribution<float> range(-105.0f, 90.0f);
    for (int i = 0; i < count / 2; ++i) values.push_back(bits_of_float(range(random)));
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
    for (std::uint32_t x = 0x3F800000; x < 0x40800000; ++x) {
        std::uint16_t flags = 0;
        const std::uint32_t root = model_sqrtf(x, flags);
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

void check_specials(const std::string& label, std::initializer_list<Special> rows) {
    for (const Special& row : rows) {
        const Fp_call_result r = explog().call(label, float_args(row.x));
        EXPECT_EQ(r.result(), row.result) << label << "(" << hex32(row.x) << ")";
        if (row.code == 0)
            EXPECT_TRUE(r.fp_flags_untouched) << label << "(" << hex32(row.x) << ")";
        else
            EXPECT_EQ(r.fp_flags, row.code) << label << "(" << hex32(row.x) << ")";
        expect_contract_held(r, label + "(" + hex32(row.x) + ")");
    }
}

TEST(Float_explog_routines, sqrtf_special_values) {
    check_specials("__sqrtf", {
                                  {0x40800000, 0x40000000, 0},  // 4
                                  {0x40000000, 0x3FB504F3, 0},  // 2
                                  {0x00000001, 0x1A3504F3, 0},  // 2^-149
                                  {0x00000000, 0x00000000, 0},
                                  {0x80000000, 0x80000000, 0},  // -0
                                  {0x7F800000, 0x7F800000, 0},
                                  {0xBF800000, 0x7FFFFFFF, 33}, // -1
                                  {0xFF800000, 0x7FFFFFFF, 33},
                                  {0x80000001, 0x7FFFFFFF, 33},
                                  {0x7F800001, 0x7FC00001, 0},  // signalling, made quiet
                                  {0xFFC00000, 0xFFC00000, 0},
                              });
}

TEST(Float_explog_routines, logf_special_values) {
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
    EXPECT_LT(r.result(), 0x7F800000u) << hex32(r.result());
    EXPECT_TRUE(r.fp_flags_untouched);
}

} // namespace
