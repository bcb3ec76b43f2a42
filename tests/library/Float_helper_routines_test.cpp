// The single-precision helpers run on the simulator against their C++ models.

#include "support/Fp_grid.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Runs the assembly helpers on the simulator with chosen bit patterns and compares the registers
// they leave with fixed rows or with the C++ models. Argument builders put operands into the
// registers a helper reads; the call returns one Fp_call_result, whose result() and single W
// registers are then checked. Outside funpack_edge_rows, expect_contract_held is applied to that
// same result as a separate check. Random inputs come from fixed seeds, so a failing input comes
// back on the next run.
Fp_routine_runner& helpers() {
    return Fp_routine_runner::for_labels({"__fchop", "__funpack2", "__funpack", "__fpack"});
}

// The generator is seeded anew on each call, so the unpack and chop tests get the same list. A
// lone fraction bit b must move 23 - b places to reach bit 23: 1u << 22 moves one place, 1u << 0
// moves 23.
std::vector<std::uint32_t> unpack_inputs() {
    std::vector<std::uint32_t> inputs = float_edge_values();
    std::mt19937 random(66);
    for (int i = 0; i < 1500; ++i) inputs.push_back(static_cast<std::uint32_t>(random()));
    for (std::uint32_t bit = 0; bit < 23; ++bit) inputs.push_back(1u << bit); // every subnormal shift
    return inputs;
}

TEST(Float_helper_routines, funpack_matches_its_model) {
    Fp_routine_runner& runner = helpers();
    for (std::uint32_t x : unpack_inputs()) {
        const Fp_call_result r = runner.call("__funpack", float_args(x));
        const Unpacked_model expected = model_funpack(x);
        SCOPED_TRACE(hex32(x));
        expect_contract_held(r, "__funpack");
        EXPECT_EQ(r.result(), expected.significand);
        // W5 holds the exponent in two's complement: 0xFFEA has to read as -22, not 65514.
        EXPECT_EQ(static_cast<std::int16_t>(r.w[5]), expected.exponent);
        EXPECT_EQ(r.w[4], expected.class_code);
        // EXPECT failures do not leave the test, so this stops after the first bad input instead
        // of reporting the same fault for hundreds more.
        if (testing::Test::HasFailure()) return;
    }
}

TEST(Float_helper_routines, funpack_edge_rows) {
    struct Row {
        std::uint32_t x, significand;
        std::int16_t exponent;
        std::uint16_t class_code;
    };
    // A subnormal is shifted up until bit 23 is set, and its exponent drops from 1 by the shift:
    // 0x00000001 moves 23 places and gives -22, 0x007FFFFF moves one and gives 0. A NaN keeps its
    // fraction without bit 23 being added.
    const Row rows[] = {{0x00000001, 0x00800000, -22, 2}, {0x007FFFFF, 0x00FFFFFE, 0, 2},
                        {0x80000000, 0, 0, 1},            {0xFF800000, 0, 255, 4},
                        {0x7FC00000, 0x00400000, 255, 0x80}};
    for (const Row& row : rows) {
        const Fp_call_result r = helpers().call("__funpack", float_args(row.x));
        EXPECT_EQ(r.result(), row.significand) << hex32(row.x);
        EXPECT_EQ(static_cast<std::int16_t>(r.w[5]), row.exponent) << hex32(row.x);
        EXPECT_EQ(r.w[4], row.class_code) << hex32(row.x);
    }
}

// The contract checks N against the operands on every call.
TEST(Float_helper_routines, funpack2_unpacks_both_and_tells_a_nan) {
    Fp_routine_runner& runner = helpers();
    for (const auto& [a, b] : float_edge_pairs()) {
        const Fp_call_result r = runner.call("__funpack2", float_args(a, b));
        const Unpacked_model ua = model_funpack(a);
        const Unpacked_model ub = model_funpack(b);
        SCOPED_TRACE(hex32(a) + " " + hex32(b));
        expect_contract_held(r, "__funpack2");
        // The first operand must still be there as raw bits in W8 and W9, beside its unpacked
        // fields in W6, W7, W10 and W11. The second is read from the same places as a __funpack
        // result.
        EXPECT_EQ(r.w[8] | r.w[9] << 16, a);
        EXPECT_EQ(r.w[6] | static_cast<std::uint32_t>(r.w[7]) << 16, ua.significand);
        EXPECT_EQ(static_cast<std::int16_t>(r.w[11]), ua.exponent);
        EXPECT_EQ(r.w[10], ua.class_code);
        EXPECT_EQ(r.result(), ub.significand);
        EXPECT_EQ(static_cast<std::int16_t>(r.w[5]), ub.exponent);
        EXPECT_EQ(r.w[4], ub.class_code);
        if (testing::Test::HasFailure()) return;
    }
}

Fp_registers pack_args(std::uint32_t significand, std::int16_t exponent, std::uint16_t guard,
                       std::uint16_t sticky) {
    return {{8, static_cast<std::uint16_t>(significand)},
            {9, static_cast<std::uint16_t>(significand >> 16)},
            {11, static_cast<std::uint16_t>(exponent)},
            {2, guard},
            {3, sticky}};
}

TEST(Float_helper_routines, fpack_edge_rows) {
    struct Row {
        std::uint32_t significand;
        std::int16_t exponent;
        std::uint16_t guard, sticky;
        std::uint32_t packed;
    };
    // Rounding is to nearest, ties to even: with guard 1 and sticky 0, 0x00800000 stays and
    // 0x00800001 goes up. At exponent 254 the carry out of 0x00FFFFFF reaches infinity. Exponents
    // below 1 shift right by 1 - exponent first: at -23 that is 24 places, which leaves exactly
    // half a unit, so sticky alone decides between 0 and 1. At -25 less than half is left, giving
    // 0.
    const Row rows[] = {
        {0x00FFFFFF, 254, 1, 0, 0x7F800000}, {0x00FFFFFF, 0, 1, 0, 0x00800000},
        {0x00800000, -23, 0, 0, 0x00000000}, {0x00800000, -23, 0, 1, 0x00000001},
        {0x00FFFFFF, -25, 1, 1, 0x00000000}, {0x00800000, 1, 1, 0, 0x00800000},
        {0x00800001, 1, 1, 0, 0x00800002},   {0x00800000, 300, 0, 0, 0x7F800000},
    };
    for (const Row& row : rows) {
        const Fp_call_result r =
            helpers().call("__fpack", pack_args(row.significand, row.exponent, row.guard, row.sticky));
        EXPECT_EQ(r.result(), row.packed) << hex32(row.significand) << " e" << row.exponent;
        expect_contract_held(r, "__fpack");
    }
}

// Normal results (bit 23 set) over exponents 1 to 260 and subnormal ones (below 2^24) over
// exponents -30 to 0, every guard and sticky.
TEST(Float_helper_routines, fpack_matches_its_model) {
    Fp_routine_runner& runner = helpers();
    std::mt19937 random(67);
    for (int i = 0; i < 3000; ++i) {
        const bool subnormal = (i & 1) != 0;
        std::uint32_t significand = static_cast<std::uint32_t>(random()) & 0x00FFFFFFu;
        if (!subnormal) significand |= 0x00800000u;
        if ((i & 6) == 6) significand |= 0x007FFFFFu; // carries all the way up
        // Exponents from 255 up must overflow to infinity, and the lowest ones shift the whole
        // significand out.
        const auto exponent = static_cast<std::int16_t>(
            subnormal ? -30 + static_cast<int>(random() % 31) : 1 + static_cast<int>(random() % 260));
        const auto guard = static_cast<std::uint16_t>(random() & 1);
        const auto sticky = static_cast<std::uint16_t>(random() & 1);
        const Fp_call_result r = runner.call("__fpack", pack_args(significand, exponent, guard, sticky));
        const std::uint32_t expected = model_fpack(significand, exponent, guard, sticky);
        ASSERT_EQ(r.result(), expected) << hex32(significand) << " e" << exponent << " g" << guard
                                        << " s" << sticky;
        expect_contract_held(r, "__fpack");
    }
}

Fp_registers chop_args(std::uint32_t x, std::int16_t n) {
    return {{0, static_cast<std::uint16_t>(x)},
            {1, static_cast<std::uint16_t>(x >> 16)},
            {2, static_cast<std::uint16_t>(n)}};
}

TEST(Float_helper_routines, fchop_edge_rows) {
    struct Row {
        std::uint32_t x;
        std::int16_t n;
        std::uint32_t result;
        bool changed;
    };
    // The chop cuts toward zero to a multiple of 2^n. With n = -1, 1.75 becomes 1.5 while 1.5
    // stays; with n = 0, -0.75 becomes -0, keeping its sign. The smallest subnormal step is
    // 2^-149, so 0x00000003 survives n = -149 and loses its low bit at -148. Infinities and NaNs
    // pass through unchanged.
    const Row rows[] = {
        {0x40300000, 0, 0x40000000, true},  {0x40400000, 0, 0x40400000, false},
        {0xBF400000, 0, 0x80000000, true},  {0x7F800000, 0, 0x7F800000, false},
        {0x7FC00001, 0, 0x7FC00001, false}, {0x3FC00000, -1, 0x3FC00000, false},
        {0x3FE00000, -1, 0x3FC00000, true}, {0x3FE00000, 32767, 0x00000000, true},
        {0xBFE00000, -32768, 0xBFE00000, false}, {0x00000003, -149, 0x00000003, false},
        {0x00000003, -148, 0x00000002, true},
    };
    for (const Row& row : rows) {
        const Fp_call_result r = helpers().call("__fchop", chop_args(row.x, row.n));
        EXPECT_EQ(r.result(), row.result) << hex32(row.x) << " n " << row.n;
        EXPECT_EQ(r.w[2], row.changed ? 0xFFFF : 0) << hex32(row.x) << " n " << row.n;
        // W4 describes the input, not the result: -0.75 chops to a zero but keeps the class code
        // of -0.75.
        EXPECT_EQ(r.w[4], model_funpack(row.x).class_code);
        expect_contract_held(r, "__fchop");
    }
}

TEST(Float_helper_routines, fchop_matches_its_model) {
    Fp_routine_runner& runner = helpers();
    std::mt19937 random(68);
    std::vector<std::uint32_t> inputs = unpack_inputs();
    for (std::uint32_t x : inputs) {
        // n runs from -160 to 159, past both ends of the format: below -149 nothing can be cut,
        // and from 128 up a finite value chops to zero.
        const auto n = static_cast<std::int16_t>(static_cast<int>(random() % 320) - 160);
        for (std::int16_t shift : {std::int16_t{0}, n}) {
            const Fp_call_result r = runner.call("__fchop", chop_args(x, shift));
            const Chop_model expected = model_fchop(x, shift);
            ASSERT_EQ(r.result(), expected.result) << hex32(x) << " n " << shift;
            ASSERT_EQ(r.w[2], expected.changed ? 0xFFFF : 0) << hex32(x) << " n " << shift;
            expect_contract_held(r, "__fchop");
        }
    }
}

} // namespace
