#pragma once
// Operands for the soft-float grids, as bit patterns.

#include <cstdint>
#include <initializer_list>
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

// Doubles as their 64-bit patterns.
using Fp_double_pair = std::pair<std::uint64_t, std::uint64_t>;

// Both signs of: zero, the smallest and largest subnormal, the smallest normal, 1 and one ulp
// either side, 0.5, 2^52, 2^53 and its neighbours, 2^63, 2^64, the largest finite, infinity,
// quiet and signalling NaNs with small and full payloads.
std::vector<std::uint64_t> double_edge_values();
// Every double edge value against every other.
std::vector<Fp_double_pair> double_edge_pairs();
// Seeded pairs in the float shapes' sense: uniform patterns, exponents within 60 of each other,
// near overflow, near underflow (subnormals among them), short significands with half-unit
// offsets (ties), and b a few units from a or -a.
std::vector<Fp_double_pair> seeded_double_pairs(std::uint32_t seed, int count, Fp_shape shape);

// Arguments for a maths routine's grid: the edge values, each point with its neighbours one
// unit either side in both signs, and seeded patterns (a quarter any bits, half with exponent
// fields from low to low + span - 1, a quarter subnormals).
std::vector<std::uint32_t> float_maths_arguments(std::uint32_t seed, int count,
                                                 std::initializer_list<std::uint32_t> points,
                                                 std::uint32_t low = 87, std::uint32_t span = 81);
std::vector<std::uint64_t> double_maths_arguments(std::uint32_t seed, int count,
                                                  std::initializer_list<std::uint64_t> points,
                                                  std::uint64_t low = 963, std::uint64_t span = 121);
// A point with its neighbours one unit either side, both signs.
void add_with_neighbours(std::vector<std::uint32_t>& values, std::uint32_t magnitude);
void add_with_neighbours(std::vector<std::uint64_t>& values, std::uint64_t magnitude);
