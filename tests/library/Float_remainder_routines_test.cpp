// __fmodrem through ___modsf3 (mode 1, the quotient rounded to nearest, ties to even) against
// std::remainder and in mode 0 (the quotient truncated) against std::fmod, bit for bit over
// the edge pairs, seeded pairs and the exponent gaps around the division's ends; a zero
// divisor or an infinite dividend gives the default NaN and, in mode 0 only, 33 in _FP_FLAGS.

#include "support/Fp_grid.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace {

// One routine image, built from the label ___modsf3, serves both modes, because __fmodrem is
// called by name on the same runner. Pairs of raw bit patterns go to check_mode1 and check_mode0,
// which call the simulated routine and compare its result with reference_remainder, computed on
// the host. The default device carries the large grids; the listed cases repeat on two further
// devices.
Fp_routine_runner& remainders(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"___modsf3"}, device);
}

// The masks drop the sign, so -0 and negative infinity count too. A NaN dividend over zero also
// returns true, so callers must rule out NaNs first. An infinite divisor is no error.
bool domain_error(std::uint32_t x, std::uint32_t y) {
    return (y & 0x7FFFFFFFu) == 0 || (x & 0x7FFFFFFFu) == 0x7F800000u;
}

std::uint32_t reference_remainder(std::uint32_t x, std::uint32_t y, bool nearest) {
    // NaNs come first: a NaN over zero must give the pair's NaN, not the default one.
    if (is_float_nan(x) || is_float_nan(y)) return model_nan_of_pair(x, y);
    // Fixed here because the host library does not promise these NaN bits.
    if (domain_error(x, y)) return 0x7FFFFFFF;
    const float a = std::bit_cast<float>(x), b = std::bit_cast<float>(y);
    return std::bit_cast<std::uint32_t>(nearest ? std::remainder(a, b) : std::fmod(a, b));
}

// Pairs whose exponents lie the given steps apart, the widest from the largest finite down
// to the smallest subnormal.
std::vector<Fp_pair> gap_pairs() {
    std::vector<Fp_pair> pairs;
    std::mt19937 random(0x6A95);
    // At gap -2, |x| is below |y|/2, so both modes return x; at -1 the truncated quotient is still
    // 0 but the nearest may be 1.
    for (const int gap : {-2, -1, 0, 1, 2, 24, 60})
        for (int i = 0; i < 300; ++i) {
            // The field of y runs from 30 to 179, so that of x stays within 28 to 239: both
            // operands are normal, never zero, infinite or NaN.
            const std::uint32_t ey = 30 + random() % 150;
            const std::uint32_t x = (random() & 0x807FFFFFu) | (ey + gap) << 23;
            const std::uint32_t y = (random() & 0x807FFFFFu) | ey << 23;
            pairs.emplace_back(x, y);
        }
    // 0x7F7FFFFF over 0x00000001 sets a leading bit of 2^127 against 2^-149, 276 steps apart.
    for (const std::uint32_t x : {0x7F7FFFFFu, 0x7F000001u, 0xFF7FFFFFu})
        for (const std::uint32_t y : {0x00000001u, 0x00000003u, 0x80000007u, 0x007FFFFFu})
            pairs.emplace_back(x, y);
    return pairs;
}

// Mode 0 goes in W4 through the text's own entry.
void check_mode0(const std::vector<Fp_pair>& pairs) {
    int failures = 0;
    for (const auto& [x, y] : pairs) {
        Fp_registers registers = float_args(x, y);
        registers.push_back({4, 0});
        const Fp_call_result r = remainders().call("__fmodrem", registers);
        const std::uint32_t expected = reference_remainder(x, y, false);
        // A NaN operand leaves the flags untouched even over a zero divisor, so it is excluded
        // before the domain test.
        const bool flagged = !is_float_nan(x) && !is_float_nan(y) && domain_error(x, y);
        const bool right = r.result() == expected && r.contract_fault.empty() &&
                           (flagged ? r.fp_flags == 33 : r.fp_flags_untouched) &&
                           r.stack_words <= 12;
        // The count rises only on a wrong result, so the first 20 are printed while the remaining
        // pairs still run.
        if (!right && failures++ < 20)
            ADD_FAILURE() << "fmod(" << hex32(x) << ", " << hex32(y) << ") gave "
                          << hex32(r.result()) << " flags " << r.fp_flags << " stack "
                          << r.stack_words << ", expected " << hex32(expected) << " "
                          << r.contract_fault;
    }
}

void check_mode1(const std::vector<Fp_pair>& pairs) {
    int failures = 0;
    for (const auto& [x, y] : pairs) {
        const Fp_call_result r = remainders().call("___modsf3", float_args(x, y));
        const std::uint32_t expected = reference_remainder(x, y, true);
        // Mode 1 must leave _FP_FLAGS alone even for a zero divisor.
        const bool right = r.result() == expected && r.contract_fault.empty() && r.fp_flags_untouched;
        if (!right && failures++ < 20)
            ADD_FAILURE() << "remainder(" << hex32(x) << ", " << hex32(y) << ") gave "
                          << hex32(r.result()) << ", expected " << hex32(expected) << " "
                          << r.contract_fault;
    }
}

TEST(Float_remainder_routines, edge_pairs_both_modes) {
    const std::vector<Fp_pair> pairs = float_edge_pairs();
    check_mode1(pairs);
    check_mode0(pairs);
}

TEST(Float_remainder_routines, exponent_gaps_and_seeded_pairs_both_modes) {
    std::vector<Fp_pair> pairs = gap_pairs();
    for (const Fp_shape shape : {Fp_shape::uniform, Fp_shape::close_exponents, Fp_shape::ties,
                                 Fp_shape::near_underflow, Fp_shape::neighbours}) {
        const std::vector<Fp_pair> seeded = seeded_float_pairs(0x4D0D, 400, shape);
        pairs.insert(pairs.end(), seeded.begin(), seeded.end());
    }
    check_mode1(pairs);
    check_mode0(pairs);
}

TEST(Float_remainder_routines, the_listed_cases) {
    const auto f = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    struct Row {
        float x, y, nearest, truncated;
    };
    // Ties show the rounding: 7/2 = 3.5 goes to 4, leaving -1, while 5/2 = 2.5 goes to 2, leaving
    // 1. The quotient's sign does not matter: 5 over -3 rounds to -2, again leaving -1.
    const Row rows[] = {{5, 3, -1, 2},       {7, 2, -1, 1},        {5, 2, 1, 1},
                        {-5, 3, 1, -2},      {5.5f, 2, -0.5f, 1.5f}, {3.5f, 1, -0.5f, 0.5f},
                        {6, 3, 0, 0},        {-6, 3, -0.0f, -0.0f}, {5, -3, -1, 2}};
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"})
        for (const Row& row : rows) {
            const Fp_call_result r1 = remainders(device).call("___modsf3", float_args(f(row.x), f(row.y)));
            // Comparing bits, not floats, tells -0 from +0, which the row -6, 3 needs.
            EXPECT_EQ(r1.result(), f(row.nearest)) << device << " " << row.x << " MOD " << row.y;
            Fp_registers registers = float_args(f(row.x), f(row.y));
            registers.push_back({4, 0});
            const Fp_call_result r0 = remainders(device).call("__fmodrem", registers);
            EXPECT_EQ(r0.result(), f(row.truncated)) << device << " fmod " << row.x << " " << row.y;
        }
}

} // namespace
