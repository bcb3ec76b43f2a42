// The double exponential and the logarithms, step by step as their texts take them.

#include "support/Double_compare_model.h"
#include "support/Double_conversion_model.h"
#include "support/Double_maths_model.h"
#include "support/Soft_double_model.h"

#include <cstdint>

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t one = 0x3FF0000000000000u;
constexpr std::uint64_t plus_infinity = 0x7FF0000000000000u;
constexpr std::uint64_t minus_infinity = 0xFFF0000000000000u;

bool greater(std::uint64_t a, std::uint64_t b) {
    return model_dcompare(a, b, -1) > 0;
}
bool less(std::uint64_t a, std::uint64_t b) {
    return model_dcompare(a, b, 1) < 0;
}

std::uint64_t add(std::uint64_t a, std::uint64_t b) {
    return reference_dadd(a, b);
}
std::uint64_t mul(std::uint64_t a, std::uint64_t b) {
    return reference_dmul(a, b);
}

} // namespace

// Writes x as N·ln 2 + g, approximates half of e^g and scales by a power of two. For x = 1, N is
// 1, g about 0.3069 and r about 0.6796, and scaling by 2^2 gives 2.718.
std::uint64_t model_expl(std::uint64_t x, std::uint16_t& fp_flags) {
    using namespace explog_constants;
    const std::uint16_t class_code = model_dtype(x);
    if (class_code == 0x80) return x;
    if (class_code == 4) return (x & sign_bit) != 0 ? 0 : x;
    // Both bound checks come before N is formed; they also raise flag 34, which infinite arguments
    // do not.
    if (greater(x, exp_overflow_bound)) {
        fp_flags = 34;
        return plus_infinity;
    }
    if (less(x, exp_underflow_bound)) {
        fp_flags = 34;
        return 0;
    }
    if (less(x & ~sign_bit, exp_smallness_bound)) return one;
    const std::uint64_t u = mul(x, inverse_ln2);
    // The half carries the sign of u, so truncation rounds to the nearest integer for negative x
    // as well.
    const std::uint32_t n = model_fixdfsi(add(u, half | (u & sign_bit)));
    const std::uint64_t minus_xn = model_floatsidf(n) ^ sign_bit;
    // The high part of ln 2 is removed first, and the low part then corrects the difference.
    const std::uint64_t t = add(mul(minus_xn, ln2_high), x);
    const std::uint64_t g = add(mul(minus_xn, ln2_low), t);
    const std::uint64_t z = mul(g, g);
    const std::uint64_t gp = mul(add(mul(add(mul(z, exp_p2), exp_p1), z), exp_p0), g);
    const std::uint64_t q = add(mul(add(mul(z, exp_q2), exp_q1), z), exp_q0);
    const std::uint64_t r = add(reference_ddiv(gp, reference_dsub(q, gp)), half);
    // r is half of e^g, hence the exponent n + 1.
    return model_ldexpl(r, static_cast<std::int16_t>(n + 1), fp_flags);
}

std::uint64_t model_logl(std::uint64_t x, std::uint16_t& fp_flags) {
    using namespace explog_constants;
    const std::uint16_t class_code = model_dtype(x);
    if (class_code == 0x80) return x;
    // Zero is tested before the sign, so -0 also gives minus infinity, without a flag; minus
    // infinity itself falls to the sign test below.
    if (class_code == 1) return minus_infinity;
    if ((x & sign_bit) != 0) {
        fp_flags = 33;
        return default_double_nan;
    }
    if (class_code == 4) return x;
    const Frexpl_model split = model_frexpl(x);
    std::int16_t e = split.exponent;
    const std::uint64_t f = split.fraction;
    std::uint64_t znum = reference_dsub(f, half);
    std::uint64_t zden = 0;
    if (greater(f, root_half)) {
        // Above the root of one half z is built from f - 1, taken off in two halves. Otherwise e
        // drops by one and 2f takes the place of f. For x = 1, f is 0.5 and e becomes 0, so z and
        // the logarithm are exactly 0.
        znum = reference_dsub(znum, half);
        zden = add(mul(f, half), half);
    } else {
        e = static_cast<std::int16_t>(e - 1);
        zden = add(mul(znum, half), half);
    }
    const std::uint64_t z = reference_ddiv(znum, zden);
    const std::uint64_t w = mul(z, z);
    const std::uint64_t b = add(mul(add(mul(add(w, log_b2), w), log_b1), w), log_b0);
    const std::uint64_t wa = mul(add(mul(add(mul(w, log_a2), log_a1), w), log_a0), w);
    const std::uint64_t big_r = add(mul(reference_ddiv(wa, b), z), z);
    const std::uint64_t xn =
        model_floatsidf(static_cast<std::uint32_t>(static_cast<std::int32_t>(e)));
    // The small terms are summed first and the large multiple of ln 2 is added last, to keep their
    // low digits.
    return add(mul(xn, ln2_high), add(mul(xn, ln2_low), big_r));
}

std::uint64_t model_log10l(std::uint64_t x, std::uint16_t& fp_flags) {
    return mul(model_logl(x, fp_flags), explog_constants::log10_e);
}
