// ___addsf3, ___subsf3, ___mulsf3 and ___divsf3 on the simulator, bit for bit against the
// host's IEEE arithmetic, NaN operands by the NaN rule, over the edge classes crossed and
// seeded patterns of every shape.

#include "support/Fp_grid.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// Feeds pairs of raw 32-bit patterns to the simulated routines and compares the patterns that come
// back. The table all_operations ties each label to a reference function, and the grid tests loop
// over it through check_grid; the_parts_rows holds literal results instead, so it does not lean on
// the references. The runner here is built from three labels, yet the tests also call ___addsf3
// through it, so that routine has to come in with the listed ones.
Fp_routine_runner& operations(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"___subsf3", "___mulsf3", "___divsf3"}, device);
}

struct Operation {
    const char* label;
    // Takes and returns bit patterns, not float values, so the sign of a zero and the payload of a
    // NaN stay part of the comparison.
    std::uint32_t (*reference)(std::uint32_t, std::uint32_t);
};
// The order matters to seeded_shapes, which takes a new seed for each entry as it walks the table.
const Operation all_operations[] = {{"___addsf3", reference_add},
                                    {"___subsf3", reference_sub},
                                    {"___mulsf3", reference_mul},
                                    {"___divsf3", reference_div}};

// The grids trust the references for subnormal results, so a host that flushed these to zero would
// make the expected values wrong.
TEST(Float_arith_routines, host_keeps_subnormals) {
    EXPECT_EQ(reference_add(0x00000001, 0x00000001), 0x00000002u);
    // 1.5 times the smallest subnormal lies halfway between patterns 1 and 2, and the tie goes to
    // the even one, 2.
    EXPECT_EQ(reference_mul(0x00000001, 0x3FC00000), 0x00000002u);
}

TEST(Float_arith_routines, edge_pairs_crossed) {
    const std::vector<Fp_pair> pairs = float_edge_pairs();
    for (const Operation& op : all_operations) check_grid(operations(), op.label, pairs, op.reference);
}

TEST(Float_arith_routines, the_parts_rows) {
    struct Row {
        const char* label;
        std::uint32_t a, b, result;
    };
    // Adding 0x33800000 (2^-24) to 1 is an exact tie that rounds to even, back to 1. A NaN as
    // second operand of ___subsf3 comes back with its sign flipped: 0x7FC00000 gives 0xFFC00000.
    const Row rows[] = {
        {"___addsf3", 0x3F800000, 0xBF800000, 0x00000000},
        {"___addsf3", 0x80000000, 0x80000000, 0x80000000},
        {"___addsf3", 0x00000000, 0x80000000, 0x00000000},
        {"___addsf3", 0x80000000, 0x00000000, 0x00000000},
        {"___addsf3", 0x3F800000, 0x33800000, 0x3F800000},
        {"___addsf3", 0x3F800000, 0x32800000, 0x3F800000},
        {"___subsf3", 0x3F800000, 0x32800000, 0x3F800000},
        {"___addsf3", 0x7F7FFFFF, 0x7F7FFFFF, 0x7F800000},
        {"___addsf3", 0x00000001, 0x00000001, 0x00000002},
        {"___subsf3", 0x00800000, 0x007FFFFF, 0x00000001},
        {"___addsf3", 0x7F800000, 0xFF800000, 0x7FFFFFFF},
        {"___subsf3", 0x7F800000, 0x7F800000, 0x7FFFFFFF},
        {"___subsf3", 0x3F800000, 0x7FC00000, 0xFFC00000},
        // A negative sum with the exponents apart: a zero against a subnormal.
        {"___addsf3", 0x00000000, 0x80000005, 0x80000005},
        {"___addsf3", 0x80000000, 0x00400001, 0x00400001},
        {"___subsf3", 0x80000000, 0x00000007, 0x80000007},
        {"___subsf3", 0x00000003, 0x00400000, 0x803FFFFD},
        {"___subsf3", 0x00400000, 0x00000003, 0x003FFFFD},
        {"___subsf3", 0x4B000001, 0x4B000001, 0x00000000},
        {"___mulsf3", 0x7F7FFFFF, 0x40000000, 0x7F800000},
        {"___mulsf3", 0x1A000000, 0x1A000000, 0x00000000},
        {"___mulsf3", 0x00000001, 0x3FC00000, 0x00000002},
        {"___mulsf3", 0x00000001, 0x3F000000, 0x00000000},
        {"___mulsf3", 0x00000000, 0x7F800000, 0x7FFFFFFF},
        {"___mulsf3", 0xC0000000, 0x00000000, 0x80000000},
        {"___mulsf3", 0x3F800800, 0x3F800800, 0x3F801000}, // (1 + 2^-12)^2, a tie
        {"___divsf3", 0x3F800000, 0x40400000, 0x3EAAAAAB},
        {"___divsf3", 0x40000000, 0x40400000, 0x3F2AAAAB},
        {"___divsf3", 0x3F800000, 0x00000000, 0x7F800000},
        {"___divsf3", 0xBF800000, 0x00000000, 0xFF800000},
        {"___divsf3", 0x00000000, 0x00000000, 0x7FFFFFFF},
        {"___divsf3", 0x7F800000, 0x7F800000, 0x7FFFFFFF},
        {"___divsf3", 0xBF800000, 0x7F800000, 0x80000000},
        {"___divsf3", 0x00000003, 0x40000000, 0x00000002},
        {"___divsf3", 0x7F7FFFFF, 0x3F000000, 0x7F800000},
        // The NaN rule: a signalling first operand wins, a quiet one yields the second.
        {"___addsf3", 0x7F800001, 0x7FC00000, 0x7FC00001},
        {"___addsf3", 0x7FC00001, 0x7F800002, 0x7FC00002},
        {"___mulsf3", 0x3F800000, 0xFF800001, 0xFFC00001},
        {"___subsf3", 0x3F800000, 0x7F800001, 0xFFC00001},
    };
    for (const Row& row : rows) {
        const Fp_call_result r = operations().call(row.label, float_args(row.a, row.b));
        EXPECT_EQ(hex32(r.result()), hex32(row.result))
            << row.label << "(" << hex32(row.a) << ", " << hex32(row.b) << ")";
        // A routine can return the right pattern and still break its calling contract, so this is
        // checked apart from the result.
        expect_contract_held(r, row.label);
    }
}

TEST(Float_arith_routines, seeded_shapes) {
    const Fp_shape shapes[] = {Fp_shape::uniform,        Fp_shape::close_exponents,
                               Fp_shape::near_overflow,  Fp_shape::near_underflow,
                               Fp_shape::ties,           Fp_shape::neighbours};
    // Raised before each grid, so the six shapes by four operations use seeds 6601 to 6624, and no
    // two grids share one. A shape or operation inserted earlier shifts the pairs of those after
    // it.
    std::uint32_t seed = 6600;
    for (Fp_shape shape : shapes)
        for (const Operation& op : all_operations) {
            const std::vector<Fp_pair> pairs = seeded_float_pairs(++seed, 700, shape);
            check_grid(operations(), op.label, pairs, op.reference, seed);
        }
}

// The texts use no instruction that differs by family; one grid on each of the other cores.
TEST(Float_arith_routines, the_other_families) {
    // Generated once, so both devices and all four operations see the same 300 pairs.
    const std::vector<Fp_pair> pairs = seeded_float_pairs(6690, 300, Fp_shape::close_exponents);
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        for (const Operation& op : all_operations)
            check_grid(operations(device), op.label, pairs, op.reference, 6690);
}

} // namespace
