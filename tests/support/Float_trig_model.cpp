/*
 * Sine and cosine share one path: the argument loses a multiple of π, a polynomial gives the sine
 * of the remainder, and a sign mask is applied last. The cosine is the sine with a shift of half a
 * step in that multiple. The tangent divides the two results, and the test accessors expose the
 * same constants and reduction that the computation uses.
 */
#include "support/Float_trig_model.h"
#include "support/Float_maths_model.h"
#include "support/Soft_float_model.h"

#include <array>

namespace {

constexpr std::uint32_t reduction_bound = 0x46491000; // 12868.0
constexpr std::uint32_t two_pi = 0x40C90FDB;
constexpr std::uint32_t inverse_pi = 0x3EA2F983;
constexpr std::uint32_t c1 = 0x40490000; // the high part of π
constexpr std::uint32_t c2 = 0x3A7DAA22; // π - C1
constexpr std::uint32_t epsilon = 0x39800000;
constexpr std::uint32_t r1 = 0xBE2AAAA4;
constexpr std::uint32_t r2 = 0x3C08873E;
constexpr std::uint32_t r3 = 0xB94FB222;
constexpr std::uint32_t r4 = 0x362E9C5B;
constexpr std::uint32_t half = 0x3F000000;
constexpr std::uint32_t one = 0x3F800000;
constexpr std::uint32_t sign_bit = 0x80000000;

// The entries take their bits from the constants above, so a test of this table covers the values
// the model computes with.
constexpr std::array<Float_constant, 12> constants = {{
    {"bound of the reduction by 2 pi", reduction_bound, "12868.0"},
    {"2 pi", two_pi, "6.283185482"},
    {"1 / pi", inverse_pi, "0.3183098733"},
    {"C1", c1, "3.140625"},
    {"C2", c2, "9.676535847e-4"},
    {"epsilon", epsilon, "2.44140625e-4"},
    {"r1", r1, "-0.1666665673"},
    {"r2", r2, "8.3330255e-3"},
    {"r3", r3, "-1.980741799e-4"},
    {"r4", r4, "2.601903134e-6"},
    {"one half", half, "0.5"},
    {"one", one, "1.0"},
}};

bool less(std::uint32_t a, std::uint32_t b) {
    return model_fcompare(a, b, 1) < 0;
}

struct Reduced {
    Sincos_reduction reduction;
    std::uint32_t y;
    std::uint32_t sign;
};

// Steps 5 to 7 up to N, with the sign s of the result taken and turned by N's parity.
Reduced reduce(std::uint32_t x, bool cosine) {
    // The sign is read after this remainder, which keeps the sign of x.
    if (!less(x & ~sign_bit, reduction_bound)) x = model_fmod(x, two_pi).bits;
    std::uint32_t sign = cosine ? 0 : x & sign_bit;
    const std::uint32_t y = x & ~sign_bit;
    // The conversion truncates, so adding a half rounds y/π to the nearest integer for the sine;
    // the cosine adds one and has its half taken off later. For y = 3, y/π is 0.955 and both give
    // N = 1.
    const std::uint32_t n_bits =
        model_fixsfsi(reference_add(reference_mul(y, inverse_pi), cosine ? one : half));
    // Moving by an odd multiple of π negates the sine, so an odd N flips the sign.
    if ((n_bits & 1u) != 0) sign ^= sign_bit;
    return {{x, static_cast<std::int32_t>(n_bits)}, y, sign};
}

} // namespace

std::span<const Float_constant> sincosf_constants() {
    return constants;
}

Sincos_reduction model_sincosf_reduction(std::uint32_t x, bool cosine) {
    return reduce(x, cosine).reduction;
}

std::uint32_t model_sincosf(std::uint32_t x, bool cosine, std::uint16_t& fp_flags) {
    const Unpacked_model unpacked = model_funpack(x);
    if (unpacked.class_code == 0x80) {
        fp_flags = 33;
        return x | 0x00400000u;
    }
    if (unpacked.class_code == 4) {
        fp_flags = 33;
        return 0xFFFF7FFF;
    }
    // Returning x itself keeps the sign of a zero for the sine.
    if (unpacked.class_code == 1) return cosine ? one : x;
    const Reduced reduced = reduce(x, cosine);
    std::uint32_t xn = model_floatsisf(reduced.reduction.multiple);
    if (cosine) xn = reference_sub(xn, half);
    const std::uint32_t minus_xn = xn ^ sign_bit;
    // π is taken off in two parts. C1 has eight significant bits, so its product with xn is exact
    // within the reduction bound and the cancellation against y loses nothing; C2 then supplies
    // the low part. One product with a rounded π would spoil small remainders. Sine of 3 gives f =
    // 3 - π, about -0.1416.
    const std::uint32_t f = reference_add(reference_add(reduced.y, reference_mul(minus_xn, c1)),
                                          reference_mul(minus_xn, c2));
    std::uint32_t r = f;
    // Below 2^-12 the cubic term is less than a single can show beside f, so f is its own sine.
    if (!less(f & ~sign_bit, epsilon)) {
        const std::uint32_t g = reference_mul(f, f);
        // Horner's scheme in g = f*f, with each step rounded to single; regrouping the operations
        // could change the last bit.
        std::uint32_t big_r = reference_add(reference_mul(g, r4), r3);
        big_r = reference_add(reference_mul(big_r, g), r2);
        big_r = reference_add(reference_mul(big_r, g), r1);
        big_r = reference_mul(big_r, g);
        r = reference_add(reference_mul(big_r, f), f);
    }
    return r ^ reduced.sign;
}

std::uint32_t model_tanf(std::uint32_t x, std::uint16_t& fp_flags) {
    // Both calls reduce x afresh and share fp_flags, so a NaN or an infinity stores 33 twice.
    const std::uint32_t cosine = model_sincosf(x, true, fp_flags);
    const std::uint32_t sine = model_sincosf(x, false, fp_flags);
    return reference_div(sine, cosine);
}
