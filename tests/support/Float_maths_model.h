#pragma once
// C++ models of the single-precision maths routines, one function per routine following its
// steps in their order: the host's IEEE single arithmetic (no fused operations) through the
// references of Soft_float_model where a routine calls an arithmetic routine, that file's
// models for the helpers and conversions. A routine run in the simulator must return exactly
// its model's bits. Each model leaves fp_flags as the routine leaves _FP_FLAGS: as it was, or
// the code the routine stores (33 for a domain error, 34 for a range error).
//
// Floats are their bit patterns.

#include <cstdint>

std::uint32_t model_sqrtf(std::uint32_t x, std::uint16_t& fp_flags);
std::uint32_t model_logf(std::uint32_t x, std::uint16_t& fp_flags);
std::uint32_t model_log10f(std::uint32_t x, std::uint16_t& fp_flags);
std::uint32_t model_expf(std::uint32_t x, std::uint16_t& fp_flags);
std::uint32_t model_powf(std::uint32_t x, std::uint32_t y, std::uint16_t& fp_flags);
// The sine (cosine false) or the cosine of __sincosf.
std::uint32_t model_sincosf(std::uint32_t x, bool cosine, std::uint16_t& fp_flags);
std::uint32_t model_tanf(std::uint32_t x, std::uint16_t& fp_flags);
// The arc sine (arccosine false) or the arc cosine of __asinacosf.
std::uint32_t model_asinacosf(std::uint32_t x, bool arccosine, std::uint16_t& fp_flags);
std::uint32_t model_atanf(std::uint32_t x, std::uint16_t& fp_flags);
// The angle of the point (x, y).
std::uint32_t model_atan2f(std::uint32_t y, std::uint32_t x, std::uint16_t& fp_flags);
std::uint32_t model_floorf(std::uint32_t x);
std::uint32_t model_ceilf(std::uint32_t x);
// FROUND: half away from zero.
std::uint32_t model_roundf(std::uint32_t x);
std::uint32_t model_nearestf(std::uint32_t x);

float float_of(std::uint32_t bits);
std::uint32_t bits_of_float(float value);
// How far a finite result lies from the exact value, in units of the last place of the exact
// value's binade (2^-149 below the normals).
long double ulps_from(std::uint32_t result, long double exact);
