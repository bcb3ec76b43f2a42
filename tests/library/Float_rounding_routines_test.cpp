// __floorf, __ceilf, _float__rounding_ (FROUND: half away from zero) and __nearestf on the
// simulator: bit for bit against their models, the models against the host's floor, ceil and
// round for every value but a NaN (which each returns as it is), and the cases that show the
// rules.

#include "support/Float_maths_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Checks the rounding routines in two steps. One test runs the assembled routines on three devices
// and compares them with C++ models; another compares three of those models with the host's maths
// library, with no simulator in between, so a mismatch shows which link broke. __nearestf has no
// host counterpart here and rests on its model and the listed rows. Results are compared as 32-bit
// patterns, since a float comparison would treat 0 and -0 as equal and a NaN as unequal to itself.
const std::vector<std::string> rounding_labels = {"__floorf", "__ceilf", "_float__rounding_",
                                                  "__nearestf"};

Fp_routine_runner& roundings(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels(rounding_labels, device);
}

// An exponent of all ones with a nonzero fraction, under either sign. 0x7F800000 has a zero
// fraction and is infinity, so it still goes to the host comparison.
bool is_nan(std::uint32_t x) { return (x & 0x7F800000u) == 0x7F800000u && (x & 0x7FFFFFu) != 0; }

// Edge values, halves and their neighbours, the ends of the integer range of floats and
// seeded values: patterns, moderate exponents, subnormals.
std::vector<std::uint32_t> rounding_grid(std::uint32_t seed, int count) {
    std::vector<std::uint32_t> values = float_edge_values();
    for (const float f : {0.5f, 1.5f, 2.5f, -0.5f, -2.5f, 0.49999997f, -0.49999997f, 0.50000006f,
                          -0.4f, 8388607.5f, 8388608.0f, 8388609.0f, 16777215.0f, 16777216.0f,
                          -8388607.5f, 4194303.5f, 0.99999994f, -0.99999994f, 1.0000001f})
        values.push_back(bits_of_float(f));
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        values.push_back(random());
        // Keeps a random sign and fraction and puts in a biased exponent of 110 to 154, so
        // magnitudes run from 2^-17 to just under 2^28. That spans values below one half, values
        // with a fraction to cut, and those from 2^23 up, which are whole already.
        values.push_back((random() & 0x807FFFFFu) | (110u + random() % 45) << 23);
    }
    for (int i = 0; i < count / 8; ++i) values.push_back(random() & 0x807FFFFFu);
    return values;
}

using Unary = std::uint32_t (*)(std::uint32_t);
struct Rounding_entry {
    const char* label;
    Unary model;
};
// A label added here must also stand in rounding_labels, the list the runner is built from.
constexpr Rounding_entry entries[] = {
    {"__floorf", model_floorf},
    {"__ceilf", model_ceilf},
    {"_float__rounding_", model_roundf},
    {"__nearestf", model_nearestf},
};

Fp_maths_model without_flags(Unary model) {
    return [model](std::uint32_t x, std::uint16_t&) { return model(x); };
}

TEST(Float_rounding_routines, each_entry_equals_its_model) {
    const std::vector<std::uint32_t> values = rounding_grid(0x80D1, 1500);
    for (const Rounding_entry& entry : entries)
        check_maths_grid(roundings(), entry.label, values, without_flags(entry.model), 0x80D1);
    const std::vector<std::uint32_t> fewer = rounding_grid(0x80D2, 150);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        for (const Rounding_entry& entry : entries)
            check_maths_grid(roundings(device), entry.label, fewer, without_flags(entry.model),
                             0x80D2);
}

TEST(Float_rounding_routines, floor_ceil_and_round_models_agree_with_the_host) {
    std::mt19937 random(0x80D3);
    int failures = 0;
    for (int i = 0; i < 200000; ++i) {
        // Odd turns take a biased exponent of 100 to 159, because raw patterns seldom fall in the
        // narrow band where rounding has something to decide.
        const std::uint32_t x = i % 2 == 0 ? random()
                                           : (random() & 0x807FFFFFu) | (100u + random() % 60) << 23;
        const float f = float_of(x);
        if (is_nan(x)) {
            EXPECT_EQ(model_floorf(x), x);
            EXPECT_EQ(model_ceilf(x), x);
            EXPECT_EQ(model_roundf(x), x);
            continue;
        }
        const bool right = model_floorf(x) == bits_of_float(std::floor(f)) &&
                           model_ceilf(x) == bits_of_float(std::ceil(f)) &&
                           model_roundf(x) == bits_of_float(std::round(f));
        // Counts each mismatch but prints the first ten, so a broken model does not flood the log;
        // the check after the loop still shows the total.
        if (!right && ++failures <= 10) ADD_FAILURE() << hex32(x);
    }
    EXPECT_EQ(failures, 0);
}

TEST(Float_rounding_routines, cases_that_show_the_rules) {
    struct Row {
        const char* label;
        std::uint32_t x;
        std::uint32_t expected;
    };
    // The patterns tell -0 from 0: -0.4 rounds to 0x80000000. For 8388609, which is 2^23 + 1,
    // adding 0.5 gives a tie between 8388609 and 8388610 that goes to the even one, hence the row.
    // In the last row the carry out of the fraction moves the largest finite value up to infinity.
    const Row rows[] = {
        {"_float__rounding_", bits_of_float(2.5f), bits_of_float(3.0f)},
        {"_float__rounding_", bits_of_float(-2.5f), bits_of_float(-3.0f)},
        {"_float__rounding_", bits_of_float(0.5f), bits_of_float(1.0f)},
        // Adding 0.5 would round these up: the part cut off decides instead.
        {"_float__rounding_", bits_of_float(0.49999997f), 0x00000000},
        {"_float__rounding_", bits_of_float(8388609.0f), bits_of_float(8388609.0f)},
        {"_float__rounding_", bits_of_float(-0.4f), 0x80000000},
        {"_float__rounding_", 0x7FC00001, 0x7FC00001},
        {"__floorf", bits_of_float(-0.5f), bits_of_float(-1.0f)},
        {"__floorf", bits_of_float(-2.0f), bits_of_float(-2.0f)},
        {"__floorf", 0x80000001, bits_of_float(-1.0f)},
        {"__ceilf", bits_of_float(-0.5f), 0x80000000},
        {"__ceilf", 0x00000001, bits_of_float(1.0f)},
        {"__ceilf", 0xFF800000, 0xFF800000},
        // An odd significand goes up one unit, with the sign kept; an even one stays.
        {"__nearestf", 0x3F800001, 0x3F800002},
        {"__nearestf", 0xBF800001, 0xBF800002},
        {"__nearestf", 0x3F800000, 0x3F800000},
        {"__nearestf", 0x80000000, 0x80000000},
        {"__nearestf", 0xFF800000, 0xFF800000},
        {"__nearestf", 0x7FA00000, 0x7FA00000},
        {"__nearestf", 0x7F7FFFFF, 0x7F800000},
    };
    for (const Row& row : rows) {
        const Fp_call_result r = roundings().call(row.label, float_args(row.x));
        EXPECT_EQ(hex32(r.result()), hex32(row.expected)) << row.label << "(" << hex32(row.x) << ")";
        expect_contract_held(r, row.label);
    }
}

} // namespace
