#pragma once
// C++ models of the single-precision helpers and the reference the routines are held to.
// Floats are their bit patterns.

#include <cstdint>

struct Unpacked_model {
    std::uint32_t significand;
    std::int16_t exponent;
    std::uint16_t class_code; // 1 zero, 2 finite, 4 infinite, 0x80 NaN
};

bool is_float_nan(std::uint32_t x);
Unpacked_model model_funpack(std::uint32_t x);
// The rounded magnitude for a significand, exponent, guard bit and sticky flag.
std::uint32_t model_fpack(std::uint32_t significand, std::int32_t exponent, std::uint32_t guard,
                          std::uint32_t sticky);
struct Chop_model {
    std::uint32_t result;
    bool changed;
};
// x truncated toward zero to a multiple of 2^n.
Chop_model model_fchop(std::uint32_t x, std::int16_t n);
// The quiet NaN of a pair with a NaN in it: a when b is no NaN or a is signalling, else b.
std::uint32_t model_nan_of_pair(std::uint32_t a, std::uint32_t b);
// -1, 0 or +1 for an ordered pair, unordered otherwise.
std::int16_t model_fcompare(std::uint32_t a, std::uint32_t b, std::int16_t unordered);

// The host's IEEE arithmetic on the patterns; an invalid result is the default NaN
// 0x7FFFFFFF, a NaN operand gives model_nan_of_pair (subtraction flips b first).
std::uint32_t reference_add(std::uint32_t a, std::uint32_t b);
std::uint32_t reference_sub(std::uint32_t a, std::uint32_t b);
std::uint32_t reference_mul(std::uint32_t a, std::uint32_t b);
std::uint32_t reference_div(std::uint32_t a, std::uint32_t b);

// ___fixsfsi: truncated toward zero; beyond the range the nearest end, a NaN 0x7FFFFFFF.
std::uint32_t model_fixsfsi(std::uint32_t x);
// ___floatsisf: the nearest float, ties to even.
std::uint32_t model_floatsisf(std::int32_t value);

// __frexpf: a finite nonzero x as fraction · 2^exponent, 0.5 <= |fraction| < 1, class code 2;
// any other x comes back as itself with exponent 0 and its class code.
struct Split_model {
    std::uint32_t fraction;
    std::int16_t exponent;
    std::uint16_t class_code;
};
Split_model model_frexpf(std::uint32_t x);

// __ldexpf and the mode-0 remainder: the result, and whether the routine stored its error code
// (34 for the scaling, 33 for the remainder) into _FP_FLAGS.
struct Flagged_model {
    std::uint32_t bits;
    bool flagged;
};
// x · 2^n with subnormal results truncated; overflow and total underflow are flagged.
Flagged_model model_ldexpf(std::uint32_t x, std::int16_t n);
// __fmodrem in mode 0: fmod(x, y); a zero divisor or an infinite dividend gives the default
// NaN, flagged.
Flagged_model model_fmod(std::uint32_t x, std::uint32_t y);
