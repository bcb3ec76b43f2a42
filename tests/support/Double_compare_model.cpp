/*
 * Answers comparisons and class queries by viewing the patterns as host doubles.
 */
#include "support/Double_compare_model.h"

#include <bit>
#include <cmath>

std::int16_t model_dcompare(std::uint64_t a, std::uint64_t b, std::int16_t unordered) {
    const double x = std::bit_cast<double>(a);
    const double y = std::bit_cast<double>(b);
    // Must come first: a NaN fails both comparisons below and would pass for equal.
    if (std::isnan(x) || std::isnan(y)) return unordered;
    if (x < y) return -1;
    if (x > y) return 1;
    return 0;
}

std::uint16_t model_dtype(std::uint64_t x) {
    switch (std::fpclassify(std::bit_cast<double>(x))) {
    case FP_ZERO: return 1;
    case FP_INFINITE: return 4;
    case FP_NAN: return 0x80;
    // Subnormal numbers land here with the normal ones.
    default: return 2;
    }
}
