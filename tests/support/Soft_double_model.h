#pragma once
// The reference the double routines are held to: the host's IEEE double arithmetic on the
// patterns, with the routines' NaN rules. Doubles are their 64-bit patterns.

#include <cstdint>

inline constexpr std::uint64_t default_double_nan = 0x7FFFFFFFFFFFFFFFu;

bool is_double_nan(std::uint64_t x);
// The NaN a two-operand routine returns: b quieted when a is no NaN; a quieted when only a is
// one; with two NaNs a when it is quiet, else b quieted (the reverse of the single rule).
std::uint64_t model_dnan_of_pair(std::uint64_t a, std::uint64_t b);

// An invalid result is the default NaN; a NaN operand gives model_dnan_of_pair (subtraction
// flips b's sign first).
std::uint64_t reference_dadd(std::uint64_t a, std::uint64_t b);
std::uint64_t reference_dsub(std::uint64_t a, std::uint64_t b);
std::uint64_t reference_dmul(std::uint64_t a, std::uint64_t b);
std::uint64_t reference_ddiv(std::uint64_t a, std::uint64_t b);
