#pragma once
// The double comparisons and the classifier as the host sees them. Doubles are their 64-bit
// patterns.

#include <cstdint>

// -1, 0 or 1 as a is below, equal to or above b (+0 equal to -0); the unordered value when
// either is a NaN.
std::int16_t model_dcompare(std::uint64_t a, std::uint64_t b, std::int16_t unordered);
// The class code: 1 zero, 2 finite and non-zero, 4 infinite, 0x80 NaN.
std::uint16_t model_dtype(std::uint64_t x);
