// __floorl, __ceill, _double__rounding_ (DROUND: half away from zero), __nearestl and the
// truncating remainder entry __fmodl on the simulator: bit for bit against their models, the
// models against the host's floor, ceil and round for every value but a NaN (which each
// returns as it is), the cases that show the rules, and the blocks they bring.

#include "Library_fixture.h"

#include "support/Double_maths_model.h"
#include "support/Double_remainder_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_maths_grid.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// One list for every test here, so that the entries are built together and run from the same
// image, next to each other's helpers.
const std::vector<std::string> rounding_labels = {"__floorl", "__ceill", "_double__rounding_",
                                                  "__nearestl", "__fmodl"};

Fp_routine_runner& roundings(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels(rounding_labels, device);
}

// Edge values, halves and their neighbours, the ends of the integer range of doubles and
// seeded values: patterns, moderate exponents, subnormals.
std::vector<std::uint64_t> rounding_grid(std::uint32_t seed, int count) {
    std::vector<std::uint64_t> values = double_edge_values();
    // 0.49999999999999994 is the largest double below 0.5, and adding 0.5 to it rounds to 1.
    // 4503599627370495.5 is 2^52 - 0.5, the last double with a half; from 2^52 on every double is
    // an integer and has to come back unchanged.
    for (const double d : {0.5, 1.5, 2.5, -0.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                           0.5000000000000001, -0.4, 4503599627370495.5, 4503599627370496.0,
                           4503599627370497.0, 9007199254740991.0, 2251799813685247.5,
                           0.9999999999999999, -0.9999999999999999, 1.0000000000000002})
        values.push_back(bits_of_double(d));
    std::mt19937_64 random(seed);
    for (int i = 0; i < count; ++i) {
        values.push_back(random());
        // Exponent fields from 1013 to 1057 give magnitudes from 2^-10 to below 2^35, where most
        // values have both an integer part and a fraction to cut off.
        values.push_back((random() & 0x800FFFFFFFFFFFFFu) | (1013u + random() % 45) << 52);
    }
    // Subnormals with their sign kept: the floor of a negative one is -1 and the ceiling of a
    // positive one is 1, however small it is.
    for (int i = 0; i < count / 8; ++i) values.push_back(random() & 0x800FFFFFFFFFFFFFu);
    return values;
}

using Unary = std::uint64_t (*)(std::uint64_t);
// Pairs an entry's label with the function that says what it must return. __fmodl has no place in
// the table, since it takes two arguments and can report an error; it has a test of its own.
struct Rounding_entry {
    const char* label;
    Unary model;
};
constexpr Rounding_entry entries[] = {
    {"__floorl", model_floorl},
    {"__ceill", model_ceill},
    {"_double__rounding_", model_roundl},
    {"__nearestl", model_nearestl},
};

Fp_double_maths_model without_flags(Unary model) {
    // The flags argument is left unnamed and unwritten, as these roundings have no error to
    // report. The model's pointer is captured by value, so the returned function does not depend
    // on this call's parameter.
    return [model](std::uint64_t x, std::uint16_t&) { return model(x); };
}

TEST(Double_rounding_routines, each_entry_equals_its_model) {
    const std::vector<std::uint64_t> values = rounding_grid(0xD80D1, 1200);
    for (const Rounding_entry& entry : entries)
        check_double_maths_grid(roundings(), entry.label, values, without_flags(entry.model),
                                0xD80D1);
    // The other two device families repeat the comparison on a tenth of the seeded count, while
    // the fixed edge values stay complete.
    const std::vector<std::uint64_t> fewer = rounding_grid(0xD80D2, 120);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        for (const Rounding_entry& entry : entries)
            check_double_maths_grid(roundings(device), entry.label, fewer,
                                    without_flags(entry.model), 0xD80D2);
}

TEST(Double_rounding_routines, floor_ceil_and_round_models_agree_with_the_host) {
    std::mt19937_64 random(0xD80D3);
    int failures = 0;
    for (int i = 0; i < 200000; ++i) {
        // Half of the patterns are unrestricted, and most of those are either huge or tiny. The
        // other half has exponent fields from 1000 to 1059, or 2^-23 to below 2^37, where the
        // fraction decides the result.
        const std::uint64_t x = i % 2 == 0
                                    ? random()
                                    : (random() & 0x800FFFFFFFFFFFFFu) | (1000u + random() % 60) << 52;
        // A NaN is compared with itself instead of with the host, whose functions may alter its
        // bits, for instance by making a signalling one quiet.
        if (is_double_nan(x)) {
            EXPECT_EQ(model_floorl(x), x);
            EXPECT_EQ(model_ceill(x), x);
            EXPECT_EQ(model_roundl(x), x);
            continue;
        }
        const double d = double_of(x);
        // Bits are compared, not values, because 0.0 == -0.0 would hide a lost sign: the ceiling
        // of -0.4 has to be -0.0. std::round takes halves away from zero, as the model must.
        const bool right = model_floorl(x) == bits_of_double(std::floor(d)) &&
                           model_ceill(x) == bits_of_double(std::ceil(d)) &&
                           model_roundl(x) == bits_of_double(std::round(d));
        if (!right && ++failures <= 10) ADD_FAILURE() << hex64(x);
    }
    EXPECT_EQ(failures, 0);
}

TEST(Double_rounding_routines, cases_that_show_the_rules) {
    struct Row {
        const char* label;
        std::uint64_t x;
        std::uint64_t expected;
    };
    // __nearestl works on the last bit of the significand, not on the fraction: 0x3FF0000000000001
    // is odd and goes up to ...02. For the largest finite double the same step carries through all
    // the fraction bits into the exponent and gives infinity.
    const Row rows[] = {
        {"_double__rounding_", bits_of_double(2.5), bits_of_double(3.0)},
        {"_double__rounding_", bits_of_double(-2.5), bits_of_double(-3.0)},
        {"_double__rounding_", bits_of_double(0.5), bits_of_double(1.0)},
        // Adding 0.5 would round these up: the part cut off decides instead.
        {"_double__rounding_", bits_of_double(0.49999999999999994), 0},
        {"_double__rounding_", bits_of_double(4503599627370497.0),
         bits_of_double(4503599627370497.0)},
        {"_double__rounding_", bits_of_double(-0.4), 0x8000000000000000u},
        {"_double__rounding_", 0x7FF0000000000001u, 0x7FF0000000000001u},
        {"__floorl", bits_of_double(-0.5), bits_of_double(-1.0)},
        {"__floorl", bits_of_double(-2.0), bits_of_double(-2.0)},
        {"__floorl", 0x8000000000000001u, bits_of_double(-1.0)},
        {"__ceill", bits_of_double(-0.5), 0x8000000000000000u},
        {"__ceill", 0x0000000000000001u, bits_of_double(1.0)},
        {"__ceill", 0xFFF0000000000000u, 0xFFF0000000000000u},
        // An odd significand goes up one unit, with the sign kept; an even one stays.
        {"__nearestl", 0x3FF0000000000001u, 0x3FF0000000000002u},
        {"__nearestl", 0xBFF0000000000001u, 0xBFF0000000000002u},
        {"__nearestl", 0x3FF0000000000000u, 0x3FF0000000000000u},
        {"__nearestl", 0x8000000000000000u, 0x8000000000000000u},
        {"__nearestl", 0xFFF0000000000000u, 0xFFF0000000000000u},
        {"__nearestl", 0x7FF4000000000000u, 0x7FF4000000000000u},
        {"__nearestl", 0x7FEFFFFFFFFFFFFFu, 0x7FF0000000000000u},
    };
    for (const Row& row : rows) {
        const Fp_call_result r = roundings().call(row.label, double_args(row.x));
        EXPECT_EQ(hex64(r.result64()), hex64(row.expected)) << row.label << "(" << hex64(row.x) << ")";
        expect_contract_held(r, row.label);
    }
}

// The truncating remainder through its own entry: fmod, and the domain errors flagged.
TEST(Double_rounding_routines, the_truncating_remainder_entry_is_fmod) {
    // The remainder takes the sign of x, so 5.5 and -5.5 by 2 give 1.5 and -1.5, and 1.6 by 3
    // stays 1.6 because x is already the smaller. A zero divisor and an infinite x are the domain
    // errors, and the last pair passes a NaN in y.
    std::vector<Fp_double_pair> pairs = {
        {bits_of_double(5.5), bits_of_double(2.0)},  {bits_of_double(-5.5), bits_of_double(2.0)},
        {bits_of_double(1.6), bits_of_double(3.0)},  {bits_of_double(7.0), 0},
        {0x7FF0000000000000u, bits_of_double(1.0)}, {bits_of_double(1.0), 0x7FF8000000000001u}};
    const std::vector<Fp_double_pair> seeded = seeded_double_pairs(0xD80D4, 150, Fp_shape::close_exponents);
    pairs.insert(pairs.end(), seeded.begin(), seeded.end());
    check_double_maths_grid(roundings(), "__fmodl", pairs,
                            [](std::uint64_t x, std::uint64_t y, std::uint16_t& flags) {
                                // The code is set only for a domain error. In all other cases the
                                // flags stay as they were handed in, which is how a model says
                                // that the routine reports nothing.
                                if (dmodrem_domain_error(x, y)) flags = 33;
                                return reference_dfmod(x, y);
                            });
}

class Double_rounding_blocks : public Library_fixture {};

// DROUND decides by the part it cuts off, so it needs neither DFLOOR nor DCEIL.
TEST_F(Double_rounding_blocks, rounding_half_away_brings_the_chop_and_the_additions_only) {
    const Lines lines = blocks_for({"_double__rounding_"});
    for (const char* label : {"__dchop:", "___adddf3:", "___subdf3:"})
        EXPECT_TRUE(holds(lines, label)) << label;
    // Checks the absence as well, because a dependency on either routine would add its code to
    // each program that only rounds.
    EXPECT_FALSE(holds(lines, "__floorl:"));
    EXPECT_FALSE(holds(lines, "__ceill:"));
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

TEST_F(Double_rounding_blocks, floor_ceil_and_fmodl_keep_their_lines) {
    const Lines lines = blocks_for({"__floorl", "__ceill", "__fmodl"});
    // The floor starts from x chopped toward zero and is done if nothing was cut off. Otherwise W4
    // to W7 are loaded with 1.0, and btsc skips the subtraction when the sign bit is clear, so
    // only a negative x goes down: -0.5 chops to -0.0 and ends at -1.0.
    EXPECT_EQ(from(lines, "__floorl:", 11),
              (Lines{"__floorl:", "    clr.w w4", "    rcall __dchop", "    bra z,__floorl_exit",
                     "    mov.w #0x3ff0,w7", "    mov.w #0x0000,w6", "    mul.uu w4,#0,w4",
                     "    btsc.w w3,#15", "    rcall ___subdf3", "__floorl_exit:", "    return"}));
    // The mirror image: btss skips the addition when the sign bit is set, so only a positive x
    // with a fraction goes up by one.
    EXPECT_EQ(from(lines, "__ceill:", 11),
              (Lines{"__ceill:", "    clr.w w4", "    rcall __dchop", "    bra z,__ceill_exit",
                     "    mov.w #0x3ff0,w7", "    mov.w #0x0000,w6", "    mul.uu w4,#0,w4",
                     "    btss.w w3,#15", "    rcall ___adddf3", "__ceill_exit:", "    return"}));
    // The zero word pushed before the call is an argument on the stack. dec2 takes it off again,
    // and without it the return would fetch that word as part of its address.
    EXPECT_EQ(from(lines, "__fmodl:", 5),
              (Lines{"__fmodl:", "    clr.w [w15++]", "    rcall __dmodrem", "    dec2.w w15,w15",
                     "    return"}));
    for (const char* label : {"___moddf3:", "__dmodrem:"}) EXPECT_TRUE(holds(lines, label)) << label;
}

// Suppressed, the entries still request what they call: a replacement calls them too.
TEST_F(Double_rounding_blocks, suppressed_entries_still_request_their_callees) {
    // The suppression has to be in place before blocks_for runs, since it is consulted while the
    // blocks are written.
    for (const char* label : {"__floorl", "__fmodl", "__nearestl"}) suppress(label);
    const Lines lines = blocks_for({"__floorl", "__fmodl", "__nearestl"});
    for (const char* label : {"__floorl:", "__fmodl:", "__nearestl:"})
        EXPECT_FALSE(holds(lines, label)) << label;
    for (const char* label : {"__dchop:", "___subdf3:", "___moddf3:", "__dmodrem:", "__dunpack:",
                              "__dpack:"})
        EXPECT_TRUE(holds(lines, label)) << label;
}

// The whole double maths group: every block has its text.
TEST_F(Double_rounding_blocks, every_block_of_the_double_maths_group_is_built) {
    const Lines lines =
        blocks_for({"__sinl", "__cosl", "__sincosfl", "__acosl", "__asinl", "__asinacosfl",
                    "__tanl", "__atan2l", "__atanl", "__powl", "__expl", "__log10l", "__logl",
                    "__sqrtl", "_double__rounding_", "__nearestl", "__ceill", "__floorl",
                    "__fmodl", "__moddf"});
    // A block that was requested but could not be written is expected to leave a message, so an
    // empty list covers the helpers that are not named below.
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    // __ldexpl and __frexpl are not in the request above. They have to arrive through the routines
    // that call them, so their presence shows that requests are followed further down.
    for (const char* label : {"__sinl:", "__cosl:", "__sincosfl:", "__acosl:", "__asinl:",
                              "__asinacosfl:", "__tanl:", "__atan2l:", "__atanl:", "__powl:",
                              "__expl:", "__log10l:", "__logl:", "__sqrtl:",
                              "_double__rounding_:", "__nearestl:", "__ceill:", "__floorl:",
                              "__fmodl:", "__moddf:", "__ldexpl:", "__frexpl:"})
        EXPECT_TRUE(holds(lines, label)) << label;
}

} // namespace
