/*
 * Computes reference remainders and fraction splits by passing the 64-bit patterns to the host's
 * maths library as doubles. NaN operands and domain errors are settled on the integer patterns
 * first, so the host's own choice of NaN never reaches a result.
 */
#include "support/Double_remainder_model.h"

#include "support/Soft_double_model.h"

#include <bit>
#include <cmath>

namespace {

constexpr std::uint64_t magnitude = 0x7FFFFFFFFFFFFFFFu;
constexpr std::uint64_t infinity = 0x7FF0000000000000u;

template <class Operation>
std::uint64_t remainder_of(std::uint64_t x, std::uint64_t y, Operation operation) {
    if (is_double_nan(x) || is_double_nan(y)) return model_dnan_of_pair(x, y);
    if (dmodrem_domain_error(x, y)) return default_double_nan;
    return std::bit_cast<std::uint64_t>(
        operation(std::bit_cast<double>(x), std::bit_cast<double>(y)));
}

} // namespace

bool dmodrem_domain_error(std::uint64_t x, std::uint64_t y) {
    // Without this test a NaN over zero would count as a domain error.
    if (is_double_nan(x) || is_double_nan(y)) return false;
    // The mask drops the sign, so -0 (0x8000000000000000) counts as a zero divisor and both
    // infinities match.
    return (y & magnitude) == 0 || (x & magnitude) == infinity;
}

std::uint64_t reference_dremainder(std::uint64_t x, std::uint64_t y) {
    return remainder_of(x, y, [](double a, double b) { return std::remainder(a, b); });
}

std::uint64_t reference_dfmod(std::uint64_t x, std::uint64_t y) {
    return remainder_of(x, y, [](double a, double b) { return std::fmod(a, b); });
}

Double_split reference_dmodf(std::uint64_t x) {
    if (is_double_nan(x)) return {x, x};
    double integral = 0;
    const double fraction = std::modf(std::bit_cast<double>(x), &integral);
    return {std::bit_cast<std::uint64_t>(fraction), std::bit_cast<std::uint64_t>(integral)};
}
