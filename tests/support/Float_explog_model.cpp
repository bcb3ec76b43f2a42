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
    if (u.class_code == 1) return x;
    if (u.class_code == 0x80) return x | quiet_bit;
    if ((x & sign_bit) != 0) {
        fp_flags = 33;
        return default_nan;
    }
    if (u.class_code == 4) return x;
    const std::int32_t e = u.exponent - 127;
    std::uint32_t remainder = u.significand;
    if ((e & 1) != 0) remainder <<= 1;
    std::uint32_t root = 0;
    for (std::uint32_t bit = 1u << 24; bit != 0; bit >>= 1) {
        remainder <<= 1;
        const std::uint32_t trial = 2 * root + bit;
        if (remainder >= trial) {
            remainder -= trial;
            root |= bit;
        }
    }
    const std::uint32_t guard = root & 1u;
    return model_fpack(root >> 1, (e >> 1) + 127, guard, guard);
}
