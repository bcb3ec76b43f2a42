/*
 * Computes the arc tangent, arc sine and arc cosine on the bit patterns of single floats, one
 * rounded arithmetic call at a time, so the order of the calls decides the last bit of a result.
 * The models answer NaNs and other special input first, then reduce the magnitude to a small
 * interval, apply a rational approximation and undo the reduction before the sign goes back on.
 * model_atan2f rests on model_atanf, and model_asinacosf takes its square root from model_sqrtf.
 */
#include "support/Float_arc_model.h"
#include "support/Float_maths_model.h"
#include "support/Soft_float_model.h"

namespace {

constexpr std::uint32_t sign_bit = 0x80000000u;
// Setting the top fraction bit makes a signalling NaN quiet and keeps its sign and payload.
constexpr std::uint32_t quiet_bit = 0x00400000u;
constexpr std::uint32_t default_nan = 0x7FFFFFFFu;
constexpr std::uint16_t domain_error = 33;

constexpr std::uint32_t one = 0x3F800000u;
constexpr std::uint32_t epsilon = 0x39800000u; // 2^-12
constexpr std::uint32_t half_pi = 0x3FC90FDBu;
constexpr std::uint32_t pi = 0x40490FDBu;

constexpr std::uint32_t half = 0x3F000000u;
constexpr std::uint32_t asin_q1 = 0xC0B18D0Bu;
constexpr std::uint32_t asin_q0 = 0x40B350F0u;
constexpr std::uint32_t asin_p2 = 0xBF012065u;
constexpr std::uint32_t asin_p1 = 0x3F6F166Bu;
constexpr std::uint32_t asin_root_factor = 0xC0000000u; // -2.0

constexpr std::uint32_t atan_two_minus_root3 = 0x3E8930A3u;
constexpr std::uint32_t atan_root3 = 0x3FDDB3D7u;
constexpr std::uint32_t atan_root3_minus_1 = 0x3F3B67AFu;
constexpr std::uint32_t atan_q0 = 0x3FB4CCD3u;
constexpr std::uint32_t atan_p1 = 0xBD508691u;
constexpr std::uint32_t atan_p0 = 0xBEF110F6u;
constexpr std::uint32_t sixth_pi = 0x3F060A92u;
constexpr std::uint32_t third_pi = 0x3F860A92u;

constexpr Maths_constant constants[] = {
    {"one", one},
    {"half", half},
    {"asin_q1", asin_q1},
    {"asin_q0", asin_q0},
    {"asin_p2", asin_p2},
    {"asin_p1", asin_p1},
    {"asin_root_factor", asin_root_factor},
    {"epsilon", epsilon},
    {"half_pi", half_pi},
    {"pi", pi},
    {"atan_two_minus_root3", atan_two_minus_root3},
    {"atan_root3", atan_root3},
    {"atan_root3_minus_1", atan_root3_minus_1},
    {"atan_q0", atan_q0},
    {"atan_p1", atan_p1},
    {"atan_p0", atan_p0},
    {"sixth_pi", sixth_pi},
    {"third_pi", third_pi},
};

bool is_infinite(std::uint32_t x) {
    return (x & ~sign_bit) == 0x7F800000u;
}
// The three-way compares as the routines test them: ___lesf2 and ___ltsf2 give 1 for a NaN.
bool less_or_equal(std::uint32_t a, std::uint32_t b) {
    return model_fcompare(a, b, 1) <= 0;
}
bool less(std::uint32_t a, std::uint32_t b) {
    return model_fcompare(a, b, 1) < 0;
}

} // namespace

// The span stays valid for the whole run, because the array has static storage.
std::span<const Maths_constant> arc_model_constants() {
    return constants;
}

std::uint32_t model_atanf(std::uint32_t x, std::uint16_t& fp_flags) {
    if (is_float_nan(x)) {
        fp_flags = domain_error;
        return x | quiet_bit;
    }
    const std::uint32_t sign = x & sign_bit;
    if (is_infinite(x)) return half_pi | sign;
    // n records the reductions: 2 for the reciprocal, plus 1 for the shift by pi/6. For x = 2, f
    // becomes 0.5 and then about -0.06, with n = 3; the end gives 0.06 + pi/3 = 1.107.
    int n = 0;
    std::uint32_t f = x & ~sign_bit;
    if (!less_or_equal(f, one)) {
        f = reference_div(one, f);
        n = 2;
    }
    if (!less_or_equal(f, atan_two_minus_root3)) {
        // The numerator is f * root3 - 1, taken as f * (root3 - 1) - 1 + f; another grouping would
        // round differently.
        std::uint32_t numerator = reference_mul(f, atan_root3_minus_1);
        numerator = reference_sub(numerator, one);
        numerator = reference_add(numerator, f);
        f = reference_div(numerator, reference_add(atan_root3, f));
        n += 1;
    }
    std::uint32_t r = f;
    // The shift by pi/6 can leave f negative, so the magnitude is compared. Below 2^-12 the cubic
    // term is too small to matter and f itself is the result.
    if (!less(f & ~sign_bit, epsilon)) {
        const std::uint32_t g = reference_mul(f, f);
        std::uint32_t p = reference_mul(g, atan_p1);
        p = reference_add(p, atan_p0);
        p = reference_mul(p, g);
        const std::uint32_t q = reference_add(g, atan_q0);
        r = reference_div(p, q);
        r = reference_mul(r, f);
        r = reference_add(r, f);
    }
    if (n != 0) {
        if (n >= 2) r ^= sign_bit;
        r = reference_add(r, n == 1 ? sixth_pi : n == 2 ? half_pi : third_pi);
    }
    return r ^ sign;
}

std::uint32_t model_atan2f(std::uint32_t y, std::uint32_t x, std::uint16_t& fp_flags) {
    if (is_float_nan(y) || is_float_nan(x)) {
        fp_flags = domain_error;
        return model_nan_of_pair(y, x);
    }
    // The AND is 4 only for two infinities and 1 only for two zeros, the pairs whose quotient has
    // no value.
    const std::uint16_t both = model_funpack(y).class_code & model_funpack(x).class_code;
    if (both == 4 || both == 1) {
        fp_flags = domain_error;
        return default_nan;
    }
    const std::uint32_t q = reference_div(y, x);
    std::uint32_t r = model_atanf(q & ~sign_bit, fp_flags);
    // The arc tangent saw only the magnitude, so a negative x is mirrored here: y = 1, x = -1
    // gives pi - pi/4.
    if ((x & sign_bit) != 0) r = reference_sub(pi, r);
    return r ^ (y & sign_bit);
}

std::uint32_t model_asinacosf(std::uint32_t x, bool arccosine, std::uint16_t& fp_flags) {
    // Bit 0 selects the arc cosine; bit 1 says that pi/2 is to be added, and it flips when the
    // magnitude is above one half.
    std::uint16_t selector = arccosine ? 3 : 0;
    const bool negative = (x & sign_bit) != 0;
    if (is_float_nan(x)) {
        fp_flags = domain_error;
        return x | quiet_bit;
    }
    const std::uint32_t y = x & ~sign_bit;
    // ___gtsf2 gives -1 for a NaN: never "greater".
    if (is_infinite(x) || model_fcompare(y, one, -1) > 0) {
        fp_flags = domain_error;
        return default_nan;
    }
    std::uint32_t r = y;
    if (!less(y, epsilon)) {
        std::uint32_t g = 0, big_y = 0;
        if (model_fcompare(y, half, -1) > 0) {
            // Uses asin(y) = pi/2 - 2 * asin(sqrt((1 - y) / 2)). For y = 0.75, g is 0.125 and
            // big_y about -0.707, so r becomes -0.723 and adding pi/2 gives 0.848.
            selector ^= 2;
            g = reference_mul(reference_sub(one, y), half);
            big_y = reference_mul(model_sqrtf(g, fp_flags), asin_root_factor);
        } else {
            big_y = y;
            g = reference_mul(y, y);
        }
        std::uint32_t q = reference_add(g, asin_q1);
        q = reference_mul(q, g);
        q = reference_add(q, asin_q0);
        std::uint32_t p = reference_mul(g, asin_p2);
        p = reference_add(p, asin_p1);
        p = reference_mul(p, g);
        r = reference_div(p, q);
        r = reference_mul(r, big_y);
        r = reference_add(r, big_y);
    }
    const bool add_half_pi = (selector & 2) != 0;
    if ((selector & 1) == 0) {
        if (add_half_pi) r = reference_add(r, half_pi);
        return negative ? r ^ sign_bit : r;
    }
    if (!negative) {
        r ^= sign_bit;
        return add_half_pi ? reference_add(r, half_pi) : r;
    }
    // For the arc cosine of -0.75, r is -0.723 and pi is added, giving 2.419.
    return reference_add(r, add_half_pi ? half_pi : pi);
}
