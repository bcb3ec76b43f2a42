/*
 * Converts between integers, floats and doubles with host casts, handling NaN and out-of-range
 * values before a cast could meet them. Integers travel as unsigned patterns, so signed ones are
 * reinterpreted on the way in and out.
 */
#include "support/Double_conversion_model.h"

#include "support/Soft_double_model.h"

#include <bit>
#include <cmath>

std::uint64_t model_floatsidf(std::uint32_t value) {
    // Going through the signed type makes 0xFFFFFFFF convert to -1.0, not 4294967295.0.
    return std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<std::int32_t>(value)));
}

std::uint64_t model_floatdidf(std::uint64_t value) {
    return std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<std::int64_t>(value)));
}

std::uint64_t model_floatundidf(std::uint64_t value) {
    return std::bit_cast<std::uint64_t>(static_cast<double>(value));
}

std::uint32_t model_fixdfsi(std::uint64_t x) {
    if (is_double_nan(x)) return 0x7FFFFFFF;
    const double d = std::bit_cast<double>(x);
    // The bounds are tested before the cast, because converting a double outside the integer's
    // range is undefined in C++.
    if (d >= 2147483648.0) return 0x7FFFFFFF;
    if (d <= -2147483648.0) return 0x80000000;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(d));
}

std::uint32_t model_fixunsdfsi(std::uint64_t x) {
    if (is_double_nan(x)) return 0x80000000;
    // A negative number converts as ___fixdfsi converts it, as C converts through a signed
    // integer.
    if ((x >> 63) != 0) return model_fixdfsi(x);
    const double d = std::bit_cast<double>(x);
    if (d >= 4294967296.0) return 0x80000000;
    return static_cast<std::uint32_t>(d);
}

std::uint32_t model_truncdfsf2(std::uint64_t x) {
    if (is_double_nan(x)) return 0x7FFFFFFF;
    return std::bit_cast<std::uint32_t>(static_cast<float>(std::bit_cast<double>(x)));
}

std::uint64_t model_extendsfdf2(std::uint32_t f) {
    // An exponent of all ones with a non-zero fraction is a NaN; its sign and payload are dropped.
    if ((f & 0x7F800000u) == 0x7F800000u && (f & 0x007FFFFFu) != 0) return default_double_nan;
    return std::bit_cast<std::uint64_t>(static_cast<double>(std::bit_cast<float>(f)));
}
