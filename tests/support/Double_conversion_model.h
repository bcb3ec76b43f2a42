#pragma once
// What the double conversion routines give, from the host's casts: integers to doubles and
// doubles to floats rounded to nearest even, floats to doubles exact, doubles to 32-bit
// integers truncated toward zero and saturated. A NaN converts as the library has it: to
// 0x7FFFFFFF signed and 0x80000000 unsigned (either sign, like a large positive value), to
// the float 0x7FFFFFFF, to the default double NaN. Values are bit patterns.

#include <cstdint>

std::uint64_t model_floatsidf(std::uint32_t value);
std::uint64_t model_floatdidf(std::uint64_t value);
std::uint64_t model_floatundidf(std::uint64_t value);
std::uint32_t model_fixdfsi(std::uint64_t x);
std::uint32_t model_fixunsdfsi(std::uint64_t x);
std::uint32_t model_truncdfsf2(std::uint64_t x);
std::uint64_t model_extendsfdf2(std::uint32_t f);
