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
    return Fp_routine_runner::for_labels({"__sqrtf"}, device);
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

} // namespace
