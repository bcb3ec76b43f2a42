// The double-precision helpers run on the simulator against their C++ models: the unpacked
// record, the rounding pack, the NaN choice, the two-operand unpack with its exits (through
// callers that build the operation frame) and the chop.

#include "Library_fixture.h"

#include "support/Fp_grid.h"
#include "support/Soft_double_helpers_model.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Several routines cannot be called on their own because they expect an operation frame, so
// double_frame_callers adds small callers that build one. __dPropagateNaN is not listed but comes
// with __dunpack2. The tests also call this function again to look at memory after a run, so it
// has to hand back the same runner for the same arguments.
Fp_routine_runner& helpers() {
    return Fp_routine_runner::for_labels({"__dchop", "__dunpack2", "__dunpack", "__dpack"},
                                         "24FJ64GA002", double_frame_callers);
}

// A record outside the stack for the helpers that take its address.
constexpr std::uint16_t record_a = 0x0D00;
// A record takes 20 bytes: the class at offset 0, the exponent at 2, the double at 4 and the
// significand at 12. Starting 32 bytes after record_a, this one cannot overlap it.
constexpr std::uint16_t record_b = 0x0D20;
// Filler planted in the significand field before a call. If it is still there afterwards, the
// helper did not write the field.
constexpr std::uint64_t untouched = 0x5A5AA5A55A5AA5A5u;

// The lowest word goes to the lowest address. Writing 0x3FF0000000000000 at 0x0D04 puts 0x3FF0 at
// 0x0D0A and zeros in the three words before it.
void poke64(sim::Machine& m, std::uint16_t address, std::uint64_t value) {
    for (int n = 0; n < 4; ++n)
        m.poke_word(static_cast<std::uint16_t>(address + 2 * n),
                    static_cast<std::uint16_t>(value >> (16 * n)));
}

// The inverse of poke64. Each word is widened to 64 bits before the shift, because shifting a
// plain int by 48 would be undefined.
std::uint64_t peek64(const sim::Machine& m, std::uint16_t address) {
    std::uint64_t value = 0;
    for (int n = 0; n < 4; ++n)
        value |=
            static_cast<std::uint64_t>(m.peek_word(static_cast<std::uint16_t>(address + 2 * n)))
            << (16 * n);
    return value;
}

// __dunpack returns the significand here, with the lowest word in W4. The usual result registers
// W0 to W3 hold the class, the record's address and the exponent.
std::uint64_t w4_to_w7(const Fp_call_result& r) {
    return r.w[4] | static_cast<std::uint64_t>(r.w[5]) << 16 |
           static_cast<std::uint64_t>(r.w[6]) << 32 | static_cast<std::uint64_t>(r.w[7]) << 48;
}

// The record a helper filled: class and exponent, the double as stored, the significand for a
// zero or finite value and the untouched pattern otherwise.
void expect_record(const sim::Machine& m, std::uint16_t address, std::uint64_t x) {
    // The stored double has to come back unchanged as well, since the NaN choice reads it from the
    // record later.
    const Unpacked_double_model expected = model_dunpack(x);
    EXPECT_EQ(m.peek_word(address), expected.class_code);
    // Memory gives an unsigned word, and the exponent of a subnormal can be negative. Without the
    // cast, -51 would read as 65485.
    EXPECT_EQ(static_cast<std::int16_t>(m.peek_word(static_cast<std::uint16_t>(address + 2))),
              expected.exponent);
    EXPECT_EQ(hex64(peek64(m, static_cast<std::uint16_t>(address + 4))), hex64(x));
    // Classes 1 and 2 are zero and finite. For an infinity (4) or a NaN (0x80) the helper leaves
    // the field in memory alone, although W4 to W7 still return the fraction bits.
    const bool written = expected.class_code <= 2;
    EXPECT_EQ(hex64(peek64(m, static_cast<std::uint16_t>(address + 12))),
              hex64(written ? expected.significand : untouched));
}

// The helper takes its argument from the record and not from registers: the double must already be
// at offset 4, and W0 passes only the address. The filler is planted again each time, because an
// earlier finite input will have overwritten it.
Fp_call_result unpack(std::uint64_t x) {
    Fp_routine_runner& runner = helpers();
    poke64(runner.machine(), record_a + 4, x);
    poke64(runner.machine(), record_a + 12, untouched);
    return runner.call("__dunpack", {{0, record_a}});
}

std::vector<std::uint64_t> unpack_inputs() {
    std::vector<std::uint64_t> inputs = double_edge_values();
    std::mt19937_64 random(69);
    for (int i = 0; i < 1000; ++i) inputs.push_back(random());
    // Shifting by 12 to 63 clears the sign and the exponent field and leaves at most 52 down to 1
    // random bits.
    for (int i = 0; i < 200; ++i) inputs.push_back(random() >> (12 + i % 52)); // subnormals
    // Each position of the leading one needs its own shift to reach bit 52: 52 places for bit 0
    // and one place for bit 51. The second value fills the bits below with ones and sets the sign,
    // so bits lost or brought in by the shift would show.
    for (int bit = 0; bit < 52; ++bit) {                                       // every shift count
        inputs.push_back(1ull << bit);
        inputs.push_back(((2ull << bit) - 1) | 0x8000000000000000u);
    }
    return inputs;
}

// Checks the registers and the record in memory separately, because callers can use either. W1
// must still hold the record's address on return. The loop ends at the first input that fails,
// which keeps one fault from filling the log.
TEST(Double_helper_routines, dunpack_fills_the_record_as_its_model) {
    for (std::uint64_t x : unpack_inputs()) {
        const Fp_call_result r = unpack(x);
        const Unpacked_double_model expected = model_dunpack(x);
        SCOPED_TRACE(hex64(x));
        expect_contract_held(r, "__dunpack");
        EXPECT_EQ(r.w[0], expected.class_code);
        EXPECT_EQ(r.w[1], record_a);
        EXPECT_EQ(static_cast<std::int16_t>(r.w[2]), expected.exponent);
        EXPECT_EQ(hex64(w4_to_w7(r)), hex64(expected.significand));
        expect_record(helpers().machine(), record_a, x);
        if (testing::Test::HasFailure()) return;
    }
}

TEST(Double_helper_routines, dunpack_edge_rows) {
    struct Row {
        std::uint64_t x;
        std::uint16_t class_code;
        std::int16_t exponent;
        std::uint64_t significand; // W4 to W7
    };
    // A finite value equals significand * 2^(exponent - 1075), with the leading one always at bit
    // 52. The smallest subnormal moves up 52 places, so its exponent is 1 - 52 = -51. The largest
    // moves up one place and gets 0. A normal double keeps its exponent field and gains the hidden
    // bit.
    const Row rows[] = {
        {0x0000000000000001, 2, -51, 0x0010000000000000},
        {0x000FFFFFFFFFFFFF, 2, 0, 0x001FFFFFFFFFFFFE},
        {0x8000000000000000, 1, 0, 0},
        {0xFFF0000000000000, 4, 2047, 0},
        {0x7FF0000000000001, 0x80, 2047, 1},
        {0xFFF8000000000000, 0x80, 2047, 0x0008000000000000},
        {0x3FF0000000000000, 2, 1023, 0x0010000000000000},
        {0x0010000000000000, 2, 1, 0x0010000000000000},
    };
    for (const Row& row : rows) {
        const Fp_call_result r = unpack(row.x);
        SCOPED_TRACE(hex64(row.x));
        EXPECT_EQ(r.w[0], row.class_code);
        EXPECT_EQ(static_cast<std::int16_t>(r.w[2]), row.exponent);
        EXPECT_EQ(hex64(w4_to_w7(r)), hex64(row.significand));
        expect_contract_held(r, "__dunpack");
    }
}

// The register order differs from the parameter order: W0 to W3 take the significand, W4 the
// guard, W5 the sticky bit and W6 the exponent as a 16-bit two's complement word.
Fp_registers pack_args(std::uint64_t significand, std::int16_t exponent, std::uint16_t guard,
                       std::uint16_t sticky) {
    Fp_registers registers;
    for (int n = 0; n < 4; ++n)
        registers.push_back({n, static_cast<std::uint16_t>(significand >> (16 * n))});
    registers.push_back({4, guard});
    registers.push_back({5, sticky});
    registers.push_back({6, static_cast<std::uint16_t>(exponent)});
    return registers;
}

TEST(Double_helper_routines, dpack_edge_rows) {
    struct Row {
        std::uint64_t significand;
        std::int16_t exponent;
        std::uint16_t guard, sticky;
        std::uint64_t packed;
    };
    constexpr std::uint64_t all_ones = 0x001FFFFFFFFFFFFF;
    constexpr std::uint64_t hidden = 0x0010000000000000;
    // An exponent of 0 or less shifts the significand right by 1 - exponent places before
    // rounding. At -52 that is 53 places, so the hidden bit alone becomes exactly one half and
    // rounds to the even 0, and a sticky bit tips it to 1. At -53 it is only a quarter. With
    // exponent 1023, all ones and a guard bit form a tie on an odd significand; rounding up
    // carries out of the top and gives 2.0.
    const Row rows[] = {
        {all_ones, 2046, 1, 0, 0x7FF0000000000000}, // rounds up to infinity
        {hidden, 0, 0, 0, 0x0008000000000000},      // one place: a subnormal
        {hidden, -52, 0, 0, 0},                     // half the smallest subnormal: even
        {hidden, -52, 0, 1, 1},                     // a bit more: the smallest subnormal
        {hidden | 1, -52, 0, 0, 1},
        {hidden, -53, 1, 1, 0},   // a quarter
        {all_ones, -54, 1, 1, 0}, // no shifting at all
        {all_ones, -32768, 1, 1, 0},
        {all_ones, 0, 1, 0, 0x0010000000000000}, // a subnormal rounds up to the smallest normal
        {all_ones, 0, 0, 0, 0x0010000000000000},
        {all_ones - 1, 0, 0, 0, 0x000FFFFFFFFFFFFF},
        {hidden, 1023, 1, 0, 0x3FF0000000000000}, // a tie to the even significand
        {hidden | 1, 1023, 1, 0, 0x3FF0000000000002},
        {hidden | 1, 1023, 0, 1, 0x3FF0000000000001},
        {hidden, 1023, 1, 1, 0x3FF0000000000001},
        {all_ones, 1023, 1, 0, 0x4000000000000000}, // the carry shifts back
        {hidden, 2047, 0, 0, 0x7FF0000000000000},
        {hidden, 32767, 0, 0, 0x7FF0000000000000},
        {0, -10, 1, 1, 0},
    };
    for (const Row& row : rows) {
        const Fp_call_result r = helpers().call(
            "__dpack", pack_args(row.significand, row.exponent, row.guard, row.sticky));
        SCOPED_TRACE(hex64(row.significand) + " e" + std::to_string(row.exponent) + " g" +
                     std::to_string(row.guard) + " s" + std::to_string(row.sticky));
        EXPECT_EQ(hex64(r.result64()), hex64(row.packed));
        // The model must agree with the handwritten pattern too, so the random test that follows
        // compares the routine with a model these rows have checked.
        EXPECT_EQ(hex64(row.packed),
                  hex64(model_dpack(row.significand, row.exponent, row.guard, row.sticky)));
        expect_contract_held(r, "__dpack");
    }
}

// Normal results (leading one at bit 52) over exponents 1 to 2100, subnormal and zero ones
// over exponents -60 to 0, every guard and sticky; some significands all ones for the carry.
TEST(Double_helper_routines, dpack_matches_its_model) {
    Fp_routine_runner& runner = helpers();
    std::mt19937_64 random(70);
    for (int i = 0; i < 3000; ++i) {
        const bool subnormal = (i & 1) != 0;
        std::uint64_t significand = (random() & 0x000FFFFFFFFFFFFFu) | 0x0010000000000000u;
        // Two of every eight cases, one normal and one subnormal, get ones in bits 4 to 51. If the
        // last four bits are also ones, rounding up carries through the whole significand and
        // raises the exponent.
        if ((i & 6) == 6) significand |= 0x000FFFFFFFFFFFF0u | (random() & 0xF);
        // Normal exponents run to 2100, past the highest finite one of 2046, so overflow to
        // infinity is met. Subnormal ones go down to -60, where the value is too small to round to
        // anything but zero.
        const auto exponent =
            static_cast<std::int16_t>(subnormal ? -60 + static_cast<int>(random() % 61)
                                                : 1 + static_cast<int>(random() % 2100));
        const auto guard = static_cast<std::uint16_t>(random() & 1);
        const auto sticky = static_cast<std::uint16_t>(random() & 1);
        const Fp_call_result r =
            runner.call("__dpack", pack_args(significand, exponent, guard, sticky));
        ASSERT_EQ(hex64(r.result64()), hex64(model_dpack(significand, exponent, guard, sticky)))
            << hex64(significand) << " e" << exponent << " g" << guard << " s" << sticky;
        expect_contract_held(r, "__dpack");
        // Only the subnormal path may change the rounding inputs.
        if (exponent > 0) {
            // With a positive exponent, W4 and W5 must come back exactly as they were passed. A
            // routine that began to use them as scratch registers would fail here even with a
            // correct result.
            ASSERT_TRUE(r.w[4] == guard && r.w[5] == sticky);
        }
    }
}

std::vector<Fp_double_pair> unpack2_pairs() {
    std::vector<Fp_double_pair> pairs = double_edge_pairs();
    for (Fp_shape shape : {Fp_shape::uniform, Fp_shape::near_underflow}) {
        const std::vector<Fp_double_pair> seeded = seeded_double_pairs(71, 500, shape);
        pairs.insert(pairs.end(), seeded.begin(), seeded.end());
    }
    return pairs;
}

// Both records filled; a NaN operand comes back from the caller as the double rule chooses,
// with W8 to W15 restored (the caller's contract) on both paths.
TEST(Double_helper_routines, dunpack2_fills_both_records_or_leaves_with_the_nan) {
    // The caller reports what it saw after __dunpack2 returned: W2 is the address of the frame, W3
    // the distance between the two records, W4 and W5 the classes, and W6 the exponent of A. With
    // a NaN operand __dunpack2 does not return to it; the exit restores the frame and leaves with
    // the chosen NaN, so only the result can be checked.
    Fp_routine_runner& runner = helpers();
    for (const auto& [a, b] : unpack2_pairs()) {
        const Fp_call_result r = runner.call("__dunpack2_caller", double_args(a, b));
        SCOPED_TRACE(hex64(a) + " " + hex64(b));
        expect_contract_held(r, "__dunpack2_caller");
        if (is_double_nan(a) || is_double_nan(b)) {
            EXPECT_EQ(hex64(r.result64()), hex64(model_dnan_of_pair(a, b)));
        } else {
            EXPECT_EQ(r.w[0], 0) << "W10 to W13 changed";
            EXPECT_EQ(r.w[4], model_dunpack(a).class_code);
            EXPECT_EQ(r.w[5], model_dunpack(b).class_code);
            EXPECT_EQ(static_cast<std::int16_t>(r.w[6]), model_dunpack(a).exponent);
            EXPECT_EQ(r.w[7], 0);
            EXPECT_EQ(r.w[3], 20);
            const sim::Machine& m = runner.machine();
            const auto frame = r.w[2];
            // The record of A stands at the start of the frame and that of B 20 bytes further on,
            // directly after it.
            for (const auto& [offset, x] : {std::pair{0, a}, std::pair{20, b}}) {
                const auto record = static_cast<std::uint16_t>(frame + offset);
                const Unpacked_double_model expected = model_dunpack(x);
                EXPECT_EQ(m.peek_word(record), expected.class_code);
                EXPECT_EQ(
                    static_cast<std::int16_t>(m.peek_word(static_cast<std::uint16_t>(record + 2))),
                    expected.exponent);
                EXPECT_EQ(hex64(peek64(m, static_cast<std::uint16_t>(record + 4))), hex64(x));
                // No filler was planted in this frame, so for an infinity the significand field
                // holds nothing that could be checked.
                if (expected.class_code <= 2) {
                    EXPECT_EQ(hex64(peek64(m, static_cast<std::uint16_t>(record + 12))),
                              hex64(expected.significand));
                }
            }
        }
        if (testing::Test::HasFailure()) return;
    }
}

TEST(Double_helper_routines, the_default_nan_exit_restores_the_frame) {
    // The arguments are two subnormals, neither of them a NaN, so the NaN in the result can come
    // only from the exit itself.
    const Fp_call_result r = helpers().call("__dreturnNaN_caller", double_args(1, 2));
    EXPECT_EQ(hex64(r.result64()), hex64(default_double_nan));
    expect_contract_held(r, "__dreturnNaN_caller");
}

// The records as __dunpack2 leaves them; the choice over every pair with a NaN in it.
TEST(Double_helper_routines, dpropagate_nan_chooses_by_the_double_rule) {
    Fp_routine_runner& runner = helpers();
    sim::Machine& m = runner.machine();
    for (const auto& [a, b] : double_edge_pairs()) {
        // The routine expects at least one NaN among its operands, because __dunpack2 goes to the
        // NaN exit only then.
        if (!is_double_nan(a) && !is_double_nan(b)) continue;
        // Only the class and the double are filled in. The exponent and significand fields keep
        // whatever earlier calls left there, so the choice must not depend on them.
        m.poke_word(record_a, model_dunpack(a).class_code);
        poke64(m, record_a + 4, a);
        m.poke_word(record_b, model_dunpack(b).class_code);
        poke64(m, record_b + 4, b);
        const Fp_call_result r = runner.call("__dPropagateNaN", {{0, record_a}, {1, record_b}});
        ASSERT_EQ(hex64(r.result64()), hex64(model_dnan_of_pair(a, b)))
            << hex64(a) << " " << hex64(b);
        expect_contract_held(r, "__dPropagateNaN");
    }
    struct Row {
        std::uint64_t a, b, chosen;
    };
    // A is taken when it is a quiet NaN or the only NaN; otherwise B is. The chosen one is then
    // made quiet by setting bit 51, with the sign and the other bits kept, so 0xFFF0000000000005
    // becomes 0xFFF8000000000005. These rows check the model, and the loop above ties the routine
    // to it.
    const Row rows[] = {
        {0x7FF8000000000001, 0xFFF0000000000002, 0x7FF8000000000001}, // quiet A as it is
        {0xFFF0000000000001, 0x7FF8000000000002, 0x7FF8000000000002}, // signalling A: B
        {0xFFF0000000000001, 0x7FF0000000000002, 0x7FF8000000000002}, // quieted
        {0x3FF0000000000000, 0xFFF0000000000005, 0xFFF8000000000005}, // the one NaN quieted
        {0x7FF0000000000005, 0x7FF0000000000000, 0x7FF8000000000005},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hex64(model_dnan_of_pair(row.a, row.b)), hex64(row.chosen));
}

Fp_registers chop_args(std::uint64_t x, std::int16_t m) {
    Fp_registers registers;
    for (int n = 0; n < 4; ++n) registers.push_back({n, static_cast<std::uint16_t>(x >> (16 * n))});
    registers.push_back({4, static_cast<std::uint16_t>(m)});
    return registers;
}

// Besides the result, __dchop reports in W4 whether any bits were removed, as 0xFFFF or 0, and in
// W5 the class of its argument. Both are checked on every call, since a caller can branch on them
// without looking at the double again.
void expect_chop(const Fp_call_result& r, std::uint64_t x, std::int16_t m, std::uint64_t result,
                 bool changed) {
    SCOPED_TRACE(hex64(x) + " m " + std::to_string(m));
    EXPECT_EQ(hex64(r.result64()), hex64(result));
    EXPECT_EQ(r.w[4], changed ? 0xFFFF : 0);
    EXPECT_EQ(r.w[5], model_dunpack(x).class_code);
    expect_contract_held(r, "__dchop");
}

TEST(Double_helper_routines, dchop_edge_rows) {
    struct Row {
        std::uint64_t x;
        std::int16_t m;
        std::uint64_t result;
        bool changed;
    };
    // Bits that weigh less than 2^m are cleared, which moves the value toward zero and keeps its
    // sign, so -0.5 becomes -0. For 2^52 - 0.5 the last bit weighs 0.5, and with m = 0 only that
    // bit goes. For 1.75 with m = -1 the quarter goes and 1.5 stays. A subnormal's last bit weighs
    // 2^-1074, so m = -1070 clears four bits. Infinities and NaNs pass unchanged, even a
    // signalling NaN.
    const Row rows[] = {
        {0x4004000000000000, 0, 0x4000000000000000, true},  // 2.5
        {0xBFE0000000000000, 0, 0x8000000000000000, true},  // -0.5
        {0x4008000000000000, 0, 0x4008000000000000, false}, // 3.0
        {0x4340000000000000, 0, 0x4340000000000000, false}, // 2^53
        {0x7FF0000000000000, 0, 0x7FF0000000000000, false},
        {0xFFF4000000000001, 0, 0xFFF4000000000001, false},
        {0x8000000000000000, 0, 0x8000000000000000, false},
        {0x4008000000000000, 1, 0x4000000000000000, true},   // 3.0 to an even integer
        {0x4010000000000000, 1, 0x4010000000000000, false},  // 4.0
        {0x3FF8000000000000, -1, 0x3FF8000000000000, false}, // 1.5 in halves
        {0x3FFC000000000000, -1, 0x3FF8000000000000, true},  // 1.75
        {0x433FFFFFFFFFFFFF, 0, 0x433FFFFFFFFFFFFF, false},  // 2^53 - 1
        {0x432FFFFFFFFFFFFF, 0, 0x432FFFFFFFFFFFFE, true},   // 2^52 - 0.5
        {0x7FEFFFFFFFFFFFFF, 1023, 0x7FE0000000000000, true},
        {0x7FEFFFFFFFFFFFFF, 1024, 0x0000000000000000, true},
        {0x3FF0000000000000, 32767, 0x0000000000000000, true},   // m far above
        {0xBFF4000000000000, -32768, 0xBFF4000000000000, false}, // far below
        {0x0000000000000003, -1074, 0x0000000000000003, false},  // subnormals
        {0x0000000000000003, -1073, 0x0000000000000002, true},
        {0x800FFFFFFFFFFFFF, -1070, 0x800FFFFFFFFFFFF0, true},
        {0x800FFFFFFFFFFFFF, -1030, 0x800FF00000000000, true},
    };
    for (const Row& row : rows) {
        const Fp_call_result r = helpers().call("__dchop", chop_args(row.x, row.m));
        expect_chop(r, row.x, row.m, row.result, row.changed);
        const Dchop_double_model model = model_dchop(row.x, row.m);
        EXPECT_EQ(hex64(model.result), hex64(row.result)) << hex64(row.x) << " m " << row.m;
    }
}

// m from -2 to 60 over the edge values and values around 2^m; random m over random values.
TEST(Double_helper_routines, dchop_matches_its_model) {
    Fp_routine_runner& runner = helpers();
    std::mt19937_64 random(72);
    std::vector<std::pair<std::uint64_t, std::int16_t>> cases;
    for (int m = -2; m <= 60; ++m) {
        for (std::uint64_t x : double_edge_values())
            cases.push_back({x, static_cast<std::int16_t>(m)});
        // A value whose leading bit is below 2^m is chopped to zero, and one at 2^(m + 52) or
        // above has no bit light enough to remove. The exponents run from m - 3 to m + 54 and so
        // cover both outcomes and each partial cut between them. The mask clears the old exponent
        // field before the new one is put in.
        for (int i = 0; i < 12; ++i) {
            // Exponents from 2^(m - 3) to 2^(m + 55), random fraction and sign.
            const std::uint64_t field =
                static_cast<std::uint64_t>(1023 + m - 3 + static_cast<int>(random() % 58));
            cases.push_back(
                {(random() & 0x800FFFFFFFFFFFFFu) | field << 52, static_cast<std::int16_t>(m)});
        }
    }
    // m runs from -1200 to 1199, beyond the exponents of finite doubles at both ends. Each m is
    // used twice, once with a random pattern and once with a subnormal.
    for (int i = 0; i < 600; ++i) {
        const auto m = static_cast<std::int16_t>(static_cast<int>(random() % 2400) - 1200);
        cases.push_back({random(), m});
        cases.push_back({random() >> (12 + i % 52), m});
    }
    for (const auto& [x, m] : cases) {
        const Fp_call_result r = runner.call("__dchop", chop_args(x, m));
        const Dchop_double_model expected = model_dchop(x, m);
        expect_chop(r, x, m, expected.result, expected.changed);
        if (testing::Test::HasFailure()) return;
    }
}

// The same texts on the other cores: the frame, the NaN exit, the pack's rounding and the chop.
TEST(Double_helper_routines, the_helpers_run_alike_on_the_other_cores) {
    const std::vector<Fp_double_pair> pairs = double_edge_pairs();
    // One generator serves both devices, so the second goes on where the first stopped and gets
    // other significands and exponents.
    std::mt19937_64 random(73);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        Fp_routine_runner& runner = Fp_routine_runner::for_labels(
            {"__dchop", "__dunpack2", "__dunpack", "__dpack"}, device, double_frame_callers);
        // Taking every 13th pair keeps the run short. The odd step also makes the index alternate
        // between even and odd, so the guard and sticky bits taken from its two lowest bits below
        // go through all four combinations.
        for (std::size_t i = 0; i < pairs.size(); i += 13) {
            const auto [a, b] = pairs[i];
            const Fp_call_result r = runner.call("__dunpack2_caller", double_args(a, b));
            expect_contract_held(r, "__dunpack2_caller");
            if (is_double_nan(a) || is_double_nan(b))
                ASSERT_EQ(hex64(r.result64()), hex64(model_dnan_of_pair(a, b)));
            else
                ASSERT_TRUE(r.w[0] == 0 && r.w[4] == model_dunpack(a).class_code &&
                            r.w[5] == model_dunpack(b).class_code)
                    << hex64(a) << " " << hex64(b);
            const std::uint64_t significand =
                (random() & 0x001FFFFFFFFFFFFFu) | 0x0010000000000000u;
            const auto exponent = static_cast<std::int16_t>(static_cast<int>(random() % 200) - 60);
            const Fp_call_result packed =
                runner.call("__dpack", pack_args(significand, exponent, i & 1, (i >> 1) & 1));
            ASSERT_EQ(hex64(packed.result64()),
                      hex64(model_dpack(significand, exponent, i & 1, (i >> 1) & 1)));
            const auto m = static_cast<std::int16_t>(static_cast<int>(random() % 64) - 2);
            const Dchop_double_model chopped = model_dchop(a, m);
            expect_chop(runner.call("__dchop", chop_args(a, m)), a, m, chopped.result,
                        chopped.changed);
        }
        const Fp_call_result r = runner.call("__dreturnNaN_caller", double_args(1, 2));
        EXPECT_EQ(hex64(r.result64()), hex64(default_double_nan));
        expect_contract_held(r, "__dreturnNaN_caller");
    }
}

// The helpers' blocks bring what their texts call, after them in the table's order; the
// exits carry no ".global" line.
class Double_helper_blocks : public Library_fixture {};

TEST_F(Double_helper_blocks, the_chop_brings_the_unpack_and_the_pack) {
    const Lines lines = blocks_for({"__dchop"});
    // The frame of 20 bytes is the size of one unpacked record.
    EXPECT_EQ(from(lines, ".global __dchop", 3),
              (Lines{".global __dchop", "__dchop:", "    lnk #20"}));
    EXPECT_LT(index_of(lines, "__dchop:"), index_of(lines, "__dunpack:"));
    EXPECT_LT(index_of(lines, "__dunpack:"), index_of(lines, "__dpack:"));
    EXPECT_EQ(index_of(lines, "__dunpack2:"), -1);
    // The blocks are written in lower case, so the label appears here as "__dpropagatenan:".
    // Looking for the mixed-case name would find nothing and this check would pass whatever was
    // written.
    EXPECT_EQ(index_of(lines, "__dpropagatenan:"), -1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Double_helper_blocks, the_two_operand_unpack_brings_the_unpack_and_the_nan_choice) {
    const Lines lines = blocks_for({"__dunpack2"});
    EXPECT_LT(index_of(lines, "__dunpack2:"), index_of(lines, "__dunpack2_restoreexit:"));
    EXPECT_LT(index_of(lines, "__dunpack2_restoreexit:"), index_of(lines, "__dunpack:"));
    EXPECT_LT(index_of(lines, "__dunpack:"), index_of(lines, "__dpropagatenan:"));
    EXPECT_EQ(index_of(lines, "__dpack:"), -1);
    // The prefix would also match a directive for "__dunpack2_restoreexit", so a count of one
    // shows that the entry has its directive and the exit has none.
    EXPECT_EQ(count_starting(lines, ".global __dunpack2"), 1);
    EXPECT_TRUE(holds(lines, "    mul.su w2,#1,w0"));
    EXPECT_TRUE(messages().empty());
}

} // namespace
