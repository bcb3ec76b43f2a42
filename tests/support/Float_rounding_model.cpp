/*
 * Floor, ceiling and round chop toward zero first and then correct by one where the chop changed
 * the value; the nearest-value step repacks the unpacked number instead.
 */
#include "support/Float_maths_model.h"
#include "support/Soft_float_model.h"

namespace {

constexpr std::uint32_t sign_bit = 0x80000000u;
constexpr std::uint32_t one = 0x3F800000u;

} // namespace

std::uint32_t model_floorf(std::uint32_t x) {
    const Chop_model chopped = model_fchop(x, 0);
    // Chopping already rounds a positive value down, so just a changed negative one moves on: -2.5
    // becomes -2, then -3.
    if (!chopped.changed || (chopped.result & sign_bit) == 0) return chopped.result;
    return reference_sub(chopped.result, one);
}

std::uint32_t model_ceilf(std::uint32_t x) {
    const Chop_model chopped = model_fchop(x, 0);
    if (!chopped.changed || (chopped.result & sign_bit) != 0) return chopped.result;
    return reference_add(chopped.result, one);
}

std::uint32_t model_roundf(std::uint32_t x) {
    const Chop_model chopped = model_fchop(x, 0);
    if (!chopped.changed) return x;
    const std::uint32_t cut = reference_sub(x, chopped.result) & ~sign_bit;
    // Comparing the high word with that of 0.5 sends halves away from zero: 2.5 gives 3 and -2.5
    // gives -3.
    if (cut >> 16 < 0x3F00u) return chopped.result;
    return reference_add(chopped.result, one | (x & sign_bit));
}

std::uint32_t model_nearestf(std::uint32_t x) {
    const Unpacked_model u = model_funpack(x);
    // Class 2 alone is repacked; other operands pass through with their bits intact.
    if (u.class_code != 2) return x;
    return model_fpack(u.significand, u.exponent, 1, 0) | (x & sign_bit);
}
