// The square root, the logarithms and the exponential, step by step as their texts take them.

#include "support/Float_maths_model.h"
#include "support/Soft_float_model.h"

#include <cstdint>

namespace {

constexpr std::uint32_t sign_bit = 0x80000000u;
constexpr std::uint32_t quiet_bit = 0x00400000u;
constexpr std::uint32_t default_nan = 0x7FFFFFFFu;

} // namespace

std::uint32_t model_sqrtf(std::uint32_t x, std::uint16_t& fp_flags) {
    const Unpacked_model u = model_funpack(x);
    // Zeros and NaNs must leave before the sign test: -0 returns as -0, and a NaN with its sign
    // set raises no domain error. Minus infinity does fall into that test.
    if (u.class_code == 1) return x;
    if (u.class_code == 0x80) return x | quiet_bit;
    if ((x & sign_bit) != 0) {
        fp_flags = 33;
        return default_nan;
    }
    if (u.class_code == 4) return x;
    const std::int32_t e = u.exponent - 127;
    std::uint32_t remainder = u.significand;
    // An odd exponent lends one factor of two to the significand, so that the rest halves evenly.
    // For 2.0, e is 1: the significand doubles and e >> 1 is 0. For 0.5, e is -1 and the shift
    // gives -1.
    if ((e & 1) != 0) remainder <<= 1;
    std::uint32_t root = 0;
    // Finds the root bit by bit, 25 bits from the top: a bit stays when the remainder covers the
    // trial value, which is then taken off. The lowest bit is the guard bit for rounding.
    for (std::uint32_t bit = 1u << 24; bit != 0; bit >>= 1) {
        remainder <<= 1;
        const std::uint32_t trial = 2 * root + bit;
        if (remainder >= trial) {
            remainder -= trial;
            root |= bit;
        }
    }
    // An odd 25-bit root cannot be exact, as its square needs more bits than the significand has.
    // A set guard bit therefore means more than half, never a tie.
    const std::uint32_t guard = root & 1u;
    return model_fpack(root >> 1, (e >> 1) + 127, guard, guard);
}

namespace {

constexpr std::uint32_t half = 0x3F000000u;
// ln 2 is split in two: C1 is 0.693359375 with few significant bits, so its product with a small
// whole number is exact, and C2 is the small negative correction.
constexpr std::uint32_t ln2_high = 0x3F318000u; // C1
constexpr std::uint32_t ln2_low = 0xB95E8083u;  // C2

bool greater(std::uint32_t a, std::uint32_t b) {
    return model_fcompare(a, b, -1) > 0;
}
bool less(std::uint32_t a, std::uint32_t b) {
    return model_fcompare(a, b, 1) < 0;
}

} // namespace

std::uint32_t model_logf(std::uint32_t x, std::uint16_t& fp_flags) {
    constexpr std::uint32_t root_half = 0x3F3504F3u;
    constexpr std::uint32_t a0 = 0xBF0D7E3Du;
    constexpr std::uint32_t b0 = 0xC0D43F3Au;
    const Split_model split = model_frexpf(x);
    if (split.class_code == 0x80) return x;
    if (split.class_code == 1) return 0xFF800000u;
    if ((x & sign_bit) != 0) {
        fp_flags = 33;
        return default_nan;
    }
    if (split.class_code == 4) return x;
    std::int16_t e = split.exponent;
    const std::uint32_t g = split.fraction;
    std::uint32_t znum = reference_sub(g, half);
    std::uint32_t zden = 0;
    // Keeps the reduced argument near 1, using g or, with e lowered by one, 2g. For x = 3, g =
    // 0.75 and e = 2: z = -0.25 / 0.875. For x = 1, g = 0.5 drops e to 0 and z is 0, so the
    // logarithm is exactly 0.
    if (greater(g, root_half)) {
        znum = reference_sub(znum, half);
        zden = reference_add(reference_mul(g, half), half);
    } else {
        e = static_cast<std::int16_t>(e - 1);
        zden = reference_add(reference_mul(znum, half), half);
    }
    const std::uint32_t z = reference_div(znum, zden);
    const std::uint32_t w = reference_mul(z, z);
    const std::uint32_t b = reference_add(w, b0);
    const std::uint32_t a = reference_mul(w, a0);
    const std::uint32_t r = reference_add(reference_mul(reference_div(a, b), z), z);
    const std::uint32_t xn = model_floatsisf(e);
    return reference_add(reference_mul(xn, ln2_high), reference_add(reference_mul(xn, ln2_low), r));
}

std::uint32_t model_log10f(std::uint32_t x, std::uint16_t& fp_flags) {
    constexpr std::uint32_t log10_e = 0x3EDE5BD9u;
    return reference_mul(model_logf(x, fp_flags), log10_e);
}

std::uint32_t model_expf(std::uint32_t x, std::uint16_t& fp_flags) {
    constexpr std::uint32_t overflow_bound = 0x42B17217u;
    constexpr std::uint32_t underflow_bound = 0xC2CE8ECCu;
    constexpr std::uint32_t smallness_bound = 0x33800000u;
    constexpr std::uint32_t inverse_ln2 = 0x3FB8AA3Bu;
    constexpr std::uint32_t p1 = 0x3B885414u;
    constexpr std::uint32_t p0 = 0x3E800000u;
    constexpr std::uint32_t q1 = 0x3D4CBF9Fu;
    const Unpacked_model u = model_funpack(x);
    if (u.class_code == 0x80) return x;
    if (u.class_code == 4) return (x & sign_bit) != 0 ? 0 : x;
    if (greater(x, overflow_bound)) {
        fp_flags = 34;
        return 0x7F800000u;
    }
    if (less(x, underflow_bound)) {
        fp_flags = 34;
        return 0;
    }
    if (less(x & ~sign_bit, smallness_bound)) return 0x3F800000u;
    const std::uint32_t p = reference_mul(x, inverse_ln2);
    // Adding a half with the sign of p before the truncation rounds to the nearest whole number on
    // both sides of zero.
    const std::uint32_t n = model_fixsfsi(reference_add(p, half | (p & sign_bit)));
    const std::uint32_t minus_xn = model_floatsisf(static_cast<std::int32_t>(n)) ^ sign_bit;
    // The C1 product comes off x first, where the large parts cancel; the C2 correction follows.
    const std::uint32_t g = reference_add(reference_mul(minus_xn, ln2_low),
                                          reference_add(reference_mul(minus_xn, ln2_high), x));
    const std::uint32_t z = reference_mul(g, g);
    const std::uint32_t gp = reference_mul(reference_add(reference_mul(z, p1), p0), g);
    const std::uint32_t q = reference_add(reference_mul(z, q1), half);
    const std::uint32_t r = reference_add(reference_div(gp, reference_sub(q, gp)), half);
    // r is half of e^g, hence n + 1. For x = 1, n = 1 and r is about 0.6796, and four times that
    // is 2.718.
    const Flagged_model scaled = model_ldexpf(r, static_cast<std::int16_t>(n + 1));
    if (scaled.flagged) fp_flags = 34;
    return scaled.bits;
}
