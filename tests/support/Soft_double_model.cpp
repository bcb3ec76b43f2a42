/*
 * Computes reference results with the host's double arithmetic on raw bit patterns, while choosing
 * the NaN patterns itself so that they do not depend on the host.
 */
#include "support/Soft_double_model.h"

#include <bit>
#include <cmath>

namespace {

constexpr std::uint64_t quiet_bit = 0x0008000000000000u;

template <class Operation>
std::uint64_t host(std::uint64_t a, std::uint64_t b, Operation operation) {
    if (is_double_nan(a) || is_double_nan(b)) return model_dnan_of_pair(a, b);
    const double result = operation(std::bit_cast<double>(a), std::bit_cast<double>(b));
    // Neither operand is a NaN here, so this is an invalid operation such as 0 / 0.
    if (std::isnan(result)) return default_double_nan;
    return std::bit_cast<std::uint64_t>(result);
}

} // namespace

bool is_double_nan(std::uint64_t x) {
    return (x & 0x7FF0000000000000u) == 0x7FF0000000000000u && (x & 0x000FFFFFFFFFFFFFu) != 0;
}

// At least one operand must be a NaN. With two, a wins if already quiet; otherwise b is returned,
// quieted.
std::uint64_t model_dnan_of_pair(std::uint64_t a, std::uint64_t b) {
    if (!is_double_nan(a)) return b | quiet_bit;
    if (!is_double_nan(b)) return a | quiet_bit;
    if ((a & quiet_bit) != 0) return a;
    return b | quiet_bit;
}

std::uint64_t reference_dadd(std::uint64_t a, std::uint64_t b) {
    return host(a, b, [](double x, double y) { return x + y; });
}
std::uint64_t reference_dsub(std::uint64_t a, std::uint64_t b) {
    // Flipping b's sign bit turns a - b into a + (-b); a NaN in b is flipped too.
    return reference_dadd(a, b ^ 0x8000000000000000u);
}
std::uint64_t reference_dmul(std::uint64_t a, std::uint64_t b) {
    return host(a, b, [](double x, double y) { return x * y; });
}
std::uint64_t reference_ddiv(std::uint64_t a, std::uint64_t b) {
    return host(a, b, [](double x, double y) { return x / y; });
}
