// The 96 byte, constant, bit and word compare members run on the simulator: for every pair of
// operand kinds, each operator beside its complement (EQ and NE, GE and LT, LE and GT) on the
// same operands, with the operands near, far, in W0 to W3 and behind pointer registers, over
// the grids' edge values. A member gives 1 exactly when the reference relation holds, so its
// complement gives 1 exactly when it does not.

#include "Integer_compare_harness.h"

#include <gtest/gtest.h>

namespace {

using K = Compare_kind;

const std::vector<std::uint64_t>& values_of(K kind) {
    return kind == K::bt ? byte_grid() : kind == K::wd ? word_grid() : bit_grid();
}
const std::vector<Side_place>& places_of(K kind) {
    return kind == K::bt ? byte_places() : kind == K::wd ? word_places() : bit_places();
}

Pair_run pair(K left, K right) {
    Pair_run run;
    run.title = std::string(kind_name(left)) + " against " + kind_name(right);
    run.left = left;
    run.right = right;
    if (left == K::nm)
        run.left_constants = constant_grid();
    else {
        run.left_places = places_of(left);
        run.left_values = values_of(left);
    }
    if (right == K::nm)
        run.right_constants = constant_grid();
    else {
        run.right_places = places_of(right);
        run.right_values = values_of(right);
    }
    return run;
}

struct Kinds {
    K left, right;
};
void PrintTo(const Kinds& k, std::ostream* os) {
    *os << kind_name(k.left) << "__" << kind_name(k.right);
}

std::string pair_test_name(const ::testing::TestParamInfo<Kinds>& info) {
    return std::string(kind_name(info.param.left)) + "_" + kind_name(info.param.right);
}

class IntegerCompareRuns : public ::testing::TestWithParam<Kinds> {};
class IntegerCompareBitJumps : public ::testing::TestWithParam<Kinds> {};

TEST_P(IntegerCompareRuns, EveryOperatorBesideItsComplement) {
    run_compare_pairs(pair(GetParam().left, GetParam().right));
}

INSTANTIATE_TEST_SUITE_P(
    KindPairs, IntegerCompareRuns,
    ::testing::Values(Kinds{K::bt, K::bt}, Kinds{K::bt, K::nm}, Kinds{K::bt, K::bi},
                      Kinds{K::bt, K::wd}, Kinds{K::nm, K::bt}, Kinds{K::nm, K::bi},
                      Kinds{K::nm, K::wd}, Kinds{K::bi, K::bt}, Kinds{K::bi, K::nm},
                      Kinds{K::bi, K::bi}, Kinds{K::bi, K::wd}, Kinds{K::wd, K::bt},
                      Kinds{K::wd, K::nm}, Kinds{K::wd, K::bi}, Kinds{K::wd, K::wd}),
    pair_test_name);

// The bit-jump members once more, their marker lines expanded as the optimiser expands them.
TEST_P(IntegerCompareBitJumps, MarkerLinesExpanded) {
    Pair_run run = pair(GetParam().left, GetParam().right);
    run.expand_bit_jumps = true;
    run_compare_pairs(run);
}

INSTANTIATE_TEST_SUITE_P(KindPairs, IntegerCompareBitJumps,
                         ::testing::Values(Kinds{K::nm, K::bi}, Kinds{K::bi, K::nm},
                                           Kinds{K::bi, K::bi}),
                         pair_test_name);

// One operand on both sides. The same byte by its address settles the relation while
// compiling; the same word, and an indirect operand (whose address tells nothing), are
// compared at run time: either way the relation holds for EQ, GE and LE only.
TEST(IntegerCompareSameOperand, ByteAndWordWithThemselves) {
    for (const K kind : {K::bt, K::wd}) {
        Pair_run run = pair(kind, kind);
        run.right_is_left = true;
        run.left_places = {{Place::near}, {Place::far},    {Place::w0},    {Place::w1},
                           {Place::w2},   {Place::via_w1}, {Place::via_w3}};
        run_compare_pairs(run);
    }
}

} // namespace
