/*
 * Models floor, ceiling and two roundings to whole numbers on double bit patterns. The first three
 * chop towards zero and then move the result by one where the cut part calls for it; the last
 * rounds through unpacking and packing.
 */
#include "support/Double_maths_model.h"
#include "support/Soft_double_helpers_model.h"
#include "support/Soft_double_model.h"

namespace {

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t one = 0x3FF0000000000000u;

} // namespace

std::uint64_t model_floorl(std::uint64_t x) {
    const Dchop_double_model chopped = model_dchop(x, 0);
    // -2.5 chops to -2 and then drops to -3, while 2.5 stays at 2.
    if (!chopped.changed || (chopped.result & sign_bit) == 0) return chopped.result;
    return reference_dsub(chopped.result, one);
}

std::uint64_t model_ceill(std::uint64_t x) {
    const Dchop_double_model chopped = model_dchop(x, 0);
    if (!chopped.changed || (chopped.result & sign_bit) != 0) return chopped.result;
    return reference_dadd(chopped.result, one);
}

std::uint64_t model_roundl(std::uint64_t x) {
    const Dchop_double_model chopped = model_dchop(x, 0);
    if (!chopped.changed) return x;
    const std::uint64_t cut = reference_dsub(x, chopped.result) & ~sign_bit;
    // 0x3FE0 is the top 16 bits of 0.5, so a cut of exactly one half moves away from zero: -2.5
    // gives -3.
    if (cut >> 48 < 0x3FE0u) return chopped.result;
    return reference_dadd(chopped.result, one | (x & sign_bit));
}

std::uint64_t model_nearestl(std::uint64_t x) {
    const Unpacked_double_model u = model_dunpack(x);
    if (u.class_code != 2) return x;
    return model_dpack(u.significand, u.exponent, 1, 0) | (x & sign_bit);
}
