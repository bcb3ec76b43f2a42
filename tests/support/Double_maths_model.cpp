/*
 * Measures a result's error against a long double value, and models scaling, splitting and square
 * root with integer work on unpacked doubles. Those three unpack first and let the class code
 * settle zeros, infinities and NaNs.
 */
#include "support/Double_maths_model.h"

#include "support/Soft_double_helpers_model.h"
#include "support/Soft_double_model.h"

#include <bit>
#include <cmath>

double double_of(std::uint64_t bits) { return std::bit_cast<double>(bits); }
std::uint64_t bits_of_double(double value) { return std::bit_cast<std::uint64_t>(value); }

long double double_ulps_from(std::uint64_t result, long double exact) {
    const long double magnitude = std::fabs(exact);
    int exponent = std::ilogb(magnitude);
    // Zero and subnormal values share the spacing of the smallest normal numbers, 2^-1074.
    if (magnitude == 0 || exponent < -1022) exponent = -1022;
    const long double ulp = std::ldexp(1.0L, exponent - 52);
    return std::fabs(static_cast<long double>(double_of(result)) - exact) / ulp;
}

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t fraction_bits = 0x000FFFFFFFFFFFFFu;
constexpr std::uint16_t range_error = 34;
constexpr std::uint16_t domain_error = 33;

} // namespace

std::uint64_t model_ldexpl(std::uint64_t x, std::int16_t n, std::uint16_t& fp_flags) {
    const Unpacked_double_model record = model_dunpack(x);
    if (record.class_code != 2) return x;
    const std::uint64_t sign = x & sign_bit;
    // The sum is taken in 32 bits, as two 16-bit exponents could overflow.
    const std::int32_t e = std::int32_t{record.exponent} + std::int32_t{n};
    if (e > 2046) {
        fp_flags = range_error;
        return sign | 0x7FF0000000000000u;
    }
    // At e = -51 the shift below is 52 and leaves the leading bit; one lower would leave nothing.
    if (e < -51) {
        fp_flags = range_error;
        return sign;
    }
    if (e >= 1)
        return sign | static_cast<std::uint64_t>(e) << 52 | (record.significand & fraction_bits);
    return sign | record.significand >> (1 - e);
}

Frexpl_model model_frexpl(std::uint64_t x) {
    const Unpacked_double_model record = model_dunpack(x);
    if (record.class_code != 2) return {x, 0};
    // Exponent field 1022 puts the fraction in [0.5, 1): 8.0 splits into 0.5 and 4.
    return {(x & sign_bit) | 0x3FE0000000000000u | (record.significand & fraction_bits),
            static_cast<std::int16_t>(record.exponent - 1022)};
}

std::uint64_t model_sqrtl(std::uint64_t x, std::uint16_t& fp_flags) {
    const Unpacked_double_model record = model_dunpack(x);
    if (record.class_code == 0x80) return x | 1ull << 51;
    if (record.class_code == 1) return x;
    if ((x & sign_bit) != 0) {
        fp_flags = domain_error;
        return default_double_nan;
    }
    if (record.class_code == 4) return x;
    const int e = record.exponent - 1023;
    // An odd exponent lends a factor of two to the significand, so that the rest can be halved
    // exactly.
    std::uint64_t radicand = record.significand << (e & 1);
    std::uint64_t root = 0;
    // Finds 54 root bits from the top, doubling the remainder at each step. For 1.0 the first
    // trial equals the radicand, leaving just bit 53 set.
    for (int p = 53; p >= 0; --p) {
        radicand <<= 1;
        const std::uint64_t trial = root << 1 | 1ull << p;
        if (radicand >= trial) {
            radicand -= trial;
            root |= 1ull << p;
        }
    }
    // The lowest bit lies just past the 53 kept. A square root never falls exactly halfway between
    // two doubles, so this bit alone settles the rounding.
    const auto guard = static_cast<std::uint16_t>(root & 1);
    // e >> 1 rounds toward minus infinity, as the routine's arithmetic shift does.
    return model_dpack(root >> 1, static_cast<std::int16_t>((e >> 1) + 1023), guard, guard);
}
