// The signed greater-than and less-than members with integer operands (bytes, constants,
// bits, words, dwords) run on the simulator: each member on every pair of places (near and
// far, declared signed and not, in W0 to W4 or a pair, behind a pointer register) over edge
// values, its result checked against the signed relation. The complements of GT and LT (LE
// and GE) are the other relations' members; these runs check each member on its own.

#include "Signed_compare_runs.h"

#include <gtest/gtest.h>

namespace {

using K = Compare_kind;

const std::vector<std::int64_t>& values_of(K kind) {
    switch (kind) {
    case K::bt:
        return signed_byte_values();
    case K::wd:
        return signed_word_values();
    case K::dw:
        return signed_dword_values();
    default:
        return bit_values();
    }
}

std::vector<Operand_spot> spots_of(K kind) {
    return kind == K::bi ? bit_spots() : variable_spots(kind);
}

const char* name_of(K kind) {
    static const char* const names[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    return names[static_cast<int>(kind)];
}

std::string member(const char* op, K left, K right) {
    return std::string("SCMP") + op + "__" + name_of(left) + "__" + name_of(right) + "__DS";
}

Signed_relation_run pair(K left, K right) {
    Signed_relation_run run;
    run.title = std::string(name_of(left)) + " against " + name_of(right);
    run.members = {member("GT", left, right), member("LT", left, right)};
    run.left = left;
    run.right = right;
    run.left_spots = spots_of(left);
    run.left_values = values_of(left);
    run.right_spots = spots_of(right);
    run.right_values = values_of(right);
    return run;
}

struct Kinds {
    K left, right;
};
void PrintTo(const Kinds& k, std::ostream* os) {
    *os << name_of(k.left) << "__" << name_of(k.right);
}
std::string pair_test_name(const ::testing::TestParamInfo<Kinds>& info) {
    return std::string(name_of(info.param.left)) + "_" + name_of(info.param.right);
}

class SignedGtLtRuns : public ::testing::TestWithParam<Kinds> {};

TEST_P(SignedGtLtRuns, BothRelationsOnEveryPairOfPlaces) {
    run_signed_compares(pair(GetParam().left, GetParam().right));
}

INSTANTIATE_TEST_SUITE_P(VariablePairs, SignedGtLtRuns,
                         ::testing::Values(Kinds{K::bt, K::bt}, Kinds{K::bt, K::bi},
                                           Kinds{K::bt, K::wd}, Kinds{K::bt, K::dw},
                                           Kinds{K::bi, K::bt}, Kinds{K::bi, K::bi},
                                           Kinds{K::bi, K::wd}, Kinds{K::bi, K::dw},
                                           Kinds{K::wd, K::bt}, Kinds{K::wd, K::bi},
                                           Kinds{K::wd, K::wd}, Kinds{K::wd, K::dw},
                                           Kinds{K::dw, K::bt}, Kinds{K::dw, K::bi},
                                           Kinds{K::dw, K::wd}, Kinds{K::dw, K::dw}),
                         pair_test_name);

// One operand on both sides, indirect operands among them (whose address tells nothing):
// compared at run time, neither relation holds.
TEST(SignedGtLtSameOperand, ByteWordAndDwordWithThemselves) {
    for (const K kind : {K::bt, K::wd, K::dw}) {
        Signed_relation_run run = pair(kind, kind);
        run.right_is_left = true;
        run_signed_compares(run);
    }
}

// A bit counts 0 or 1 and a byte, word or dword holding -1 lies below it whether clear or
// set: a byte holding -1 (255 as an unsigned number) is not greater than a clear bit.
TEST(SignedGtLtBits, MinusOneLiesBelowEveryBit) {
    for (const K kind : {K::bt, K::wd, K::dw}) {
        Signed_relation_run run;
        run.title = std::string(name_of(kind)) + " of -1 against a bit";
        run.members = {member("GT", kind, K::bi), member("LT", kind, K::bi)};
        run.left = kind;
        run.right = K::bi;
        run.left_spots = {{Run_spot::near}, {Run_spot::near, 0, true}};
        run.right_spots = {{Run_spot::near, 0}};
        run.left_values = {-1};
        run.right_values = {0, 1};
        run_signed_compares(run);
        // And the other way round.
        Signed_relation_run bit_first;
        bit_first.title = std::string("a bit against ") + name_of(kind) + " of -1";
        bit_first.members = {member("GT", K::bi, kind), member("LT", K::bi, kind)};
        bit_first.left = K::bi;
        bit_first.right = kind;
        bit_first.left_spots = run.right_spots;
        bit_first.right_spots = run.left_spots;
        bit_first.left_values = run.right_values;
        bit_first.right_values = run.left_values;
        run_signed_compares(bit_first);
    }
}

// The entry test of a FOR loop on a signed word counting down to 5 (the loop runs while the
// word is not below 5): at 5 it does not branch, at 4 it does; counting up to -5 likewise.
TEST(SignedGtLtForEntry, TheEndValueItselfEntersTheLoop) {
    Signed_relation_run run;
    run.title = "FOR entry tests";
    run.members = {"SCMPLT__WD__NM__DS", "SCMPGT__WD__NM__DS"};
    run.left = K::wd;
    run.right = K::nm;
    run.left_spots = {{Run_spot::near, 0, true}, {Run_spot::w4}};
    run.right_constants = {"5", "-5"};
    run.left_values = {-6, -5, -4, 4, 5, 6};
    run_signed_compares(run);
}

} // namespace
