/*
 * Computes arc tangent, two-argument arc tangent, arc sine and arc cosine on 64-bit double
 * patterns, through reference arithmetic calls in a fixed order, since a different order of
 * roundings can change the last bit. NaN and out-of-domain arguments leave first with fp_flags set
 * to 33. The others have their magnitude reduced, go through a rational approximation and then
 * have the reduction undone. The two-argument form runs on the one-argument form, and arc sine and
 * arc cosine share one body.
 */
#include "support/Double_arc_model.h"
#include "support/Double_compare_model.h"
#include "support/Double_maths_model.h"
#include "support/Soft_double_model.h"

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t quiet_bit = 0x0008000000000000u;
constexpr std::uint16_t domain_error = 33;

constexpr std::uint64_t one = 0x3FF0000000000000u;
constexpr std::uint64_t tiny = 0x3E46A09E667F3BCDu; // 2^-26.5
constexpr std::uint64_t half_pi = 0x3FF921FB54442D18u;
constexpr std::uint64_t pi = 0x400921FB54442D18u;

constexpr std::uint64_t half = 0x3FE0000000000000u;
constexpr std::uint64_t asin_root_factor = 0xC000000000000000u; // -2.0
constexpr std::uint64_t asin_p1 = 0xC03B5E55A83A0A62u;
constexpr std::uint64_t asin_p2 = 0x404C9AA7360AD48Au;
constexpr std::uint64_t asin_p3 = 0xC043D82CA9A6DA9Fu;
constexpr std::uint64_t asin_p4 = 0x40244E1764EC3927u;
constexpr std::uint64_t asin_p5 = 0xBFE64BBDB5E61E65u;
constexpr std::uint64_t asin_q0 = 0xC06486C03E2B87CCu;
constexpr std::uint64_t asin_q1 = 0x407A124F101EB843u;
constexpr std::uint64_t asin_q2 = 0xC077DDCEFC56A848u;
constexpr std::uint64_t asin_q3 = 0x4062DE7C96591C70u;
constexpr std::uint64_t asin_q4 = 0xC037D2E86EF9861Fu;

constexpr std::uint64_t atan_two_minus_root3 = 0x3FD126145E9ECD56u;
constexpr std::uint64_t atan_root3 = 0x3FFBB67AE8584CAAu;
constexpr std::uint64_t atan_root3_minus_1 = 0x3FE76CF5D0B09955u;
constexpr std::uint64_t sixth_pi = 0x3FE0C152382D7366u;
constexpr std::uint64_t third_pi = 0x3FF0C152382D7366u;
constexpr std::uint64_t atan_p0 = 0xC02B60A651061CE2u;
constexpr std::uint64_t atan_p1 = 0xC034817FB9E2BCCBu;
constexpr std::uint64_t atan_p2 = 0xC020FD3F5C8D6A63u;
constexpr std::uint64_t atan_p3 = 0xBFEACD7AD9B187BDu;
constexpr std::uint64_t atan_q0 = 0x4044887CBCC495A9u;
constexpr std::uint64_t atan_q1 = 0x40558A12040B6DA5u;
constexpr std::uint64_t atan_q2 = 0x404DCA0A320DA3D7u;
constexpr std::uint64_t atan_q3 = 0x402E0C49E14AC710u;

constexpr Double_arc_constant constants[] = {
    {"one", one},
    {"tiny", tiny},
    {"half_pi", half_pi},
    {"pi", pi},
    {"half", half},
    {"asin_root_factor", asin_root_factor},
    {"asin_p1", asin_p1},
    {"asin_p2", asin_p2},
    {"asin_p3", asin_p3},
    {"asin_p4", asin_p4},
    {"asin_p5", asin_p5},
    {"asin_q0", asin_q0},
    {"asin_q1", asin_q1},
    {"asin_q2", asin_q2},
    {"asin_q3", asin_q3},
    {"asin_q4", asin_q4},
    {"atan_two_minus_root3", atan_two_minus_root3},
    {"atan_root3", atan_root3},
    {"atan_root3_minus_1", atan_root3_minus_1},
    {"sixth_pi", sixth_pi},
    {"third_pi", third_pi},
    {"atan_p0", atan_p0},
    {"atan_p1", atan_p1},
    {"atan_p2", atan_p2},
    {"atan_p3", atan_p3},
    {"atan_q0", atan_q0},
    {"atan_q1", atan_q1},
    {"atan_q2", atan_q2},
    {"atan_q3", atan_q3},
};

bool is_infinite(std::uint64_t x) {
    // Dropping the sign catches both infinities; a NaN has fraction bits set and does not match.
    return (x & ~sign_bit) == 0x7FF0000000000000u;
}
// The relations as the routines branch on them: ___gtdf2 and ___gedf2 give -1 for a NaN,
// ___ltdf2 a positive value.
bool greater(std::uint64_t a, std::uint64_t b) {
    return model_dcompare(a, b, -1) > 0;
}
bool greater_or_equal(std::uint64_t a, std::uint64_t b) {
    return model_dcompare(a, b, -1) >= 0;
}
bool less(std::uint64_t a, std::uint64_t b) {
    return model_dcompare(a, b, 1) < 0;
}

} // namespace

std::span<const Double_arc_constant> double_arc_model_constants() {
    return constants;
}

std::uint64_t model_atanl(std::uint64_t x, std::uint16_t& fp_flags) {
    if (is_double_nan(x)) {
        fp_flags = domain_error;
        return x | quiet_bit;
    }
    const std::uint64_t sign = x & sign_bit;
    if (is_infinite(x)) return half_pi | sign;
    int n = 0;
    std::uint64_t f = x & ~sign_bit;
    // True when f is above 1. The reciprocal brings f below 1, and n = 2 records that the result
    // must become pi/2 - r.
    if (!greater_or_equal(one, f)) {
        f = reference_ddiv(one, f);
        n = 2;
    }
    if (!greater_or_equal(atan_two_minus_root3, f)) {
        // Takes f to (f·root3 - 1) / (root3 + f), which lowers the angle by pi/6. The product
        // f·root3 is formed as f·(root3 - 1) + f, with the 1 subtracted in between, so this order
        // must stay.
        const std::uint64_t denominator = reference_dadd(atan_root3, f);
        std::uint64_t numerator = reference_dmul(f, atan_root3_minus_1);
        numerator = reference_dsub(numerator, one);
        numerator = reference_dadd(numerator, f);
        f = reference_ddiv(numerator, denominator);
        n += 1;
    }
    std::uint64_t r = f;
    // The reduction can leave f negative, so its magnitude is compared. Below the bound f itself
    // serves as its arc tangent.
    if (!less(f & ~sign_bit, tiny)) {
        const std::uint64_t g = reference_dmul(f, f);
        // Q is a quartic in g whose leading coefficient is 1, so it starts with an addition, not a
        // product. P keeps a factor g, which makes the result f + f·P/Q.
        std::uint64_t q = reference_dadd(g, atan_q3);
        for (const std::uint64_t c : {atan_q2, atan_q1, atan_q0})
            q = reference_dadd(reference_dmul(q, g), c);
        std::uint64_t p = reference_dmul(g, atan_p3);
        for (const std::uint64_t c : {atan_p2, atan_p1, atan_p0})
            p = reference_dmul(reference_dadd(p, c), g);
        r = reference_ddiv(p, q);
        r = reference_dadd(reference_dmul(r, f), f);
    }
    if (n != 0) {
        if ((n & 2) != 0) r ^= sign_bit;
        // The cases are pi/6 + r for n = 1, pi/2 - r for 2 and pi/3 - r for 3. For x = 2, f goes
        // to 0.5 and then to about -0.0600, n is 3, and the result is 1.0472 + 0.0600, about
        // 1.1071.
        r = reference_dadd(r, n == 1 ? sixth_pi : n == 2 ? half_pi : third_pi);
    }
    return r ^ sign;
}

std::uint64_t model_atan2l(std::uint64_t y, std::uint64_t x, std::uint16_t& fp_flags) {
    if (is_double_nan(y)) {
        fp_flags = domain_error;
        return y | quiet_bit;
    }
    if (is_double_nan(x)) {
        fp_flags = domain_error;
        return x | quiet_bit;
    }
    // The class codes are single bits, so the AND is non-zero just when both classes agree: 4 for
    // two infinities, 1 for two zeros. Two finite non-zero values give 2 and go on.
    const std::uint16_t both = model_dtype(y) & model_dtype(x);
    if (both == 4 || both == 1) {
        fp_flags = domain_error;
        return default_double_nan;
    }
    const std::uint64_t q = reference_ddiv(y, x);
    std::uint64_t r = model_atanl(q & ~sign_bit, fp_flags);
    // A negative x, -0 included, turns the angle r into pi - r. For y = 1 and x = -1, r is pi/4
    // and the result 3·pi/4; y's sign is applied last.
    if ((x & sign_bit) != 0) r = reference_dadd(r ^ sign_bit, pi);
    return r ^ (y & sign_bit);
}

std::uint64_t model_asinacosfl(std::uint64_t x, bool arccosine, std::uint16_t& fp_flags) {
    // Bit 0 selects arc cosine and bit 1 tells whether pi/2 is added at the end. A magnitude above
    // one half flips bit 1.
    std::uint16_t selector = arccosine ? 3 : 0;
    const bool negative = (x & sign_bit) != 0;
    if (is_double_nan(x)) {
        fp_flags = domain_error;
        return x | quiet_bit;
    }
    const std::uint64_t y = x & ~sign_bit;
    if (is_infinite(x) || greater(y, one)) {
        fp_flags = domain_error;
        return default_double_nan;
    }
    std::uint64_t r = y;
    if (!less(y, tiny)) {
        std::uint64_t g = 0;
        std::uint64_t big_y = y;
        if (greater(y, half)) {
            selector ^= 2;
            // Uses asin(y) = pi/2 - 2·asin(root((1 - y)/2)), with the factor -2 already folded
            // into big_y. For y = 0.75, g is 0.125, big_y about -0.7071 and r about -0.7227, so
            // adding pi/2 gives 0.8481.
            g = reference_dmul(reference_dsub(one, y), half);
            big_y = reference_dmul(model_sqrtl(g, fp_flags), asin_root_factor);
        } else {
            g = reference_dmul(y, y);
        }
        // Q is a quintic with leading coefficient 1, and P again carries a factor g.
        std::uint64_t q = reference_dadd(g, asin_q4);
        for (const std::uint64_t c : {asin_q3, asin_q2, asin_q1, asin_q0})
            q = reference_dadd(reference_dmul(q, g), c);
        std::uint64_t p = reference_dmul(g, asin_p5);
        for (const std::uint64_t c : {asin_p4, asin_p3, asin_p2, asin_p1})
            p = reference_dmul(reference_dadd(p, c), g);
        r = reference_ddiv(p, q);
        r = reference_dadd(reference_dmul(r, big_y), big_y);
    }
    const bool add_half_pi = (selector & 2) != 0;
    if ((selector & 1) == 0) {
        if (add_half_pi) r = reference_dadd(r, half_pi);
        return negative ? r ^ sign_bit : r;
    }
    // For a positive argument arc cosine is pi/2 - r, or just -r above one half, where r already
    // holds the negated double angle.
    if (!negative) {
        r ^= sign_bit;
        return add_half_pi ? reference_dadd(r, half_pi) : r;
    }
    // For a negative argument the sum is pi/2 + r, or pi + r above one half: x = -0.75 gives
    // 3.1416 - 0.7227, about 2.4189.
    return reference_dadd(r, add_half_pi ? half_pi : pi);
}
