#pragma once
// Operands for the soft-float grids, as bit patterns.

#include <cstdint>
#include <utility>
#include <vector>

using Fp_pair = std::pair<std::uint32_t, std::uint32_t>;

// Both signs of: zero, the smallest and largest subnormal, the smallest normal, 1 and its
// neighbours, powers of two, a few plain values, the largest finite, infinity, quiet and
// signalling NaNs with small and full payloads.
std::vector<std::uint32_t> float_edge_values();
// Every edge value against every other.
std::vector<Fp_pair> float_edge_pairs();

enum class Fp_shape {
    uniform,         // any two patterns
    close_exponents, // exponents within 30: alignment, cancellation, subnormal sums
    near_overflow,   // exponents near the top
    near_underflow,  // exponents near the bottom, subnormals among them
    ties,            // short significands and half-unit offsets: rounding ties
    neighbours,      // b a few units from a or from -a
};
std::vector<Fp_pair> seeded_float_pairs(std::uint32_t seed, int count, Fp_shape shape);
