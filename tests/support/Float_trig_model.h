#pragma once
// What the sine and cosine model shows beyond its result: the constants of __sincosf with the
// decimal values they stand for, and the reduction it makes, for the tests that hold the model
// to long double.

#include <cstdint>
#include <span>

struct Float_constant {
    const char* role;
    std::uint32_t bits;
    const char* decimal; // as the routine's description gives it
};
std::span<const Float_constant> sincosf_constants();

struct Sincos_reduction {
    std::uint32_t argument; // x, or its remainder by 2π from 12868 on
    std::int32_t multiple;  // N, the multiple of π the reduction takes off (before the
                            // cosine's half step)
};
// For a finite nonzero x.
Sincos_reduction model_sincosf_reduction(std::uint32_t x, bool cosine);
