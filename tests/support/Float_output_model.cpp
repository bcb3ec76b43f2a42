/*
 * Both functions drop the sign bit, print the integral part of the magnitude, then loop over the
 * places with the remaining fraction as the one value carried from round to round. Each round
 * multiplies it by ten, adjusts the product, prints a digit and splits the product again, so the
 * rounding of one place reaches all later ones. The float path uses the local split and
 * conversion, the double path the shared references.
 */
#include "support/Float_output_model.h"

#include "support/Double_conversion_model.h"
#include "support/Double_maths_model.h"
#include "support/Double_remainder_model.h"
#include "support/Float_maths_model.h"
#include "support/Soft_double_model.h"
#include "support/Soft_float_model.h"

#include <bit>
#include <cmath>

namespace {

constexpr std::uint32_t ten_float = 0x41200000u;
constexpr std::uint64_t ten_double = 0x4024000000000000u;
// The largest values below ten: an adjusted product of ten is taken back to them.
constexpr std::uint32_t below_ten_float = 0x411FFFFFu;
constexpr std::uint64_t below_ten_double = 0x4023FFFFFFFFFFFFu;

// __out__dec32 with no count: the significant digits, 0 as one zero.
std::string decimal(std::uint32_t value) {
    std::string digits;
    // The test stands at the end so that 0 still gives one digit; digits come lowest first and go
    // in at the front, 305 as 5, 0, 3.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

char digit_of(std::uint32_t whole) {
    return static_cast<char>('0' + (whole & 0xFFFFu) % 10);
}

struct Float_split {
    std::uint32_t fraction;
    std::uint32_t integral;
};

// ___modff: std::modf, a NaN both parts as it is.
Float_split modff(std::uint32_t x) {
    if (is_float_nan(x)) return {x, x};
    float integral = 0;
    const float fraction = std::modf(std::bit_cast<float>(x), &integral);
    return {std::bit_cast<std::uint32_t>(fraction), std::bit_cast<std::uint32_t>(integral)};
}

// ___fixunssfsi on the magnitudes the output gives it: truncated; from 2^32 and a NaN
// 0x80000000.
std::uint32_t fixunssfsi(std::uint32_t x) {
    // The NaN test comes before the sign test, since a NaN with its sign bit set must also give
    // 0x80000000, not 0.
    if (is_float_nan(x)) return 0x80000000u;
    if ((x >> 31) != 0) return 0;
    const float f = std::bit_cast<float>(x);
    // This bound also keeps the cast defined: converting a float of 2^32 or more to a 32-bit
    // unsigned is undefined in C++.
    if (f >= 4294967296.0f) return 0x80000000u;
    return static_cast<std::uint32_t>(f);
}

} // namespace

std::string model_out_float(std::uint32_t x, int places) {
    std::string text;
    // The sign is taken from the bit, so negative zero prints as "-0".
    if ((x >> 31) != 0) text = "-";
    const Float_split split = modff(x & 0x7FFFFFFFu);
    text += decimal(fixunssfsi(split.integral));
    if (places == 0) return text;
    text += '.';
    std::uint32_t fraction = split.fraction;
    for (int k = 0; k < places; ++k) {
        std::uint32_t product = model_nearestf(reference_mul(fraction, ten_float));
        // Unclamped, a product of ten would print 0 and leave no fraction; just below ten it
        // prints 9 and leaves a fraction that can give further 9s.
        if (product == ten_float) product = below_ten_float;
        text += digit_of(fixunssfsi(product));
        fraction = modff(product).fraction;
    }
    return text;
}

std::string model_out_double(std::uint64_t x, int places) {
    std::string text;
    if ((x >> 63) != 0) text = "-";
    const Double_split split = reference_dmodf(x & 0x7FFFFFFFFFFFFFFFu);
    text += decimal(model_fixunsdfsi(split.integral));
    if (places == 0) return text;
    text += '.';
    std::uint64_t fraction = split.fraction;
    for (int k = 0; k < places; ++k) {
        std::uint64_t product = model_nearestl(reference_dmul(fraction, ten_double));
        if (product == ten_double) product = below_ten_double;
        text += digit_of(model_fixunsdfsi(product));
        fraction = reference_dmodf(product).fraction;
    }
    return text;
}
