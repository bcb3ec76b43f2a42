#include "support/Double_maths_model.h"

#include <bit>
#include <cmath>

double double_of(std::uint64_t bits) { return std::bit_cast<double>(bits); }
std::uint64_t bits_of_double(double value) { return std::bit_cast<std::uint64_t>(value); }

long double double_ulps_from(std::uint64_t result, long double exact) {
    const long double magnitude = std::fabs(exact);
    int exponent = std::ilogb(magnitude);
    if (magnitude == 0 || exponent < -1022) exponent = -1022;
    const long double ulp = std::ldexp(1.0L, exponent - 52);
    return std::fabs(static_cast<long double>(double_of(result)) - exact) / ulp;
}
