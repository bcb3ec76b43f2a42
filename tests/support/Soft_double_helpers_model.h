#pragma once
// Models of the double helpers: the unpacked record, the rounding pack and the chop.

#include <cstdint>

struct Unpacked_double_model {
    std::uint16_t class_code; // 1 zero, 2 finite, 4 infinity, 0x80 NaN
    std::int16_t exponent;    // biased; 1 - shifts for a subnormal, 0 for a zero, 2047 special
    // Leading one at bit 52 for a finite value, 0 for a zero; the fraction bits for an
    // infinity or a NaN.
    std::uint64_t significand;
};
Unpacked_double_model model_dunpack(std::uint64_t x);

// significand × 2^(exponent - 1075), plus half a unit for the guard and a little more for the
// sticky flag, rounded once to the nearest even double (sign 0), by the host.
std::uint64_t model_dpack(std::uint64_t significand, std::int16_t exponent, std::uint16_t guard,
                          std::uint16_t sticky);

struct Dchop_double_model {
    std::uint64_t result; // x truncated toward zero to a multiple of 2^m
    bool changed;         // bits were removed
};
Dchop_double_model model_dchop(std::uint64_t x, std::int16_t m);
