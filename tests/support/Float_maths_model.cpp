/*
 * Converts between floats and their bit patterns and measures the error of a result in units of
 * the last place.
 */
#include "support/Float_maths_model.h"

#include <bit>
#include <cmath>

float float_of(std::uint32_t bits) { return std::bit_cast<float>(bits); }
std::uint32_t bits_of_float(float value) { return std::bit_cast<std::uint32_t>(value); }

long double ulps_from(std::uint32_t result, long double exact) {
    const long double magnitude = std::fabs(exact);
    int exponent = std::ilogb(magnitude);
    // Zero has no binade, so it shares the fixed spacing of the denormals, 2^-149.
    if (magnitude == 0 || exponent < -126) exponent = -126;
    const long double ulp = std::ldexp(1.0L, exponent - 23);
    return std::fabs(static_cast<long double>(float_of(result)) - exact) / ulp;
}
