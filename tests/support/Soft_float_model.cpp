/*
 * Computes the results single-precision routines are expected to give, either by integer work on
 * the bit pattern or by letting the host's float arithmetic do the operation. model_funpack takes
 * a pattern apart and model_fpack rounds and rebuilds one; model_fchop goes through both. The four
 * reference functions end in host, which settles NaN operands before the host's arithmetic sees
 * them. No state is kept between calls, and the rounded results rest on the host rounding to
 * nearest even.
 */
#include "support/Soft_float_model.h"

#include <bit>
#include <cmath>

bool is_float_nan(std::uint32_t x) {
    return (x & 0x7F800000u) == 0x7F800000u && (x & 0x007FFFFFu) != 0;
}

Unpacked_model model_funpack(std::uint32_t x) {
    const auto field = static_cast<std::int16_t>((x >> 23) & 0xFF);
    const std::uint32_t fraction = x & 0x007FFFFFu;
    if (field == 255) return {fraction, 255, static_cast<std::uint16_t>(fraction == 0 ? 4 : 0x80)};
    if (field != 0) return {fraction | 0x00800000u, field, 2};
    if (fraction == 0) return {0, 0, 1};
    // A subnormal is worth fraction · 2^-149, which equals (fraction << 1) · 2^(0 - 150), so the
    // doubled fraction pairs with exponent 0. Pattern 1 ends as 0x00800000 with exponent -22.
    std::uint32_t significand = fraction << 1;
    std::int16_t exponent = 0;
    while ((significand & 0x00800000u) == 0) {
        significand <<= 1;
        --exponent;
    }
    return {significand, exponent, 2};
}

std::uint32_t model_fpack(std::uint32_t significand, std::int32_t exponent, std::uint32_t guard,
                          std::uint32_t sticky) {
    std::uint32_t carry_bit = 1u << 24;
    if (exponent <= 0) {
        // This far down the value is under half the smallest subnormal, so it rounds to zero.
        if (exponent <= -25) return 0;
        for (std::int32_t shift = 0; shift < 1 - exponent; ++shift) {
            // A bit shifted out passes through guard into sticky, so the tie test below still
            // knows of it.
            sticky |= guard;
            guard = significand & 1u;
            significand >>= 1;
        }
        exponent = 0;
        // A subnormal that rounds up into bit 23 has become the smallest normal: its exponent goes
        // to 1 and no shift is due.
        carry_bit = 1u << 23;
    }
    if (guard != 0 && (sticky != 0 || (significand & 1u) != 0)) ++significand;
    if ((significand & carry_bit) != 0) {
        ++exponent;
        if (carry_bit == 1u << 24) significand >>= 1;
    }
    if (exponent >= 255) return 0x7F800000u;
    return (static_cast<std::uint32_t>(exponent) << 23) | (significand & 0x007FFFFFu);
}

Chop_model model_fchop(std::uint32_t x, std::int16_t n) {
    const Unpacked_model u = model_funpack(x);
    if (u.class_code != 2) return {x, false};
    // k counts the places from the leading bit down to the 2^n bit. For 2.5 and n = 0, k is 1 and
    // the mask 0x003FFFFF, so 0x00A00000 is cut to 0x00800000, giving 2.0.
    const std::int32_t k = u.exponent - n - 127;
    if (k < 0) return {x & 0x80000000u, true};
    if (k >= 23) return {x, false};
    const std::uint32_t mask = 0x00FFFFFFu >> (k + 1);
    if ((u.significand & mask) == 0) return {x, false};
    return {model_fpack(u.significand & ~mask, u.exponent, 0, 0) | (x & 0x80000000u), true};
}

std::uint32_t model_nan_of_pair(std::uint32_t a, std::uint32_t b) {
    std::uint32_t chosen = b;
    if (!is_float_nan(a))
        chosen = b;
    else if (!is_float_nan(b))
        chosen = a;
    else if ((a & 0x00400000u) == 0)
        chosen = a;
    return chosen | 0x00400000u;
}

std::int16_t model_fcompare(std::uint32_t a, std::uint32_t b, std::int16_t unordered) {
    if (is_float_nan(a) || is_float_nan(b)) return unordered;
    const float x = std::bit_cast<float>(a);
    const float y = std::bit_cast<float>(b);
    if (x < y) return -1;
    if (x > y) return 1;
    return 0;
}

namespace {

template <class Operation>
std::uint32_t host(std::uint32_t a, std::uint32_t b, Operation operation) {
    // Which payload a host operation passes on is not fixed by IEEE, so NaN operands never reach
    // it.
    if (is_float_nan(a) || is_float_nan(b)) return model_nan_of_pair(a, b);
    const float result = operation(std::bit_cast<float>(a), std::bit_cast<float>(b));
    // Only an invalid operation such as infinity minus infinity gets here; the host's own NaN is
    // replaced whatever its sign.
    if (std::isnan(result)) return 0x7FFFFFFFu;
    return std::bit_cast<std::uint32_t>(result);
}

} // namespace

std::uint32_t reference_add(std::uint32_t a, std::uint32_t b) {
    return host(a, b, [](float x, float y) { return x + y; });
}
std::uint32_t reference_sub(std::uint32_t a, std::uint32_t b) {
    return reference_add(a, b ^ 0x80000000u);
}
std::uint32_t reference_mul(std::uint32_t a, std::uint32_t b) {
    return host(a, b, [](float x, float y) { return x * y; });
}
std::uint32_t reference_div(std::uint32_t a, std::uint32_t b) {
    return host(a, b, [](float x, float y) { return x / y; });
}

std::uint32_t model_fixsfsi(std::uint32_t x) {
    if (is_float_nan(x)) return 0x7FFFFFFF;
    const double value = std::bit_cast<float>(x);
    // The range is tested before the cast, since converting an out-of-range value to int32_t is
    // undefined. A double holds both bounds exactly.
    if (value >= 2147483648.0) return 0x7FFFFFFF;
    if (value <= -2147483648.0) return 0x80000000;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

std::uint32_t model_floatsisf(std::int32_t value) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(value));
}

Split_model model_frexpf(std::uint32_t x) {
    const Unpacked_model u = model_funpack(x);
    if (u.class_code != 2) return {x, 0, u.class_code};
    int exponent = 0;
    const float fraction = std::frexp(std::bit_cast<float>(x), &exponent);
    return {std::bit_cast<std::uint32_t>(fraction), static_cast<std::int16_t>(exponent), 2};
}

Flagged_model model_ldexpf(std::uint32_t x, std::int16_t n) {
    const std::uint32_t sign = x & 0x80000000u;
    int exponent = static_cast<int>(x >> 23 & 0xFF);
    std::uint32_t significand = x & 0x007FFFFFu;
    if (exponent == 255 || (exponent == 0 && significand == 0)) return {x, false};
    if (exponent == 0) {
        exponent = 1;
        while (significand < 0x00800000u) significand <<= 1, --exponent;
    } else {
        significand |= 0x00800000u;
    }
    const int sum = exponent + n;
    // The sum no longer fits 16 bits; the sign of n then tells overflow from underflow.
    const bool wrapped = sum > 32767 || sum < -32768;
    if ((wrapped && n > 0) || (!wrapped && sum > 254)) return {sign | 0x7F800000u, true};
    if (wrapped || sum < -22) return {sign, true};
    if (sum >= 1)
        return {sign | static_cast<std::uint32_t>(sum) << 23 | (significand & 0x7FFFFF), false};
    // Shifts the leading bit below bit 23, dropping the rest unrounded. At sum -22 a shift of 23
    // leaves 1, the smallest subnormal.
    return {sign | significand >> (1 - sum), false};
}

Flagged_model model_fmod(std::uint32_t x, std::uint32_t y) {
    if (is_float_nan(x) || is_float_nan(y)) return {model_nan_of_pair(x, y), false};
    if ((y & 0x7FFFFFFFu) == 0 || (x & 0x7FFFFFFFu) == 0x7F800000u) return {0x7FFFFFFF, true};
    return {std::bit_cast<std::uint32_t>(std::fmod(std::bit_cast<float>(x), std::bit_cast<float>(y))),
            false};
}
