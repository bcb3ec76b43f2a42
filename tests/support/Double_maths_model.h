#pragma once
// C++ models of the double maths routines, one function per routine following its steps in
// their order: the host's IEEE double arithmetic (no fused operations) through the references
// of Soft_double_model where a routine calls an arithmetic routine, the helpers' models for the
// rest. A routine run in the simulator must return exactly its model's bits. Each model leaves
// fp_flags as the routine leaves _FP_FLAGS: as it was, or the code the routine stores (33 for a
// domain error, 34 for a range error).
//
// Doubles are their 64-bit patterns.

#include <cstdint>
#include <span>

double double_of(std::uint64_t bits);
std::uint64_t bits_of_double(double value);
// How far a finite result lies from the exact value, in units of the last place of the exact
// value's binade (2^-1074 below the normals).
long double double_ulps_from(std::uint64_t result, long double exact);

// The square root, the scaling and splitting (Double_maths_model.cpp).
// x × 2^n by the fields: the exponent + n in 32 bits, beyond 2046 an infinity and below -51 a
// zero with x's sign and 34, from 0 down to -51 the significand shifted right, truncated.
std::uint64_t model_ldexpl(std::uint64_t x, std::int16_t n, std::uint16_t& fp_flags);
struct Frexpl_model {
    std::uint64_t fraction; // 0.5 <= |fraction| < 1, or x itself for a zero, infinity or NaN
    std::int16_t exponent;  // 0 for those
};
Frexpl_model model_frexpl(std::uint64_t x);
// The root taken bit by bit on the unpacked significand and packed once: a NaN quieted, ±0 and
// +inf as given, any other negative x the default NaN with 33.
std::uint64_t model_sqrtl(std::uint64_t x, std::uint16_t& fp_flags);

// The exponential and the logarithms (Double_explog_model.cpp).
std::uint64_t model_expl(std::uint64_t x, std::uint16_t& fp_flags);
std::uint64_t model_logl(std::uint64_t x, std::uint16_t& fp_flags);
std::uint64_t model_log10l(std::uint64_t x, std::uint16_t& fp_flags);
// Their constants, as the texts load them.
namespace explog_constants {
inline constexpr std::uint64_t half = 0x3FE0000000000000u;
inline constexpr std::uint64_t ln2_high = 0x3FE6300000000000u; // C1, nine significant bits
inline constexpr std::uint64_t ln2_low = 0xBF2BD0105C610CA8u;  // C2
inline constexpr std::uint64_t exp_overflow_bound = 0x40862E42FEFA39EFu;
inline constexpr std::uint64_t exp_underflow_bound = 0xC0874385446D71C3u;
inline constexpr std::uint64_t exp_smallness_bound = 0x3C90000000000000u;
inline constexpr std::uint64_t inverse_ln2 = 0x3FF71547652B82FEu;
inline constexpr std::uint64_t exp_p2 = 0x3EF152A46F58DC1Cu;
inline constexpr std::uint64_t exp_p1 = 0x3F7C70E46FB3F6E0u;
inline constexpr std::uint64_t exp_p0 = 0x3FD0000000000000u;
inline constexpr std::uint64_t exp_q2 = 0x3F403F996FDE3809u;
inline constexpr std::uint64_t exp_q1 = 0x3FAC718E714251B3u;
inline constexpr std::uint64_t exp_q0 = 0x3FE0000000000000u;
inline constexpr std::uint64_t root_half = 0x3FE6A09E667F3BCDu;
inline constexpr std::uint64_t log_b2 = 0xC041D5804B67CE0Fu;
inline constexpr std::uint64_t log_b1 = 0x40738083FA15267Eu;
inline constexpr std::uint64_t log_b0 = 0xC0880BFE9C0D9077u;
inline constexpr std::uint64_t log_a2 = 0xBFE94415B356BD29u;
inline constexpr std::uint64_t log_a1 = 0x4030624A2016AFEDu;
inline constexpr std::uint64_t log_a0 = 0xC05007FF12B3B59Au;
inline constexpr std::uint64_t log10_e = 0x3FDBCB7B1526E50Eu;
} // namespace explog_constants

// The power (Double_pow_model.cpp).
std::uint64_t model_powl(std::uint64_t x, std::uint64_t y, std::uint16_t& fp_flags);
// Its constants, as the text loads them.
namespace pow_constants {
inline constexpr std::uint64_t pow_one = 0x3FF0000000000000u;
inline constexpr std::uint64_t pow_root_half = 0x3FE6A09E667F3BCDu; // the split's bound
inline constexpr std::uint64_t pow_ln2 = 0x3FE62E42FEFA39EFu;
} // namespace pow_constants

// The sine, cosine and tangent (Double_circular_model.cpp).
// __sincosfl with the sine's selector (cosine false) or the cosine's, and __tanl.
std::uint64_t model_sincosfl(std::uint64_t x, bool cosine, std::uint16_t& fp_flags);
std::uint64_t model_tanl(std::uint64_t x, std::uint16_t& fp_flags);
// For a finite nonzero x: the argument the reduction starts from (x, or from the bound on its
// remainder by the stored 2π or π) and the multiple N it takes off (of π for the sine and
// cosine, before the cosine's half step; of π/2 for the tangent).
struct Circular_reduction {
    std::uint64_t argument;
    std::int32_t multiple;
};
Circular_reduction model_sincosfl_reduction(std::uint64_t x, bool cosine);
Circular_reduction model_tanl_reduction(std::uint64_t x);
// The routines' constants with the decimal values their descriptions give.
struct Circular_constant {
    const char* role;
    std::uint64_t bits;
    const char* decimal;
};
std::span<const Circular_constant> sincosfl_constants();
std::span<const Circular_constant> tanl_constants();

// The arc sine, arc cosine and arc tangents (Double_arc_model.cpp).
// x with the selector of the wrappers: the arc sine or the arc cosine.
std::uint64_t model_asinacosfl(std::uint64_t x, bool arccosine, std::uint16_t& fp_flags);
std::uint64_t model_atanl(std::uint64_t x, std::uint16_t& fp_flags);
// The angle of the point (x, y).
std::uint64_t model_atan2l(std::uint64_t y, std::uint64_t x, std::uint16_t& fp_flags);

// The rounding entries (Double_rounding_model.cpp): DFLOOR, DCEIL, DROUND (half away from
// zero) and DNEAREST.
std::uint64_t model_floorl(std::uint64_t x);
std::uint64_t model_ceill(std::uint64_t x);
std::uint64_t model_roundl(std::uint64_t x);
std::uint64_t model_nearestl(std::uint64_t x);
