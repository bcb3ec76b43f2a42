// __powf step by step: the special operands in the routine's order, then the split of |x|, the
// binary scale n, the remainder w, the integer power by repeated squaring and the exponential.

#include "support/Float_maths_model.h"
#include "support/Soft_float_model.h"

#include <cstdlib>

namespace {

constexpr std::uint32_t one = 0x3F800000;
constexpr std::uint32_t infinity = 0x7F800000;
constexpr std::uint32_t default_nan = 0x7FFFFFFF;
constexpr std::uint32_t sqrt_half = 0x3F3504F3;
constexpr std::uint32_t ln2 = 0x3F317218;
constexpr std::uint32_t sign = 0x80000000;

// The magnitude of a 32-bit value read unsigned: 0x80000000 stays 2^31.
std::uint32_t magnitude(std::uint32_t value) {
    return (value & sign) != 0 ? 0u - value : value;
}

std::uint32_t float_of_word(std::int16_t word) {
    return model_floatsisf(word);
}

} // namespace

// Computes |x|^y as 2^n * g^k * exp(t), where |x| = g * 2^m, n and k are the integer parts of m*y
// and y, and t holds what both leave over. For x = 8, y = 2.5: g = 1, m = 3, n = 7, k = 2 and t =
// 0.5 ln 2, so the result is 2^7 * 1.41421, about 181.02. The special operands return before this,
// and their order decides the cases that overlap.
std::uint32_t model_powf(std::uint32_t x, std::uint32_t y, std::uint16_t& fp_flags) {
    const Unpacked_model ux = model_funpack(x);
    const Unpacked_model uy = model_funpack(y);
    bool odd = false;
    bool integer = false;
    // Chopping at bit 0 changes a value with a fraction, chopping at bit 1 an odd integer: 3
    // passes the first and becomes 2 in the second.
    if (!model_fchop(y, 0).changed) {
        integer = true;
        odd = model_fchop(y, 1).changed;
    }
    // These two returns come before the NaN test, so a NaN x to the power 1 comes back as it is
    // and to the power 0 gives one.
    if (model_fcompare(one, y, 1) == 0) return x;
    if (uy.class_code == 1) return one;
    const bool y_negative = (y & sign) != 0;
    const bool x_negative = (x & sign) != 0;
    const std::uint32_t ax = x & ~sign;
    const std::int16_t against_one = model_fcompare(one, ax, 1);
    const bool not_below_one = against_one <= 0; // a NaN counts as below
    if (against_one == 0 && !x_negative) return one;
    if (uy.class_code == 0x80 || ux.class_code == 0x80) return default_nan;
    const std::uint32_t negated = x_negative && odd ? sign : 0;
    // The limit for a huge |y|: infinity when |x| is at least 1 and y positive, or |x| below 1 and
    // y negative, else zero. Thus 0.5 with a negative y gives infinity.
    const std::uint32_t over_or_under = not_below_one != y_negative ? infinity : 0;
    if (ux.class_code == 1) {
        if (!y_negative) return negated;
        fp_flags = 33;
        return infinity | negated;
    }
    if (ux.class_code == 4) return (y_negative ? 0 : infinity) | negated;
    if (uy.class_code == 4) return against_one == 0 ? one : over_or_under;
    if (x_negative && !integer) {
        fp_flags = 33;
        return default_nan;
    }
    if (x_negative && against_one == 0) return one | negated;

    // The main computation.
    const Split_model split = model_frexpf(ax);
    std::uint32_t g = split.fraction;
    std::int16_t m = split.exponent;
    // Moves g into [sqrt(1/2), sqrt(2)), which keeps its logarithm near zero: 8 splits into 0.5
    // and 4, and becomes 1.0 and 3.
    if (model_fcompare(g, sqrt_half, 1) < 0) {
        g = model_ldexpf(g, 1).bits;
        --m;
    }
    const std::uint32_t big_m = float_of_word(m);
    const std::uint32_t n32 = model_fixsfsi(reference_mul(big_m, y));
    // n must fit the 16-bit scale; x = 2 with y = 40000 gives n = 40000 and leaves here with
    // infinity and code 34.
    if (magnitude(n32) > 32767) {
        fp_flags = 34;
        return over_or_under | negated;
    }
    auto n = static_cast<std::int16_t>(n32);
    const std::uint32_t k32 = model_fixsfsi(y);
    auto k = static_cast<std::int16_t>(k32);
    std::uint32_t w = 0;
    if (magnitude(k32) <= 127) {
        const auto field = static_cast<std::int16_t>((y >> 23) & 0xFF);
        // Keeps the leading nine bits of y, so that y1 * m is exact in a single, m needing at most
        // eight. The part lost by taking n off is then found without rounding away its low bits,
        // and y2 adds the rest.
        const std::uint32_t y1 = model_fchop(y, static_cast<std::int16_t>(field - 135)).result;
        const std::uint32_t y1m_less_n = reference_sub(reference_mul(y1, big_m), float_of_word(n));
        const std::uint32_t y2 = reference_sub(y, y1);
        w = reference_mul(reference_add(y1m_less_n, reference_mul(y2, big_m)), ln2);
    } else {
        // With k at 0 the power loop leaves z at one, and with n at 0 the last scaling changes
        // nothing.
        k = 0;
        n = 0;
        if (m != 0) {
            // |x| beyond [sqrt(1/2), sqrt(2)): the whole of ln|x| goes into the exponential.
            g = model_ldexpf(g, m).bits;
            m = 0;
        }
    }
    const std::uint32_t yf = reference_sub(y, float_of_word(k));
    const std::uint32_t t = reference_add(reference_mul(model_logf(g, fp_flags), yf), w);
    std::uint32_t z = one;
    std::uint32_t base = g;
    for (unsigned count = static_cast<unsigned>(std::abs(k));;) {
        if ((count & 1) != 0) z = reference_mul(z, base);
        count >>= 1;
        // Leaving before the next squaring avoids an unused square, which could overflow. For k =
        // 5 the loop multiplies g and g^4 into z.
        if (count == 0) break;
        base = reference_mul(base, base);
    }
    // The loop used |k|, so a negative y needs the reciprocal.
    if (y_negative) z = reference_div(one, z);
    const std::uint32_t product = reference_mul(model_expf(t, fp_flags), z);
    const Flagged_model scaled = model_ldexpf(product, n);
    if (scaled.flagged) fp_flags = 34;
    return scaled.bits ^ negated;
}
