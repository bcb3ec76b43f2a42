/*
 * Computes sine, cosine and tangent of 64-bit double patterns by subtracting a multiple N of pi,
 * or of pi/2 for the tangent, and approximating on the small rest f. Whether N is odd then decides
 * the sign of a sine or cosine, and whether a tangent is inverted. The reduction helpers serve
 * both the full models and the functions that report a reduction, so the two agree on N. NaN and
 * infinity are answered before any reduction. The constant tables pair the patterns used here with
 * labels and decimal texts.
 */
#include "support/Double_compare_model.h"
#include "support/Double_conversion_model.h"
#include "support/Double_maths_model.h"
#include "support/Double_remainder_model.h"
#include "support/Soft_double_model.h"

#include <array>

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t quiet_bit = 0x0008000000000000u;
constexpr std::uint64_t half = 0x3FE0000000000000u;
constexpr std::uint64_t one = 0x3FF0000000000000u;
constexpr std::uint64_t tiny = 0x3E46A09E667F3BCDu; // 2^-26.5

constexpr std::uint64_t sincos_bound = 0x41B1C5831A000000u;
constexpr std::uint64_t two_pi = 0x401921FB54442D18u;
constexpr std::uint64_t inverse_pi = 0x3FD45F306DC9C883u;
// C1 + C2 make up pi. C1 is 201/64, just 8 significant bits, so its product with an N inside the
// bound is exact.
constexpr std::uint64_t pi_c1 = 0x4009200000000000u;
constexpr std::uint64_t pi_c2 = 0x3F4FB54442D1846Au;
// r1 to r8, of g^1 to g^8.
constexpr std::array<std::uint64_t, 8> r = {
    0xBFC5555555555555u, 0x3F811111111110B0u, 0xBF2A01A01A013E1Au, 0x3EC71DE3A524F063u,
    0xBE5AE6454B5DC0ABu, 0x3DE6123C686AD430u, 0xBD6AE420DC08499Cu, 0x3CE880FF6993DF95u};

constexpr std::uint64_t tan_bound = 0x41A1C5831A000000u;
constexpr std::uint64_t pi = 0x400921FB54442D18u;
constexpr std::uint64_t two_over_pi = 0x3FE45F306DC9C883u;
// The same split for pi/2: C1 is 201/128, and C2 supplies the rest.
constexpr std::uint64_t half_pi_c1 = 0x3FF9200000000000u;
constexpr std::uint64_t half_pi_c2 = 0x3F3FB54442D1846Au;
constexpr std::uint64_t p1 = 0xBFC112B5E54D0900u;
constexpr std::uint64_t p2 = 0x3F6C0E82A63BAADFu;
constexpr std::uint64_t p3 = 0xBEF2BAB72EA2C724u;
constexpr std::uint64_t q1 = 0xBFDDDEB047FBD9D5u;
constexpr std::uint64_t q2 = 0x3F9A479EA17E2159u;
constexpr std::uint64_t q3 = 0xBF346F6499094841u;
constexpr std::uint64_t q4 = 0x3EA0B774F07678E9u;

// The value 0.5 is listed twice because it has two uses: rounding N for the sine and shifting N
// for the cosine.
constexpr std::array<Circular_constant, 17> sincos_constants = {{
    {"bound of the reduction by 2 pi", sincos_bound, "298156826.0"},
    {"2 pi", two_pi, "6.283185307179586"},
    {"1 / pi", inverse_pi, "0.3183098861837907"},
    {"one half", half, "0.5"},
    {"one", one, "1.0"},
    {"C1", pi_c1, "3.140625"},
    {"C2", pi_c2, "0.0009676535897932385"},
    {"tiny bound", tiny, "1.0536712127723509e-08"},
    {"r1", r[0], "-0.16666666666666666"},
    {"r2", r[1], "0.008333333333333165"},
    {"r3", r[2], "-0.0001984126984120184"},
    {"r4", r[3], "2.7557319210152756e-06"},
    {"r5", r[4], "-2.5052106798274583e-08"},
    {"r6", r[5], "1.605893649037159e-10"},
    {"r7", r[6], "-7.642917806891047e-13"},
    {"r8", r[7], "2.7204790957888847e-15"},
    {"half-period shift", half, "0.5"},
}};

constexpr std::array<Circular_constant, 15> tan_constants = {{
    {"bound of the reduction by pi", tan_bound, "149078413.0"},
    {"pi", pi, "3.141592653589793"},
    {"2 / pi", two_over_pi, "0.6366197723675814"},
    {"one half", half, "0.5"},
    {"C1", half_pi_c1, "1.5703125"},
    {"C2", half_pi_c2, "0.00048382679489661926"},
    {"tiny bound", tiny, "1.0536712127723509e-08"},
    {"one", one, "1.0"},
    {"p1", p1, "-0.13338350006421962"},
    {"p2", p2, "0.003424887823589059"},
    {"p3", p3, "-1.7861707342254428e-05"},
    {"q1", q1, "-0.46671683339755293"},
    {"q2", q2, "0.025663832289440112"},
    {"q3", q3, "-0.00031181531907010027"},
    {"q4", q4, "4.981943399378651e-07"},
}};

std::uint64_t add(std::uint64_t a, std::uint64_t b) {
    return reference_dadd(a, b);
}
std::uint64_t mul(std::uint64_t a, std::uint64_t b) {
    return reference_dmul(a, b);
}
// ___ltdf2: a NaN is never below.
bool less(std::uint64_t a, std::uint64_t b) {
    return model_dcompare(a, b, 1) < 0;
}
std::uint64_t magnitude(std::uint64_t x) {
    return x & ~sign_bit;
}

// The NaN and infinity endings both kernels share: the argument quieted, the default NaN.
bool special(std::uint64_t x, std::uint16_t& fp_flags, std::uint64_t& result) {
    // When this returns false, neither the result nor the flags have been touched.
    const std::uint16_t type = model_dtype(x);
    if (type == 0x80)
        result = x | quiet_bit;
    else if (type == 4)
        result = default_double_nan;
    else
        return false;
    fp_flags = 33;
    return true;
}

struct Sincos_steps {
    Circular_reduction reduction;
    std::uint64_t y;    // |argument|
    std::uint64_t sign; // the result's sign, turned by an odd N
};

Sincos_steps sincos_reduce(std::uint64_t x, bool cosine) {
    // Arguments at or beyond the bound are first replaced by their remainder, so the reported
    // argument can differ from the one passed in.
    if (!less(magnitude(x), sincos_bound)) x = reference_dfmod(x, two_pi);
    // Sine is odd and takes the argument's sign; cosine is even and starts positive.
    std::uint64_t sign = cosine ? 0 : x & sign_bit;
    const std::uint64_t y = magnitude(x);
    // y is not negative, so truncating after adding one half rounds to nearest. Cosine adds one
    // because it is computed as the sine of y + pi/2. For y = 3, y/pi is about 0.955, and both
    // sums, 1.455 and 1.955, give N = 1.
    const std::uint32_t n = model_fixdfsi(add(mul(y, inverse_pi), cosine ? one : half));
    if ((n & 1u) != 0) sign ^= sign_bit;
    return {{x, static_cast<std::int32_t>(n)}, y, sign};
}

Circular_reduction tan_reduce(std::uint64_t x) {
    if (!less(magnitude(x), tan_bound)) x = reference_dfmod(x, pi);
    const std::uint64_t t = mul(x, two_over_pi);
    // x keeps its sign here, so the half takes the sign of t to round away from zero on either
    // side: x = -2 gives t of about -1.273, then -1.773, so N = -1.
    const std::uint32_t n = model_fixdfsi(add(t, half | (t & sign_bit)));
    return {x, static_cast<std::int32_t>(n)};
}

// f = (y + -XN·C1) + -XN·C2.
std::uint64_t reduced(std::uint64_t y, std::uint64_t xn, std::uint64_t c1, std::uint64_t c2) {
    const std::uint64_t minus_xn = xn ^ sign_bit;
    // The C1 product goes first, cancelling the leading digits of y, and C2 then supplies the low
    // part. Adding the two products together first would round that low part away.
    return add(add(y, mul(minus_xn, c1)), mul(minus_xn, c2));
}

// Multiplies by g after adding the coefficient: one step of Horner's rule.
std::uint64_t step(std::uint64_t value, std::uint64_t coefficient, std::uint64_t g) {
    return mul(add(value, coefficient), g);
}

} // namespace

std::span<const Circular_constant> sincosfl_constants() {
    return sincos_constants;
}

std::span<const Circular_constant> tanl_constants() {
    return tan_constants;
}

Circular_reduction model_sincosfl_reduction(std::uint64_t x, bool cosine) {
    return sincos_reduce(x, cosine).reduction;
}

Circular_reduction model_tanl_reduction(std::uint64_t x) {
    return tan_reduce(x);
}

std::uint64_t model_sincosfl(std::uint64_t x, bool cosine, std::uint16_t& fp_flags) {
    std::uint64_t result = 0;
    if (special(x, fp_flags, result)) return result;
    // Returning x keeps the sign of a zero sine, and the cosine of zero is exactly one.
    if (model_dtype(x) == 1) return cosine ? one : x;
    const Sincos_steps steps = sincos_reduce(x, cosine);
    std::uint64_t xn = model_floatsidf(static_cast<std::uint32_t>(steps.reduction.multiple));
    // Takes back the quarter period in cosine's N. For y = 3, XN is 0.5, f is 3 - pi/2, about
    // 1.4292, and its sine 0.9900 becomes -0.9900 through the odd N.
    if (cosine) xn = reference_dsub(xn, half);
    const std::uint64_t f = reduced(steps.y, xn, pi_c1, pi_c2);
    result = f;
    if (!less(magnitude(f), tiny)) {
        const std::uint64_t g = mul(f, f);
        std::uint64_t value = mul(g, r[7]);
        // Horner's rule from r7 down to r1. The last step also multiplies by g, so the sum is f +
        // f·R(g). The index is signed so that the countdown can end below zero.
        for (int k = 6; k >= 0; --k) value = step(value, r[static_cast<std::size_t>(k)], g);
        result = add(mul(value, f), f);
    }
    return result ^ steps.sign;
}

std::uint64_t model_tanl(std::uint64_t x, std::uint16_t& fp_flags) {
    std::uint64_t result = 0;
    if (special(x, fp_flags, result)) return result;
    // Zero needs no case of its own: N is 0 and f is x.
    const Circular_reduction reduction = tan_reduce(x);
    // The cast keeps the bits of a negative N, which the conversion reads as signed again.
    const std::uint64_t xn = model_floatsidf(static_cast<std::uint32_t>(reduction.multiple));
    const std::uint64_t f = reduced(reduction.argument, xn, half_pi_c1, half_pi_c2);
    std::uint64_t numerator = f;
    std::uint64_t denominator = one;
    // For a tiny f the fraction stays f / 1; otherwise both polynomials are evaluated in g, with
    // the constant term 1 added to the denominator last.
    if (!less(magnitude(f), tiny)) {
        const std::uint64_t g = mul(f, f);
        numerator = step(step(mul(g, p3), p2, g), p1, g);
        numerator = add(mul(numerator, f), f);
        denominator = step(step(step(mul(g, q4), q3, g), q2, g), q1, g);
        denominator = add(denominator, one);
    }
    // An odd multiple of pi/2 turns tan f into -1/tan f, so the fraction is inverted with its sign
    // changed. The bit test holds for negative N too: x = -2 has N = -1, f of about -0.4292 and
    // the result 2.185.
    if ((reduction.multiple & 1) != 0) return reference_ddiv(denominator, numerator ^ sign_bit);
    return reference_ddiv(numerator, denominator);
}
