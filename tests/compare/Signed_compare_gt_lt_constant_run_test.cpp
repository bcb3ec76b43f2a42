// The signed greater-than and less-than members with a constant side run on the simulator:
// every member over the constants at its forms' thresholds (the literal forms up to 31, the
// signed ranges of a byte and a word, the 16- and 32-bit edges, texts atol reads in part),
// with the variable in every place over values either side of them. A constant outside a
// byte's or word's signed range is settled while compiling; each result is checked against
// the signed relation with the constant as atol reads it in 32 bits.

#include "Signed_compare_runs.h"

#include <gtest/gtest.h>

namespace {

using K = Compare_kind;

const std::vector<std::string>& constants() {
    static const std::vector<std::string> v = {
        "0",      "1",      "-1",    "2",          "-2",          "30",         "31",
        "-31",    "32",     "-32",   "33",         "127",         "128",        "-128",
        "-129",   "200",    "-200",  "255",        "256",         "32767",      "32768",
        "-32768", "-32769", "40000", "-40000",     "65535",       "65536",      "70000",
        "-70000", "2.5",    "abc",   "2147483647", "-2147483648", "4294967295", "4294967296"};
    return v;
}

// Values either side of the thresholds, and of the patterns of the constants beyond the
// range (200 as a byte is -56, 40000 as a word -25536, 70000 4464).
const std::vector<std::int64_t>& byte_values() {
    static const std::vector<std::int64_t> v = {-128, -127, -56, -33, -32, -31, -30, -2, -1,
                                                0,    1,    2,   3,   30,  31,  32,  33, 127};
    return v;
}
const std::vector<std::int64_t>& word_values() {
    static const std::vector<std::int64_t> v = {
        -32768, -32767, -25536, -129, -128, -33, -32, -31, -2,  -1,   0,     1,
        2,      30,     31,     32,   33,   127, 128, 255, 256, 4464, 32766, 32767};
    return v;
}
const std::vector<std::int64_t>& dword_values() {
    static const std::vector<std::int64_t> v = {-2147483648LL,
                                                -2147483647LL,
                                                -65536,
                                                -32769,
                                                -32768,
                                                -33,
                                                -32,
                                                -31,
                                                -2,
                                                -1,
                                                0,
                                                1,
                                                2,
                                                30,
                                                31,
                                                32,
                                                33,
                                                65535,
                                                65536,
                                                70000,
                                                2147483646LL,
                                                2147483647LL};
    return v;
}

const std::vector<std::int64_t>& values_of(K kind) {
    switch (kind) {
    case K::bt:
        return byte_values();
    case K::wd:
        return word_values();
    case K::dw:
        return dword_values();
    default:
        return bit_values();
    }
}

const char* name_of(K kind) {
    static const char* const names[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    return names[static_cast<int>(kind)];
}

Signed_relation_run with_constant(K left, K right) {
    Signed_relation_run run;
    run.title = std::string(name_of(left)) + " against " + name_of(right);
    for (const char* op : {"GT", "LT"})
        run.members.push_back(std::string("SCMP") + op + "__" + name_of(left) + "__" +
                              name_of(right) + "__DS");
    run.left = left;
    run.right = right;
    const K variable = left == K::nm ? right : left;
    const std::vector<Operand_spot> spots =
        variable == K::bi ? bit_spots() : variable_spots(variable);
    if (left == K::nm) {
        run.left_constants = constants();
        run.right_spots = spots;
        run.right_values = values_of(variable);
    } else {
        run.right_constants = constants();
        run.left_spots = spots;
        run.left_values = values_of(variable);
    }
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

class SignedGtLtConstantRuns : public ::testing::TestWithParam<Kinds> {};

TEST_P(SignedGtLtConstantRuns, BothRelationsOverTheConstants) {
    run_signed_compares(with_constant(GetParam().left, GetParam().right));
}

INSTANTIATE_TEST_SUITE_P(ConstantPairs, SignedGtLtConstantRuns,
                         ::testing::Values(Kinds{K::bt, K::nm}, Kinds{K::nm, K::bt},
                                           Kinds{K::wd, K::nm}, Kinds{K::nm, K::wd},
                                           Kinds{K::dw, K::nm}, Kinds{K::nm, K::dw},
                                           Kinds{K::bi, K::nm}, Kinds{K::nm, K::bi}),
                         pair_test_name);

// The bit members' jumps once more, their marker lines expanded as the optimiser expands them.
TEST(SignedGtLtConstantRuns, BitJumpsWithTheirMarkerLinesExpanded) {
    for (const Kinds k : {Kinds{K::bi, K::nm}, Kinds{K::nm, K::bi}}) {
        Signed_relation_run run = with_constant(k.left, k.right);
        run.expand_bit_jumps = true;
        run_signed_compares(run);
    }
}

// Two constants are compared as numbers, while compiling.
TEST(SignedGtLtConstantRuns, TwoConstants) {
    Signed_relation_run run;
    run.title = "NM against NM";
    run.members = {"SCMPGT__NM__NM__DS", "SCMPLT__NM__NM__DS"};
    run.left = K::nm;
    run.right = K::nm;
    run.left_constants = {"-1", "0", "2.5", "2", "-32769", "70000"};
    run.right_constants = {"-1", "0", "2.5", "3", "4294967295"};
    run_signed_compares(run);
}

} // namespace
