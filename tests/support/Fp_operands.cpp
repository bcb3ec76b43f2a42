#include "support/Fp_operands.h"

#include <random>

std::vector<std::uint32_t> float_edge_values() {
    const std::uint32_t magnitudes[] = {
        0x00000000, 0x00000001, 0x00000002, 0x00000003, 0x00400000, 0x007FFFFF, 0x00800000,
        0x00800001, 0x00FFFFFF, 0x01000000, 0x33800000, 0x32800000, 0x34000000, 0x3EAAAAAB,
        0x3F000000, 0x3F7FFFFF, 0x3F800000, 0x3F800001, 0x3FC00000, 0x40000000, 0x40400000,
        0x40490FDB, 0x4B000000, 0x4B7FFFFF, 0x7E800000, 0x7F000000, 0x7F7FFFFE, 0x7F7FFFFF,
        0x7F800000, 0x7FC00000, 0x7FC00001, 0x7FFFFFFF, 0x7F800001, 0x7FBFFFFF, 0x7FA00000};
    std::vector<std::uint32_t> values;
    for (std::uint32_t m : magnitudes) {
        values.push_back(m);
        values.push_back(m | 0x80000000u);
    }
    return values;
}

std::vector<Fp_pair> float_edge_pairs() {
    const std::vector<std::uint32_t> values = float_edge_values();
    std::vector<Fp_pair> pairs;
    pairs.reserve(values.size() * values.size());
    for (std::uint32_t a : values)
        for (std::uint32_t b : values) pairs.emplace_back(a, b);
    return pairs;
}

namespace {

std::uint32_t with_exponent(std::uint32_t sign_fraction, std::int32_t exponent) {
    if (exponent < 0) exponent = 0;
    if (exponent > 254) exponent = 254;
    return (sign_fraction & 0x807FFFFFu) | (static_cast<std::uint32_t>(exponent) << 23);
}

} // namespace

std::vector<Fp_pair> seeded_float_pairs(std::uint32_t seed, int count, Fp_shape shape) {
    std::mt19937 random(seed);
    auto bits = [&] { return static_cast<std::uint32_t>(random()); };
    auto below = [&](std::uint32_t n) { return bits() % n; };
    std::vector<Fp_pair> pairs;
    pairs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::uint32_t a = bits();
        std::uint32_t b = bits();
        switch (shape) {
        case Fp_shape::uniform:
            break;
        case Fp_shape::close_exponents: {
            const auto ea = static_cast<std::int32_t>(below(256));
            a = with_exponent(a, ea);
            b = with_exponent(b, ea + static_cast<std::int32_t>(below(61)) - 30);
            break;
        }
        case Fp_shape::near_overflow:
            a = with_exponent(a, 254 - static_cast<std::int32_t>(below(40)));
            b = with_exponent(b, 127 + static_cast<std::int32_t>(below(40)) - 20);
            if ((i & 1) != 0) b = with_exponent(b, 254 - static_cast<std::int32_t>(below(40)));
            break;
        case Fp_shape::near_underflow:
            a = with_exponent(a, static_cast<std::int32_t>(below(40)));
            b = with_exponent(b, 127 + static_cast<std::int32_t>(below(60)) - 30);
            if ((i & 1) != 0) b = with_exponent(b, static_cast<std::int32_t>(below(40)));
            break;
        case Fp_shape::ties: {
            const std::uint32_t keep = ~((1u << (8 + below(16))) - 1);
            a &= keep | 0xFF800000u;
            b &= keep | 0xFF800000u;
            const auto ea = static_cast<std::int32_t>((a >> 23) & 0xFF);
            if ((i % 3) == 0) b = with_exponent(b & 0x80000000u, ea - 24);
            if ((i % 3) == 1) b = with_exponent(b, ea + static_cast<std::int32_t>(below(5)) - 2);
            break;
        }
        case Fp_shape::neighbours: {
            const std::uint32_t step = below(7);
            b = (a & 0x7FFFFFFFu) + step - 3;
            b = (b & 0x7FFFFFFFu) | ((bits() & 1u) << 31);
            break;
        }
        }
        pairs.emplace_back(a, b);
    }
    return pairs;
}
