// __powl step by step: the special operands in the routine's order, then the split of |x|, the
// binary scale k, the remainder t, the exponential, the integer power by repeated squaring
// and the final scaling.

#include "support/Double_compare_model.h"
#include "support/Double_conversion_model.h"
#include "support/Double_maths_model.h"
#include "support/Soft_double_helpers_model.h"
#include "support/Soft_double_model.h"

#include <cstdlib>

namespace {

using namespace pow_constants;

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t plus_infinity = 0x7FF0000000000000u;

// The magnitude of a 32-bit value read unsigned: 0x80000000 stays 2^31.
std::uint32_t magnitude(std::uint32_t value) {
    return (value & 0x80000000u) != 0 ? 0u - value : value;
}

std::uint64_t double_of_word(std::int16_t word) {
    return model_floatsidf(static_cast<std::uint32_t>(static_cast<std::int32_t>(word)));
}

// ___eqdf2 with 1.0 on the left: 0 equal, 1 for an operand below 1.0 or a NaN, -1 above.
std::int16_t one_against(std::uint64_t operand) {
    return model_dcompare(pow_one, operand, 1);
}

} // namespace

std::uint64_t model_powl(std::uint64_t x, std::uint64_t y, std::uint16_t& fp_flags) {
    const std::uint16_t x_class = model_dtype(x);
    const std::uint16_t y_class = model_dtype(y);
    bool integer = false;
    bool odd = false;
    if (!model_dchop(y, 0).changed) {
        integer = true;
        odd = model_dchop(y, 1).changed;
    }
    if (one_against(y) == 0) return x;
    const bool y_negative = (y & sign_bit) != 0;
    const bool x_negative = (x & sign_bit) != 0;
    if (y_class == 1) return pow_one;
    const std::uint64_t ax = x & ~sign_bit;
    const std::int16_t against_one = one_against(ax);
    const bool not_below_one = against_one <= 0; // a NaN counts as below
    if (against_one == 0 && !x_negative) return pow_one;
    if (y_class == 0x80 || x_class == 0x80) return default_double_nan;
    const std::uint64_t negated = x_negative && odd ? sign_bit : 0;
    const std::uint64_t over_or_under = not_below_one != y_negative ? plus_infinity : 0;
    if (x_class == 1) {
        if (!y_negative) return negated;
        fp_flags = 33;
        return plus_infinity | negated;
    }
    if (x_class == 4) return (y_negative ? 0 : plus_infinity) | negated;
    if (y_class == 4) return against_one == 0 ? pow_one : over_or_under;
    if (x_negative && !integer) {
        fp_flags = 33;
        return default_double_nan;
    }
    if (x_negative && against_one == 0) return pow_one | negated;

    // The main computation.
    const Frexpl_model split = model_frexpl(ax);
    std::uint64_t m = split.fraction;
    std::int16_t n = split.exponent;
    if (model_dcompare(m, pow_root_half, 1) < 0) {
        m = model_ldexpl(m, 1, fp_flags);
        --n;
    }
    const std::uint64_t dn = double_of_word(n);
    const std::uint32_t k32 = model_fixdfsi(reference_dmul(dn, y));
    if (magnitude(k32) > 32767) {
        fp_flags = 34;
        return over_or_under | negated;
    }
    auto scale = static_cast<std::int16_t>(k32);
    const std::uint64_t dk = model_floatsidf(k32);
    const std::uint32_t iy32 = model_fixdfsi(y);
    auto iy = static_cast<std::int16_t>(iy32);
    std::uint64_t t = 0;
    if (magnitude(iy32) <= 1023) {
        const auto field = static_cast<std::int16_t>((y >> 52) & 0x7FF);
        const std::uint64_t y1 = model_dchop(y, static_cast<std::int16_t>(field - 1031)).result;
        const std::uint64_t a = reference_dsub(reference_dmul(y1, dn), dk);
        const std::uint64_t b = reference_dmul(reference_dsub(y, y1), dn);
        t = reference_dmul(reference_dadd(b, a), pow_ln2);
    } else {
        // The whole of y·ln|x| goes into the exponential, which reports a result beyond the
        // range; m·2^n is |x| again, exactly.
        m = model_ldexpl(m, n, fp_flags);
        iy = 0;
        scale = 0;
    }
    const std::uint64_t yf = reference_dadd(double_of_word(iy) ^ sign_bit, y);
    const std::uint64_t z =
        model_expl(reference_dadd(reference_dmul(model_logl(m, fp_flags), yf), t), fp_flags);
    std::uint64_t p = pow_one;
    std::uint64_t s = m;
    for (unsigned count = static_cast<unsigned>(std::abs(iy));;) {
        if ((count & 1) != 0) p = reference_dmul(p, s);
        count >>= 1;
        if (count == 0) break;
        s = reference_dmul(s, s);
    }
    if (y_negative) p = reference_ddiv(pow_one, p);
    return model_ldexpl(reference_dmul(p, z), scale, fp_flags) ^ negated;
}
