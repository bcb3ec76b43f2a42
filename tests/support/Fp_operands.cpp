/*
 * Builds operand lists for float and double routines as raw bit patterns, so signed zeros,
 * subnormals and NaN payloads are set exactly, without host arithmetic. Fixed tables of magnitudes
 * are doubled by sign and crossed into pairs, while the seeded builders draw random patterns and
 * then overwrite exponent or fraction fields to steer them into the requested shape. Lists for
 * one-operand routines join the edge values, the caller's points with their neighbours, and seeded
 * patterns. Each seeded call starts its own generator, so no state passes between calls.
 */
#include "support/Fp_operands.h"

#include <random>

std::vector<std::uint32_t> float_edge_values() {
    // Entries keep the sign bit clear because the loop adds the negative twin. The 35 magnitudes
    // become 70 values and 4900 pairs in float_edge_pairs, so one more entry adds 284 pairs.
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

// The clamp to 0 to 254 keeps field 255 out, so the result is never an infinity or a NaN. Field 0
// gives a subnormal, or a signed zero when the fraction is empty.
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
    // count must not be negative: the cast would turn it into a huge size and reserve would throw.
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
            // The offset runs from -30 to 30. Near the ends the clamp narrows the gap: ea 5 with
            // offset -30 gives field 0, not -25.
            b = with_exponent(b, ea + static_cast<std::int32_t>(below(61)) - 30);
            break;
        }
        case Fp_shape::near_overflow:
            a = with_exponent(a, 254 - static_cast<std::int32_t>(below(40)));
            b = with_exponent(b, 127 + static_cast<std::int32_t>(below(40)) - 20);
            // Even rounds leave b at fields 107 to 146, a moderate factor beside a's 215 to 254;
            // odd rounds make both operands huge.
            if ((i & 1) != 0) b = with_exponent(b, 254 - static_cast<std::int32_t>(below(40)));
            break;
        case Fp_shape::near_underflow:
            a = with_exponent(a, static_cast<std::int32_t>(below(40)));
            b = with_exponent(b, 127 + static_cast<std::int32_t>(below(60)) - 30);
            if ((i & 1) != 0) b = with_exponent(b, static_cast<std::int32_t>(below(40)));
            break;
        case Fp_shape::ties: {
            // Clears the low 8 to 23 fraction bits. OR-ing in 0xFF800000 below protects sign and
            // exponent, so at the full 23 only the fraction is emptied.
            const std::uint32_t keep = ~((1u << (8 + below(16))) - 1);
            a &= keep | 0xFF800000u;
            b &= keep | 0xFF800000u;
            const auto ea = static_cast<std::int32_t>((a >> 23) & 0xFF);
            // A bare power of two 24 places below a is half of a's last unit: for ea 127 b gets
            // field 103, 2^-24 against a unit of 2^-23. When ea is 24 or less, b becomes a signed
            // zero.
            if ((i % 3) == 0) b = with_exponent(b & 0x80000000u, ea - 24);
            if ((i % 3) == 1) b = with_exponent(b, ea + static_cast<std::int32_t>(below(5)) - 2);
            break;
        }
        case Fp_shape::neighbours: {
            const std::uint32_t step = below(7);
            b = (a & 0x7FFFFFFFu) + step - 3;
            // Drops a borrow that ran into the sign bit before drawing a new sign. With magnitude
            // 1 and step 0 the sum is 0xFFFFFFFE, which becomes 0x7FFFFFFE, a NaN pattern.
            b = (b & 0x7FFFFFFFu) | ((bits() & 1u) << 31);
            break;
        }
        }
        pairs.emplace_back(a, b);
    }
    return pairs;
}

std::vector<std::uint64_t> double_edge_values() {
    // Sign bits stay clear here too; 42 magnitudes give 84 values and 7056 pairs. 2^31, 2^32 - 1
    // and 2^32 are among them, at the edges of 32-bit integers.
    const std::uint64_t magnitudes[] = {
        0x0000000000000000, 0x0000000000000001, 0x0000000000000002, 0x0000000000000003,
        0x0008000000000000, 0x000FFFFFFFFFFFFF, 0x0010000000000000, 0x0010000000000001,
        0x001FFFFFFFFFFFFF, 0x0020000000000000, 0x3CA0000000000000, 0x3C90000000000000,
        0x3CB0000000000000, 0x3FD5555555555555, 0x3FE0000000000000, 0x3FEFFFFFFFFFFFFF,
        0x3FF0000000000000, 0x3FF0000000000001, 0x3FF8000000000000, 0x4000000000000000,
        0x4008000000000000, 0x400921FB54442D18, 0x4330000000000000, 0x433FFFFFFFFFFFFF,
        0x4340000000000000, 0x4340000000000001, 0x41E0000000000000, 0x41EFFFFFFFE00000,
        0x41F0000000000000, 0x43E0000000000000, 0x43F0000000000000, 0x7FD0000000000000,
        0x7FE0000000000000, 0x7FEFFFFFFFFFFFFE, 0x7FEFFFFFFFFFFFFF, 0x7FF0000000000000,
        0x7FF8000000000000, 0x7FF8000000000001, 0x7FFFFFFFFFFFFFFF, 0x7FF0000000000001,
        0x7FF7FFFFFFFFFFFF, 0x7FF4000000000000};
    std::vector<std::uint64_t> values;
    for (std::uint64_t m : magnitudes) {
        values.push_back(m);
        values.push_back(m | 0x8000000000000000u);
    }
    return values;
}

std::vector<Fp_double_pair> double_edge_pairs() {
    const std::vector<std::uint64_t> values = double_edge_values();
    std::vector<Fp_double_pair> pairs;
    pairs.reserve(values.size() * values.size());
    for (std::uint64_t a : values)
        for (std::uint64_t b : values) pairs.emplace_back(a, b);
    return pairs;
}

namespace {

// The double counterpart of with_exponent: field 2047 is kept out by the clamp, and field 0 gives
// subnormals or zeros.
std::uint64_t with_double_exponent(std::uint64_t sign_fraction, std::int64_t exponent) {
    if (exponent < 0) exponent = 0;
    if (exponent > 2046) exponent = 2046;
    return (sign_fraction & 0x800FFFFFFFFFFFFFu) | (static_cast<std::uint64_t>(exponent) << 52);
}

} // namespace

std::vector<Fp_double_pair> seeded_double_pairs(std::uint32_t seed, int count, Fp_shape shape) {
    std::mt19937_64 random(seed);
    std::vector<Fp_double_pair> pairs;
    pairs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::uint64_t a = random();
        std::uint64_t b = random();
        // Drawn for every shape, used or not, so moving it into the cases that read it would
        // change the pairs a seed yields. The range is -60 to 60.
        const auto spread = static_cast<std::int64_t>(random() % 121) - 60;
        switch (shape) {
        case Fp_shape::uniform:
            break;
        case Fp_shape::close_exponents: {
            const auto e = static_cast<std::int64_t>(random() % 2047);
            a = with_double_exponent(a, e);
            b = with_double_exponent(b, e + spread);
            break;
        }
        case Fp_shape::near_overflow:
            a = with_double_exponent(a, 2046 - static_cast<std::int64_t>(random() % 60));
            b = with_double_exponent(b, 1023 + static_cast<std::int64_t>(random() % 60) -
                                            (random() % 2 == 0 ? 0 : 60));
            break;
        case Fp_shape::near_underflow:
            a = with_double_exponent(a, static_cast<std::int64_t>(random() % 60));
            b = with_double_exponent(b, 1023 + spread);
            break;
        case Fp_shape::ties: {
            // A significand of a few bits, and b a power of two a half unit of a's last place away.
            const std::uint64_t short_fraction = (random() & 0xFu) << 48;
            const auto e = static_cast<std::int64_t>(100 + random() % 1800);
            a = with_double_exponent((a & 0x8000000000000000u) | short_fraction, e);
            // The remainder keeps the sign of spread, so it runs from -2 to 2. At 0, b is exactly
            // half of a's last unit; the other values put it just off the tie, at an eighth, a
            // quarter, one or two units.
            b = with_double_exponent(b & 0x8000000000000000u, e - 53 + spread % 3);
            break;
        }
        case Fp_shape::neighbours: {
            const std::uint64_t step = random() % 5;
            // The step of 0 to 4 is added to the pattern, so b moves away from zero for either
            // sign, and a carry out of the fraction runs on into the exponent. Step 0 gives a or
            // -a itself.
            b = (random() % 2 == 0 ? a : a ^ 0x8000000000000000u) + step;
            break;
        }
        }
        pairs.emplace_back(a, b);
    }
    return pairs;
}

namespace {

// Serves both widths: the mask and shift must describe the same format as Bits. values arrives
// holding the edge values and is extended in place, points first.
template <class Bits, class Random>
std::vector<Bits> maths_arguments(std::vector<Bits> values, Random random, int count,
                                  std::initializer_list<Bits> points, Bits low, Bits span,
                                  Bits fraction_and_sign, int exponent_shift) {
    for (const Bits point : points) add_with_neighbours(values, point);
    for (int i = 0; i < count; ++i) {
        const Bits bits = static_cast<Bits>(random());
        switch (i % 4) {
        case 0:
            values.push_back(bits);
            break;
        case 1:
        case 2:
            // span must not be zero, and low + span - 1 must fit the exponent field or it spills
            // into the sign. The float defaults of 87 and 81 give fields 87 to 167, magnitudes
            // from 2^-40 to just under 2^41.
            values.push_back((bits & fraction_and_sign) |
                             static_cast<Bits>(low + static_cast<Bits>(random()) % span)
                                 << exponent_shift);
            break;
        default:
            // With the exponent field cleared, the pattern is a subnormal, or a zero if the
            // fraction is empty too.
            values.push_back(bits & fraction_and_sign);
            break;
        }
    }
    return values;
}

} // namespace

// Neighbouring patterns are neighbouring floats, even across a power of two: 0x3F800000 brings
// 0x3F7FFFFF and 0x3F800001. A magnitude of 0 wraps below to 0xFFFFFFFF, a NaN.
void add_with_neighbours(std::vector<std::uint32_t>& values, std::uint32_t magnitude) {
    for (const std::uint32_t sign : {0u, 0x80000000u})
        for (const std::uint32_t m : {magnitude - 1, magnitude, magnitude + 1})
            values.push_back(sign | m);
}

void add_with_neighbours(std::vector<std::uint64_t>& values, std::uint64_t magnitude) {
    for (const std::uint64_t sign : {std::uint64_t{0}, std::uint64_t{0x8000000000000000u}})
        for (const std::uint64_t m : {magnitude - 1, magnitude, magnitude + 1})
            values.push_back(sign | m);
}

std::vector<std::uint32_t> float_maths_arguments(std::uint32_t seed, int count,
                                                 std::initializer_list<std::uint32_t> points,
                                                 std::uint32_t low, std::uint32_t span) {
    return maths_arguments<std::uint32_t>(float_edge_values(), std::mt19937(seed), count, points,
                                          low, span, 0x807FFFFFu, 23);
}

std::vector<std::uint64_t> double_maths_arguments(std::uint32_t seed, int count,
                                                  std::initializer_list<std::uint64_t> points,
                                                  std::uint64_t low, std::uint64_t span) {
    return maths_arguments<std::uint64_t>(double_edge_values(), std::mt19937_64(seed), count,
                                          points, low, span, 0x800FFFFFFFFFFFFFu, 52);
}
