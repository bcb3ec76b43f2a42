// __ldexpl, __frexpl and __sqrtl on the simulator, bit for bit and code for code against their
// models over edge values, the counts that put the exponent on each side of its bounds, and
// seeded patterns; the models against the host: ldexp and frexp exactly (a subnormal scaling
// result truncated instead of rounded), the root equal to the host's correctly rounded one.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/library/Double_routine_texts.h"
#include "compiler/procedures/Library_routine_switches.h"
#include "platform/Letter_case.h"
#include "support/Compile_and_run.h"
#include "support/Double_maths_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"
#include "support/Soft_double_helpers_model.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>

namespace {

// Hands out a runner by reference instead of building a local one. The frexpl edge list keeps the
// machine it got from one call and runs the routine through another, so two calls with the same
// device must lead to the same simulator.
Fp_routine_runner& root_scale(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"__sqrtl", "__ldexpl", "__frexpl"}, device);
}

// Bit 63 of a double's pattern. The scaling test uses it to carry x's sign over to a truncated
// result, and the square root test to clear the sign, since a negative x would only give the
// domain error.
constexpr std::uint64_t sign_bit = 0x8000000000000000u;
// The RAM word whose address __frexpl receives in W4. It must be even, inside the RAM that the
// last simulator test compares, and clear of both _FP_FLAGS at 0x0C00 and the stack from 0x1000.
constexpr std::uint16_t exponent_address = 0x0C10;

// The edge values and seeded patterns: any bits, exponents around 1, subnormals.
std::vector<std::uint64_t> double_arguments(std::uint32_t seed, int count) {
    std::vector<std::uint64_t> values = double_edge_values();
    std::mt19937_64 random(seed);
    for (int i = 0; i < count; ++i) {
        const std::uint64_t bits = random();
        // Of every four patterns one is left raw, two get an exponent near 1 and one is pushed
        // down toward the subnormals. Raw bits alone would spread over the whole exponent range
        // and seldom land near 1 or below the normals.
        switch (i % 4) {
        case 0:
            values.push_back(bits);
            break;
        case 1:
        case 2:
            // The mask keeps sign and fraction. The new exponent field is 900 to 1149, which with
            // the bias of 1023 means magnitudes from 2^-123 up to just below 2^127.
            values.push_back((bits & 0x800FFFFFFFFFFFFFu) |
                             static_cast<std::uint64_t>(900 + random() % 250) << 52);
            break;
        default:
            // With the exponent field cleared and a clear sign bit this is a subnormal, and the
            // shift of 0 to 51 moves its leading bit to varying positions, so the normalising step
            // gets short and long shifts.
            values.push_back((bits & 0x800FFFFFFFFFFFFFu) >> (random() % 52));
            break;
        }
    }
    return values;
}

// Both numbers are bit patterns, so that a NaN's payload and the sign of a zero can be listed and
// compared exactly, which a comparison of doubles cannot do.
struct Special {
    std::uint64_t x;
    std::uint64_t result;
    std::uint16_t code; // 0: _FP_FLAGS untouched
};

// ---- __ldexpl ----

// n travels in W4; W5 to W7 get noise the routine must ignore.
const Fp_double_maths_model2 ldexp_model = [](std::uint64_t x, std::uint64_t n,
                                              std::uint16_t& flags) {
    // The cast keeps the low 16 bits and reads them as signed, as the routine reads W4: a second
    // argument ending in 0xFFFF is a count of -1, whatever noise stands above it.
    return model_ldexpl(x, static_cast<std::int16_t>(n), flags);
};

// For each x, the counts that put the new exponent E on either side of each bound (2046/2047,
// 0/1, -51/-52), the 16-bit extremes and a few random counts.
std::vector<Fp_double_pair> ldexp_cases(const std::vector<std::uint64_t>& xs, std::uint32_t seed) {
    std::vector<Fp_double_pair> cases;
    std::mt19937_64 random(seed);
    for (const std::uint64_t x : xs) {
        // The counts below are chosen backwards from the exponent wanted. For 1.0, with biased
        // exponent 1023, a target of 2047 gives n = 1024, the first overflow; -51 gives n = -1074,
        // the smallest subnormal; and -52 gives n = -1075, the first that leaves nothing.
        const int e = model_dunpack(x).exponent;
        std::vector<int> counts = {0, 1, -1, 32767, -32768, -32767, 32000, -32000};
        for (const int target : {2048, 2047, 2046, 2045, 2, 1, 0, -1, -50, -51, -52, -53})
            counts.push_back(target - e);
        // Counts from -2200 to 2199 are enough to take a double from one end of its range past the
        // other, so these draws fall on normal, subnormal and out of range results alike.
        for (int k = 0; k < 4; ++k) counts.push_back(static_cast<int>(random() % 4400) - 2200);
        for (const int n : counts) {
            // A count outside 16 bits would wrap in the cast below and test some other count than
            // the one chosen, so it is left out.
            if (n < -32768 || n > 32767) continue;
            // The low 16 bits are cleared so that the count can be or-ed in unchanged; the rest
            // fills W5 to W7.
            const std::uint64_t noise = random() & 0xFFFFFFFFFFFF0000u;
            // The step through the unsigned 16-bit type matters for negative counts: -1 must add
            // only 0xFFFF. Widened directly to 64 bits it would set every upper bit and wipe out
            // the noise.
            cases.emplace_back(x, noise | static_cast<std::uint16_t>(static_cast<std::int16_t>(n)));
        }
    }
    return cases;
}

TEST(Double_root_scale, ldexpl_against_its_model_at_every_bound) {
    // Each x is paired with up to 24 counts, eight fixed, twelve aimed at the bounds and four
    // random, so a few hundred values already make several thousand calls.
    std::vector<std::uint64_t> xs = double_arguments(0x1DE, 300);
    // Short significands make the truncation easy to follow by hand: 1.5 scaled so that only its
    // leading bit still fits loses exactly one half unit.
    for (const double v : {1.0, -1.0, 1.5, -1.5, 1.75, 3.0}) xs.push_back(bits_of_double(v));
    check_double_maths_grid(root_scale(), "__ldexpl", ldexp_cases(xs, 0x1DF), ldexp_model, 0x1DF);
    // A device of another family gets a smaller set with seeds of its own, to show that the same
    // text gives the same results there without repeating the long run.
    check_double_maths_grid(root_scale("33FJ128GP802"), "__ldexpl",
                            ldexp_cases(double_arguments(0x1E0, 40), 0x1E1), ldexp_model, 0x1E1);
}

// Unlike the bit patterns of Special, x is a double here so that rows can be written as plain
// numbers; the result stays a pattern because signed zeros and NaN payloads have to match.
struct Scaled {
    double x;
    int n;
    std::uint64_t result;
    std::uint16_t code; // 0: _FP_FLAGS untouched
};

TEST(Double_root_scale, ldexpl_edge_list) {
    const double infinity = std::numeric_limits<double>::infinity();
    // The first rows walk 1.0 across both ends. Its biased exponent of 1023 plus 1023 is 2046, the
    // last finite one, and one more gives infinity with code 34. Downwards, -1074 leaves the
    // single lowest bit and -1075 leaves a zero that keeps the sign, again with 34. A zero, an
    // infinity or a NaN comes back unchanged and unflagged, whatever the count.
    const Scaled rows[] = {
        {1.0, 1023, 0x7FE0000000000000, 0},
        {1.0, 1024, 0x7FF0000000000000, 34},
        {-1.0, 1024, 0xFFF0000000000000, 34},
        {1.0, -1022, 0x0010000000000000, 0},
        {1.0, -1074, 0x0000000000000001, 0},
        {1.0, -1075, 0x0000000000000000, 34},
        {-1.0, -1075, 0x8000000000000000, 34},
        {1.5, -1074, 0x0000000000000001, 0}, // the half shifted out is dropped
        {1.5, -1073, 0x0000000000000003, 0},
        {double_of(1), 1074, 0x3FF0000000000000, 0},
        {double_of(1), 0, 0x0000000000000001, 0},
        {double_of(0x000FFFFFFFFFFFFF), 1, 0x001FFFFFFFFFFFFE, 0},
        {1.0, 32000, 0x7FF0000000000000, 34}, // far beyond 16 bits: still an overflow
        {-1.0, 32767, 0xFFF0000000000000, 34},
        {double_of(0x7FEFFFFFFFFFFFFF), 32767, 0x7FF0000000000000, 34},
        {double_of(1), -32768, 0x0000000000000000, 34},
        {double_of(0x7FEFFFFFFFFFFFFF), -32768, 0x0000000000000000, 34},
        {-0.0, 5000, 0x8000000000000000, 0},
        {infinity, -5000, 0x7FF0000000000000, 0},
        {-infinity, 5000, 0xFFF0000000000000, 0},
        {double_of(0x7FF0000000000001), 7, 0x7FF0000000000001, 0}, // a NaN keeps its bits
        {double_of(0xFFF8000000000123), -7, 0xFFF8000000000123, 0},
    };
    for (const Scaled& row : rows) {
        Fp_registers registers = double_args(bits_of_double(row.x));
        // The count goes into W4 as its two's complement word, after x, which double_args has put
        // in the registers before it.
        registers.push_back({4, static_cast<std::uint16_t>(static_cast<std::int16_t>(row.n))});
        const Fp_call_result r = root_scale().call("__ldexpl", registers);
        const std::string what =
            "ldexpl(" + hex64(bits_of_double(row.x)) + ", " + std::to_string(row.n) + ")";
        EXPECT_EQ(hex64(r.result64()), hex64(row.result)) << what;
        // Code 0 asks for more than a zero in _FP_FLAGS: the routine must not have written the
        // word at all, so that an error recorded by an earlier operation survives a successful
        // call.
        if (row.code == 0)
            EXPECT_TRUE(r.fp_flags_untouched) << what;
        else
            EXPECT_EQ(r.fp_flags, row.code) << what;
        expect_contract_held(r, what);
    }
}

// The model is the host's ldexp wherever the result is normal or out of range, and below the
// normals the exact product truncated toward zero.
TEST(Double_root_scale, ldexpl_model_is_exact_scaling) {
    std::mt19937_64 random(0x5CA1E);
    int failures = 0;
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t x = random();
        // A third of the patterns lose their exponent field and are shifted right by 0 to 52, as
        // uniformly random bits would hardly ever give a subnormal x.
        if (i % 3 == 0) x = (x & 0x800FFFFFFFFFFFFFu) >> (random() % 53);
        const double value = double_of(x);
        // Zeros, infinities and NaNs are returned as they are, which the edge list pins down; the
        // arithmetic below is meant for finite nonzero values.
        if (!std::isfinite(value) || value == 0) continue;
        const auto n = static_cast<std::int16_t>(static_cast<int>(random() % 4400) - 2200);
        std::uint16_t flags = 0;
        const std::uint64_t result = model_ldexpl(x, n, flags);
        // The long double takes the scaled value without rounding only where its exponent range is
        // wider than a double's: a subnormal scaled by -2200 goes far below 2^-1074. The test for
        // a subnormal result and the truncation both build on this value.
        const long double exact = std::ldexp(static_cast<long double>(value), n);
        // In the normal range scaling changes just the exponent, so the host's result is exact and
        // no rounding mode comes into it; beyond the range the host returns an infinity with x's
        // sign.
        std::uint64_t expected = bits_of_double(std::ldexp(value, n));
        bool flagged = std::isinf(double_of(expected));
        // 2^-1022 is the smallest normal double. Below it the host rounds to nearest where the
        // routine cuts off, so the expected value is worked out here instead.
        if (std::fabs(exact) < 0x1p-1022L) {
            // Truncated: the double toward zero from the exact value.
            const long double units = std::trunc(std::fabs(exact) * 0x1p1074L);
            // One unit is 2^-1074, the weight of a subnormal's lowest bit, so the count of whole
            // units is itself the bit pattern and just lacks the sign. For 1.5 and n = -1074 there
            // are 1.5 units, cut to the pattern 1.
            expected = static_cast<std::uint64_t>(units) | (x & sign_bit);
            // Losing bits is not reported by itself; the code is due only when no unit is left and
            // the result has become a zero.
            flagged = units == 0;
        }
        // The counter goes up only on a mismatch, because && stops before it otherwise. Every
        // failure is counted, but only the first ten are printed.
        if ((result != expected || (flags == 34) != flagged) && failures++ < 10)
            ADD_FAILURE() << "ldexpl(" << hex64(x) << ", " << n << ") gave " << hex64(result)
                          << " flags " << flags << ", expected " << hex64(expected);
    }
    EXPECT_EQ(failures, 0);
}

// ---- __frexpl ----

// The exponent word is set to a pattern first, so that a call that does not store it shows.
void check_frexpl(const std::vector<std::uint64_t>& xs, const std::string& device) {
    // The runner and its machine are taken once for the device, since the exponent word has to be
    // written and read in the same memory the routine runs on.
    Fp_routine_runner& runner = root_scale(device);
    sim::Machine& m = runner.machine();
    int failures = 0;
    for (const std::uint64_t x : xs) {
        // Read as a signed word, 0xA5A5 is -23131. The exponents a finite double can give lie
        // between -1073 and 1024, so the pattern cannot pass for a right answer.
        m.poke_word(exponent_address, 0xA5A5);
        Fp_registers registers = double_args(x);
        // The second argument is a pointer: W4 holds the address, and the exponent comes back
        // through memory while the fraction comes back in the result registers.
        registers.push_back({4, exponent_address});
        const Fp_call_result r = runner.call("__frexpl", registers);
        // The cast to a signed word is needed for x below one half, whose exponents are negative:
        // 0xFFFF has to read as -1 before it is compared with the model.
        const auto stored = static_cast<std::int16_t>(m.peek_word(exponent_address));
        const Frexpl_model expected = model_frexpl(x);
        // A call passes only if fraction and exponent both match, the calling contract held and
        // _FP_FLAGS was left alone; splitting has no error to report for any x, NaNs included.
        const bool right = r.result64() == expected.fraction && stored == expected.exponent &&
                           r.contract_fault.empty() && r.fp_flags_untouched;
        if (!right && failures++ < 20)
            ADD_FAILURE() << "frexpl(" << hex64(x) << ") on " << device << " gave "
                          << hex64(r.result64()) << " e " << stored << ", expected "
                          << hex64(expected.fraction) << " e " << expected.exponent << " "
                          << r.contract_fault << (r.fp_flags_untouched ? "" : " wrote _FP_FLAGS");
    }
    EXPECT_EQ(failures, 0) << "failed calls of " << xs.size();
}

TEST(Double_root_scale, frexpl_against_its_model) {
    // The grid brings subnormals too, for which the leading bit must first be found and the stored
    // exponent lowered by the distance it was moved.
    check_frexpl(double_arguments(0xF7E, 2000), "24FJ64GA002");
    check_frexpl(double_arguments(0xF7F, 150), "24HJ128GP502");
}

TEST(Double_root_scale, frexpl_edge_list) {
    const double infinity = std::numeric_limits<double>::infinity();
    // The fraction's magnitude lies in [0.5, 1), so 8.0 splits into 0.5 and 4, not 1.0 and 3. The
    // smallest subnormal, 2^-1074, is 0.5 times 2^-1073, and the largest finite double needs 1024.
    // Zeros, infinities and NaNs come back as they are, and 0 must still be stored as their
    // exponent.
    const struct {
        std::uint64_t x, fraction;
        int exponent;
    } rows[] = {
        {bits_of_double(8.0), bits_of_double(0.5), 4},
        {bits_of_double(-3.0), bits_of_double(-0.75), 2},
        {0x0000000000000001, bits_of_double(0.5), -1073},
        {0x000FFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFE, -1022},
        {0x7FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFF, 1024},
        {bits_of_double(0.0), bits_of_double(0.0), 0},
        {bits_of_double(-0.0), bits_of_double(-0.0), 0},
        {bits_of_double(infinity), bits_of_double(infinity), 0},
        {bits_of_double(-infinity), bits_of_double(-infinity), 0},
        {0x7FF0000000000001, 0x7FF0000000000001, 0}, // a NaN as it is
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0},
    };
    // This reference stays in use while the loop calls through root_scale() again; the exponent
    // written by those calls is read back from this same machine.
    sim::Machine& m = root_scale().machine();
    for (const auto& row : rows) {
        // Set anew for each row, or a call that stored nothing could pass on the exponent left by
        // the row before, as with the run of rows that expect 0.
        m.poke_word(exponent_address, 0xA5A5);
        Fp_registers registers = double_args(row.x);
        registers.push_back({4, exponent_address});
        const Fp_call_result r = root_scale().call("__frexpl", registers);
        EXPECT_EQ(hex64(r.result64()), hex64(row.fraction)) << hex64(row.x);
        EXPECT_EQ(static_cast<std::int16_t>(m.peek_word(exponent_address)), row.exponent)
            << hex64(row.x);
        EXPECT_TRUE(r.fp_flags_untouched) << hex64(row.x);
        expect_contract_held(r, "frexpl(" + hex64(row.x) + ")");
    }
}

// Normal and subnormal x alike: the model's split is the host's.
TEST(Double_root_scale, frexpl_model_is_the_hosts_split) {
    std::mt19937_64 random(0xF2E);
    int failures = 0;
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t x = random();
        if (i % 3 == 0) x = (x & 0x800FFFFFFFFFFFFFu) >> (random() % 53);
        const double value = double_of(x);
        // The C library leaves the exponent unspecified for an infinity or a NaN, so there is
        // nothing on the host to compare with; the edge list fixes the 0 for those.
        if (!std::isfinite(value) || value == 0) continue;
        int e = 0;
        const std::uint64_t fraction = bits_of_double(std::frexp(value, &e));
        const Frexpl_model model = model_frexpl(x);
        // Comparing the fraction as bits also checks its sign, which has to be that of x.
        if ((model.fraction != fraction || model.exponent != e) && failures++ < 10)
            ADD_FAILURE() << "frexpl(" << hex64(x) << ") gave " << hex64(model.fraction) << " e "
                          << model.exponent;
    }
    EXPECT_EQ(failures, 0);
}

// ---- __sqrtl ----

const Fp_double_maths_model sqrt_model = [](std::uint64_t x, std::uint16_t& flags) {
    // The model writes the flags itself, and only a negative nonzero x is expected to make it do
    // so.
    return model_sqrtl(x, flags);
};

// Both exponent parities around 1, the binade ends, the subnormals' leading-bit positions, and
// values whose roots lie close to halfway between two doubles (squares of doubles and of
// midpoints, one unit either side).
std::vector<std::uint64_t> sqrt_arguments(std::uint32_t seed, int count) {
    std::vector<std::uint64_t> values = double_arguments(seed, count);
    // The neighbours matter as much as the points. The pattern below 1.0 lies in the next lower
    // binade and so has the other exponent parity, the one above the largest finite double is
    // infinity, and the one below the smallest subnormal is zero.
    for (const std::uint64_t point : std::initializer_list<std::uint64_t>{
             0x3FF0000000000000u, 0x4000000000000000u, 0x3FE0000000000000u, 0x0010000000000000u,
             0x7FEFFFFFFFFFFFFFu, 0x000FFFFFFFFFFFFFu, 0x0000000000000001u, 0x4010000000000000u})
        for (const std::uint64_t m : {point - 1, point, point + 1}) values.push_back(m & ~sign_bit);
    // A subnormal has no implied leading bit, so bit p is its leading one. The third of it adds
    // alternating bits below: p = 3 gives 8 | 2, binary 1010, and p = 6 gives 64 | 21, binary
    // 1010101.
    for (int p = 0; p < 52; p += 3) values.push_back(1ull << p | (1ull << p) / 3);
    std::mt19937_64 random(seed + 1);
    for (int i = 0; i < count / 8; ++i) {
        // Exponent fields from 800 to 1199 keep the root between 2^-223 and 2^177, so its square
        // neither overflows nor falls below the normals, and the sign stays clear.
        const double root = double_of((random() & 0x000FFFFFFFFFFFFFu) |
                                      static_cast<std::uint64_t>(800 + random() % 400) << 52);
        const double next = std::nextafter(root, 2 * root);
        // The midpoint of two neighbouring doubles needs 54 significant bits. In a double it would
        // round to one of the two, so the sum is formed in the wider type.
        const long double middle = (static_cast<long double>(root) + next) / 2;
        for (const long double r : {static_cast<long double>(root), middle}) {
            // The square is rounded to a double, so its true root lies at or very near r. For the
            // midpoint this leaves the rounding to be decided by bits far below the last one kept,
            // where a root that stops too early goes wrong.
            const std::uint64_t square = bits_of_double(static_cast<double>(r * r));
            for (const std::uint64_t m : {square - 1, square, square + 1}) values.push_back(m);
        }
    }
    return values;
}

TEST(Double_root_scale, sqrtl_against_its_model) {
    // With a count of 1600 the last loop of sqrt_arguments contributes 200 roots, and each gives
    // three neighbours of two squares: 1200 hard cases beside the general grid.
    check_double_maths_grid(root_scale(), "__sqrtl", sqrt_arguments(0x5A70, 1600), sqrt_model,
                            0x5A70);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        check_double_maths_grid(root_scale(device), "__sqrtl", sqrt_arguments(0x5A71, 120),
                                sqrt_model, 0x5A71);
}

TEST(Double_root_scale, sqrtl_edge_list) {
    const double infinity = std::numeric_limits<double>::infinity();
    // A negative x gives the default NaN and code 33 down to the smallest subnormal, while -0.0 is
    // returned as it is. A signalling NaN only gains bit 51 and keeps its payload. In the last row
    // the true root is 2^512 times the root of 1 - 2^-53, a trace below the midpoint between 2^512
    // and the double before it, so it rounds down to that double.
    const Special rows[] = {
        {bits_of_double(0.0), bits_of_double(0.0), 0},
        {bits_of_double(-0.0), bits_of_double(-0.0), 0},
        {bits_of_double(infinity), bits_of_double(infinity), 0},
        {bits_of_double(-infinity), default_double_nan, 33},
        {bits_of_double(-1.0), default_double_nan, 33},
        {0x8000000000000001, default_double_nan, 33}, // the smallest negative subnormal
        {0x7FF0000000000001, 0x7FF8000000000001, 0},  // signalling, made quiet
        {0xFFF4000000000000, 0xFFFC000000000000, 0},
        {0x7FF8000000000000, 0x7FF8000000000000, 0}, // quiet, as it is
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0},
        {bits_of_double(4.0), bits_of_double(2.0), 0},
        {bits_of_double(2.0), 0x3FF6A09E667F3BCD, 0},
        {bits_of_double(0.5), 0x3FE6A09E667F3BCD, 0},
        {0x0000000000000001, 0x1E60000000000000, 0}, // 2^-1074 gives 2^-537
        {0x7FEFFFFFFFFFFFFF, 0x5FEFFFFFFFFFFFFF, 0},
    };
    for (const Special& row : rows) {
        const Fp_call_result r = root_scale().call("__sqrtl", double_args(row.x));
        EXPECT_EQ(hex64(r.result64()), hex64(row.result)) << "sqrtl(" << hex64(row.x) << ")";
        if (row.code == 0)
            EXPECT_TRUE(r.fp_flags_untouched) << "sqrtl(" << hex64(row.x) << ")";
        else
            EXPECT_EQ(r.fp_flags, row.code) << "sqrtl(" << hex64(row.x) << ")";
        expect_contract_held(r, "sqrtl(" + hex64(row.x) + ")");
    }
}

// The model's root is the host's correctly rounded one, subnormals included.
TEST(Double_root_scale, sqrtl_model_is_the_hosts_root) {
    std::mt19937_64 random(0x5107);
    int failures = 0;
    for (int i = 0; i < 300000; ++i) {
        std::uint64_t x = random() & ~sign_bit;
        // With the sign already clear, a shift of 12 to 63 leaves at most bit 50 set, so each of
        // these is a subnormal or zero.
        if (i % 4 == 0) x >>= 12 + random() % 52; // subnormals
        // The edge list covers NaNs, bit for bit. Infinity is kept here, as its root is infinity
        // on both sides.
        if (std::isnan(double_of(x))) continue;
        std::uint16_t flags = 0;
        const std::uint64_t root = model_sqrtl(x, flags);
        // No x in this loop is negative, so any write to flags is a failure too, even where the
        // root itself is right.
        if ((root != bits_of_double(std::sqrt(double_of(x))) || flags != 0) && failures++ < 10)
            ADD_FAILURE() << "sqrtl(" << hex64(x) << ") gave " << hex64(root);
    }
    EXPECT_EQ(failures, 0);
}

// Each routine writes no data memory but its stack, _FP_FLAGS and (the split) the exponent
// word: the root sets its bits through the registers' addresses, so a pointer that strayed
// would show here.
TEST(Double_root_scale, the_routines_write_only_their_stack_and_words) {
    constexpr std::uint16_t ram_first = 0x0800;
    constexpr std::uint16_t ram_end = 0x2800;
    constexpr std::uint16_t stack_first = 0x1000;
    // One hundred words of stack are allowed, 0x1000 up to but not including 0x10C8. A routine
    // that comes to need more would be reported below as having written a foreign word.
    constexpr std::uint16_t stack_end = 0x1000 + 2 * 100;
    constexpr std::uint16_t fp_flags_at = 0x0C00;
    Fp_routine_runner& runner = root_scale();
    sim::Machine& m = runner.machine();
    // Copies all words from 0x0800 up to 0x27FE. The position in the vector gives the address
    // back: word 0x200 is 0x0800 + 0x400 = 0x0C00.
    auto ram = [&m] {
        std::vector<std::uint16_t> words;
        for (std::uint32_t at = ram_first; at < ram_end; at += 2)
            words.push_back(m.peek_word(static_cast<std::uint16_t>(at)));
        return words;
    };
    std::vector<std::uint64_t> xs = double_edge_values();
    for (const double v : {2.0, 0.5, 3.0}) xs.push_back(bits_of_double(v));
    // RAM is compared around each routine's calls: a stray word stays written.
    for (const std::string label : {"__sqrtl", "__ldexpl", "__frexpl"}) {
        // The three counts send an ordinary x such as 2.0 through a normal result, a subnormal one
        // and an overflow. The other two routines take no count, and the single 0 just makes the
        // inner loop run once.
        const std::vector<int> counts =
            label == "__ldexpl" ? std::vector<int>{5, -1074, 2000} : std::vector<int>{0};
        const std::vector<std::uint16_t> before = ram();
        for (const std::uint64_t x : xs)
            for (const int n : counts) {
                Fp_registers registers = double_args(x);
                registers.push_back(
                    {4, label == "__frexpl" ? exponent_address : static_cast<std::uint16_t>(n)});
                expect_contract_held(runner.call(label, registers), label + "(" + hex64(x) + ")");
            }
        const std::vector<std::uint16_t> after = ram();
        for (std::size_t w = 0; w < after.size(); ++w) {
            const auto at = static_cast<std::uint16_t>(ram_first + 2 * w);
            // The allowed words are the same for all three routines. The upper stack bound is
            // exclusive, like the one of the RAM range.
            const bool own = (at >= stack_first && at < stack_end) || at == fp_flags_at ||
                             at == exponent_address;
            EXPECT_TRUE(own || after[w] == before[w]) << label << " wrote " << hex32(at);
        }
    }
}

// ---- The blocks ----

class Double_root_scale_blocks : public Library_fixture {
  protected:
    // As #DISABLE does with the name: every routine of its row suppressed.
    static void disable(std::string_view name) {
        // A row may name several routines separated by blanks, and each of them is suppressed. A
        // name that matches no row suppresses nothing, so it has to be spelt as in the table.
        for (const Library_switch& row : disable_switch_table()) {
            if (row.name != name) continue;
            std::istringstream labels{std::string(row.routines)};
            for (std::string label; labels >> label;) suppress(label.c_str());
        }
    }
};

// The text as the emitters write it: the entry's directive and label, then every instruction
// with four blanks in front and in lower case; written twice when called twice.
TEST_F(Double_root_scale_blocks, each_writer_appends_its_whole_text_in_lower_case) {
    const struct {
        void (*write)();
        const char* entry;
    } writers[] = {{emit_fplib_sqrtl, "__sqrtl"},
                   {emit_fplib_ldexpl, "__ldexpl"},
                   {emit_fplib_frexpl, "__frexpl"}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.entry);
        library_lines.clear();
        writer.write();
        const Lines once = library();
        // An assertion rather than an expectation, because the next checks index the first two
        // lines.
        ASSERT_GE(once.size(), 3u);
        EXPECT_EQ(once[0], std::string(".global ") + writer.entry);
        EXPECT_EQ(once[1], std::string(writer.entry) + ":");
        for (std::size_t i = 2; i < once.size(); ++i) {
            const std::string& line = once[i];
            // Labels inside a routine are recognised by the entry's name in front of their own. A
            // label that begins otherwise fails here, as it is neither indented nor taken for a
            // label.
            const bool label = line.back() == ':' && line.rfind(writer.entry, 0) == 0;
            EXPECT_TRUE(label || line.rfind("    ", 0) == 0) << line;
            EXPECT_EQ(line, to_lower_ascii(line));
        }
        writer.write();
        const Lines twice = library();
        // The lengths have to agree before the comparison below, which reads as many lines from
        // the second half as the first half has.
        ASSERT_EQ(twice.size(), 2 * once.size());
        EXPECT_TRUE(std::equal(once.begin(), once.end(), twice.begin() + once.size()));
    }
}

TEST_F(Double_root_scale_blocks, the_root_brings_the_helpers_it_leaves_through) {
    const Lines lines = blocks_for({"__sqrtl"});
    for (const char* label :
         {"__sqrtl:", "__dunpack2:", "__dunpack2_restoreexit:", "__dunpack:", "__dpack:"})
        EXPECT_GE(index_of(lines, label), 0) << label;
    // index_of gives -1 for a missing line, which would count as early; this order means something
    // only together with the presence checks above.
    EXPECT_LT(index_of(lines, "__sqrtl:"), index_of(lines, "__dunpack2:"));
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

// The user supplies the root; what it calls is written all the same.
TEST_F(Double_root_scale_blocks, a_disabled_root_still_makes_its_requests) {
    // Has to come before blocks_for, which decides what is written while it builds the blocks.
    disable("DOUBLE_SQR");
    const Lines lines = blocks_for({"__sqrtl"});
    EXPECT_EQ(index_of(lines, "__sqrtl:"), -1);
    for (const char* label : {"__dunpack2:", "__dunpack:", "__dpack:"})
        EXPECT_GE(index_of(lines, label), 0) << label;
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

// Each text ends in __dunpack2's exits, so either block brings that text along.
TEST_F(Double_root_scale_blocks, scaling_and_splitting_bring_the_restoring_exit) {
    for (const char* entry : {"__ldexpl", "__frexpl"}) {
        SCOPED_TRACE(entry);
        // Starts each entry from a fresh library state. Otherwise the helper texts requested for
        // __ldexpl could satisfy the checks for __frexpl. Tearing down first keeps the calls
        // paired with the ones the framework makes around the test.
        TearDown();
        SetUp();
        const Lines lines = blocks_for({entry});
        EXPECT_GE(index_of(lines, std::string(entry) + ":"), 0);
        EXPECT_GE(index_of(lines, "__dunpack2_restoreexit:"), 0);
        EXPECT_GE(index_of(lines, "__dunpack:"), 0);
        EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    }
}

// ---- Through the tool chain ----

// #ENABLE DOUBLE_SQR writes the root and declares _FP_FLAGS without a DSQR statement; an ASM
// block calls it with a root to round and with -1, at both optimiser levels.
TEST(Double_root_scale_program, the_root_runs_from_an_asm_block) {
    const std::uint64_t xs[] = {bits_of_double(2.0), 0x0000000000000003u, 0x7FEFFFFFFFFFFFFEu};
    // Builds the four moves that load x, lowest word into W0 and highest into W3. For 2.0 the
    // first three load 0 and the last loads 16384, which is 0x4000.
    auto load = [](std::uint64_t x) {
        std::vector<std::string> lines;
        for (int word = 0; word < 4; ++word)
            lines.push_back("        mov #" + std::to_string(x >> (16 * word) & 0xFFFF) + ", w" +
                            std::to_string(word));
        return lines;
    };
    for (const int level : {0, 2}) {
        // Results has room for three roots of four words. W8 and W13 receive known values before
        // the first call and are looked at only after the last, so a routine that fails to restore
        // either of them shows up at the end.
        std::vector<std::string> lines = {"    Declare Optimiser_Level = " + std::to_string(level),
                                          "    #ENABLE DOUBLE_SQR",
                                          "    Dim Results[12] As Word",
                                          "    Dim Kept As Word",
                                          "    Dim Flags As Word",
                                          "    Asm",
                                          "        mov #0x1234, w8",
                                          "        mov #0x5678, w13"};
        for (std::size_t i = 0; i < std::size(xs); ++i) {
            const std::vector<std::string> loads = load(xs[i]);
            lines.insert(lines.end(), loads.begin(), loads.end());
            lines.push_back("        call __sqrtl");
            // The offsets count bytes: each root takes eight and each word two, so the top word of
            // the second root goes to Results+14.
            for (int word = 0; word < 4; ++word)
                lines.push_back("        mov w" + std::to_string(word) + ", Results+" +
                                std::to_string(8 * i + 2 * word));
        }
        const std::vector<std::string> minus_one = load(bits_of_double(-1.0));
        // Clearing the flags after the three roots makes sure that the 33 read later comes from
        // the call with -1.
        lines.insert(lines.end(), {"        clr _FP_FLAGS"});
        lines.insert(lines.end(), minus_one.begin(), minus_one.end());
        // The flags are fetched into W0 over the root of -1, which is not kept, as only its code
        // matters here. The sum puts both preserved registers into one word.
        lines.insert(lines.end(),
                     {"        call __sqrtl", "        mov _FP_FLAGS, w0", "        mov w0, Flags",
                      "        add w8, w13, w0", "        mov w0, Kept", "    EndAsm", "    Stop"});
        const Compiled_run r = compile_and_run(lines, "24FJ64GA002");
        ASSERT_TRUE(r.built) << "level " << level << ::testing::PrintToString(r.errors);
        // Stop ends the program in a jump to itself. Any other kind of stop means the program did
        // not reach its end, and the variables would tell nothing.
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << "level " << level;
        const sim::Machine& m = r.state();
        const std::uint32_t results = m.symbol("Results").value_or(0) & 0xFFFF;
        for (std::size_t i = 0; i < std::size(xs); ++i) {
            // The highest word is read first and moved up by each later one, the reverse of the
            // order in which the block stored them.
            std::uint64_t got = 0;
            for (int word = 3; word >= 0; --word)
                got =
                    got << 16 | m.peek_word(static_cast<std::uint16_t>(results + 8 * i + 2 * word));
            std::uint16_t flags = 0;
            EXPECT_EQ(hex64(got), hex64(model_sqrtl(xs[i], flags)))
                << hex64(xs[i]) << " level " << level;
        }
        EXPECT_EQ(m.ram_word("Flags"), 33) << "level " << level;
        EXPECT_EQ(m.ram_word("Kept"), 0x1234 + 0x5678) << "level " << level;
    }
}

} // namespace
