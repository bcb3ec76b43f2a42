#include "support/Soft_double_helpers_model.h"

#include <bit>
#include <cmath>
#include <limits>

Unpacked_double_model model_dunpack(std::uint64_t x) {
    const auto field = static_cast<std::int16_t>((x >> 52) & 0x7FF);
    const std::uint64_t fraction = x & 0x000FFFFFFFFFFFFFu;
    if (field == 0x7FF)
        return {static_cast<std::uint16_t>(fraction != 0 ? 0x80 : 4), 2047, fraction};
    if (field != 0) return {2, field, fraction | 1ull << 52};
    if (fraction == 0) return {1, 0, 0};
    // The leading one of fraction at bit p moves to bit 52: the value is fraction × 2^-1074.
    const int p = 63 - std::countl_zero(fraction);
    return {2, static_cast<std::int16_t>(1 - (52 - p)), fraction << (52 - p)};
}

std::uint64_t model_dpack(std::uint64_t significand, std::int16_t exponent, std::uint16_t guard,
                          std::uint16_t sticky) {
    // A 64-bit long double holds the significand with the two extra bits exactly, and the
    // conversion to double rounds once, into the subnormals and to infinity too.
    static_assert(std::numeric_limits<long double>::digits >= 56);
    const long double exact = static_cast<long double>(significand) + 0.5L * guard + 0.25L * sticky;
    const double rounded = static_cast<double>(std::ldexp(exact, exponent - 1075));
    return std::bit_cast<std::uint64_t>(rounded);
}

Dchop_double_model model_dchop(std::uint64_t x, std::int16_t m) {
    const double value = std::bit_cast<double>(x);
    if (!std::isfinite(value) || value == 0) return {x, false};
    // x / 2^m is exact unless it drops below 1, where the truncation gives zero anyway; at
    // 2^53 and above it is already an integer.
    const double scaled = std::ldexp(value, -m);
    if (std::fabs(scaled) >= 0x1p53) return {x, false};
    const std::uint64_t result = std::bit_cast<std::uint64_t>(std::ldexp(std::trunc(scaled), m));
    return {result, result != x};
}
