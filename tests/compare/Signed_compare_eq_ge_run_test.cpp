// The signed EQ, NE, GE and LE members of the integer kinds run on the simulator: for every
// pair of kinds, each member on the same operands as its sibling relations, with the operands
// near and far (declared signed and unsigned), in W0 to W4 and behind pointer registers, over
// the edge values of each width. A member gives 1 exactly when the signed relation holds; EQ
// and NE run beside each other, so each is also the other's exact negation. (The
// complements of GE and LE are the GT and LT members, checked with their own.)

#include "Signed_compare_eq_ge_harness.h"

#include <gtest/gtest.h>

namespace {

using K = Compare_kind;

Signed_run pair(K left, K right) {
    Signed_run run;
    run.title = std::string(signed_member_name(Compare_operator::eq, left, right));
    run.left = left;
    run.right = right;
    if (left == K::nm)
        run.left_constants = signed_constants();
    else {
        run.left_places = spots_of(left);
        run.left_values = signed_values_of(left);
    }
    if (right == K::nm)
        run.right_constants = signed_constants();
    else {
        run.right_places = spots_of(right);
        run.right_values = signed_values_of(right);
    }
    return run;
}

struct Kinds {
    K left, right;
};

const char* kind_word(K kind) {
    static const char* const names[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    return names[static_cast<int>(kind)];
}

void PrintTo(const Kinds& k, std::ostream* os) {
    *os << kind_word(k.left) << "__" << kind_word(k.right);
}

std::string pair_test_name(const ::testing::TestParamInfo<Kinds>& info) {
    return std::string(kind_word(info.param.left)) + "_" + kind_word(info.param.right);
}

class SignedEqGeRuns : public ::testing::TestWithParam<Kinds> {};

TEST_P(SignedEqGeRuns, EveryRelationAgainstTheSignedReference) {
    run_signed_pairs(pair(GetParam().left, GetParam().right));
}

std::vector<Kinds> every_integer_pair() {
    std::vector<Kinds> pairs;
    for (const K l : {K::bt, K::nm, K::bi, K::wd, K::dw})
        for (const K r : {K::bt, K::nm, K::bi, K::wd, K::dw})
            if (!(l == K::bi && (r == K::bi || r == K::nm)) && !(l == K::nm && r == K::bi))
                pairs.push_back({l, r});
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(KindPairs, SignedEqGeRuns, ::testing::ValuesIn(every_integer_pair()),
                         pair_test_name);

// The bit places without the pointers, which the unsigned twins' bit jumps do not take.
std::vector<Spot_place> bits_not_through_pointers() {
    std::vector<Spot_place> places;
    for (const Spot_place& p : spots_of(K::bi))
        if (p.spot != Spot::via_w0 && p.spot != Spot::via_w1 && p.spot != Spot::via_w2 &&
            p.spot != Spot::via_w3)
            places.push_back(p);
    return places;
}

Signed_run without_bit_pointers(Signed_run run) {
    if (run.left == K::bi) run.left_places = bits_not_through_pointers();
    if (run.right == K::bi) run.right_places = bits_not_through_pointers();
    return run;
}

// A bit against a constant or a bit: EQ and NE (and GE and LE of two bits) are the unsigned
// twins' bit jumps; GE and LE with a constant are settled from the bit's two values, a bit
// through a pointer read into W0.
class SignedBitJumpRuns : public ::testing::TestWithParam<Kinds> {};

TEST_P(SignedBitJumpRuns, EveryRelationAgainstTheSignedReference) {
    const Kinds k = GetParam();
    run_signed_pairs(without_bit_pointers(pair(k.left, k.right)));
    if (k.left == K::nm || k.right == K::nm) {
        Signed_run run = pair(k.left, k.right);
        run.operators = {Compare_operator::ge, Compare_operator::le};
        run_signed_pairs(run);
    }
}

// Once more with the bit jumps written as marker lines and expanded as the optimiser expands
// them.
TEST_P(SignedBitJumpRuns, MarkerLinesExpanded) {
    Signed_run run = without_bit_pointers(pair(GetParam().left, GetParam().right));
    run.expand_bit_jumps = true;
    run_signed_pairs(run);
}

INSTANTIATE_TEST_SUITE_P(KindPairs, SignedBitJumpRuns,
                         ::testing::Values(Kinds{K::nm, K::bi}, Kinds{K::bi, K::nm},
                                           Kinds{K::bi, K::bi}),
                         pair_test_name);

// One operand on both sides: the same byte by its address settles LE (and EQ) while
// compiling; the rest, and an operand through a pointer (whose address tells nothing), are
// compared at run time. Either way EQ, GE and LE hold and NE does not.
TEST(SignedEqGeSameOperand, ByteWordAndDwordWithThemselves) {
    for (const K kind : {K::bt, K::wd, K::dw}) {
        Signed_run run = pair(kind, kind);
        run.right_is_left = true;
        run.left_places = {{Spot::near}, {Spot::far_signed}, {Spot::w0},    {Spot::w1},
                           {Spot::w2},   {Spot::via_w1},     {Spot::via_w3}};
        run_signed_pairs(run);
    }
}

// The constant members that test a sign bit (the constants 0 and -1), their bit jumps
// written as marker lines and expanded.
class SignedSignBitRuns : public ::testing::TestWithParam<Kinds> {};

TEST_P(SignedSignBitRuns, MarkerLinesExpanded) {
    Signed_run run = pair(GetParam().left, GetParam().right);
    run.operators = {Compare_operator::ge, Compare_operator::le};
    run.expand_bit_jumps = true;
    run_signed_pairs(run);
}

INSTANTIATE_TEST_SUITE_P(KindPairs, SignedSignBitRuns,
                         ::testing::Values(Kinds{K::nm, K::bt}, Kinds{K::nm, K::wd},
                                           Kinds{K::wd, K::nm}, Kinds{K::nm, K::dw},
                                           Kinds{K::dw, K::nm}),
                         pair_test_name);

} // namespace
