// The signed compare-to-value members with integer operands (bytes, constants, bits, words,
// dwords) run on the simulator: the six value members of every pair of kinds, each on every
// pair of places (near and far, declared signed and not, in W0 to W4 or a pair, behind a
// pointer register) over edge values, with W0 preset to a pattern and the zero flag set and
// clear, beside the six branch members of the same pair run as values on the same operands.
// Every result must be the whole word 1 or 0 of the signed relation, so each value member
// gives 1 exactly when its branch member jumps.

#include "Signed_compare_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using K = Compare_kind;

const char* name_of(K kind) {
    static const char* const names[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    return names[static_cast<int>(kind)];
}

// "bool_scmp<op>__<L>__<R>", GE as "BOOL_SCMPGE__<L>__<R>".
std::string value_member(const char* op, K left, K right) {
    std::string prefix = std::string("bool_scmp") + op;
    if (std::string(op) == "ge") prefix = "BOOL_SCMPGE";
    return prefix + "__" + name_of(left) + "__" + name_of(right);
}

std::string branch_member(const char* op, K left, K right) {
    std::string word = op;
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "SCMP" + word + "__" + name_of(left) + "__" + name_of(right) + "__DS";
}

std::vector<std::string> members_of(K left, K right) {
    std::vector<std::string> members;
    for (const char* op : {"eq", "ne", "ge", "le", "gt", "lt"}) {
        members.push_back(value_member(op, left, right));
        members.push_back(branch_member(op, left, right));
    }
    return members;
}

// Values at the edges of each width, and the patterns of the constants beyond a byte's signed
// range (200 is -56 as a byte).
const std::vector<std::int64_t>& values_of(K kind) {
    static const std::vector<std::int64_t> bytes = {-128, -56, -1, 0, 1, 127};
    static const std::vector<std::int64_t> words = {-32768, -129, -128, -1, 0, 1, 127, 200, 32767};
    static const std::vector<std::int64_t> dwords = {-2147483648LL, -65536, -32769,    -1, 0, 1,
                                                     200,           65536,  2147483647};
    switch (kind) {
    case K::bt:
        return bytes;
    case K::wd:
        return words;
    case K::dw:
        return dwords;
    default:
        return bit_values();
    }
}

// Negative and positive constants at the thresholds of the byte, word and dword ranges, and a
// text atol reads in part.
const std::vector<std::string>& constants() {
    static const std::vector<std::string> v = {
        "0",     "1",      "-1",     "5",          "-31",         "127",       "128",
        "-128",  "-129",   "200",    "-200",       "255",         "256",       "300",
        "32767", "32768",  "-32768", "-32769",     "65535",       "65536",     "2147483647",
        "-2.5",  "-65536", "2.5",    "4294967295", "-2147483648", "4294967296"};
    return v;
}

std::vector<Operand_spot> spots_of(K kind) {
    return kind == K::bi ? bit_spots() : variable_spots(kind);
}

// The bit places without the pointer: the bit jumps of a constant or a bit against a bit
// (the unsigned twins' and the branch members') test a bit in RAM or a W register.
std::vector<Operand_spot> bits_not_through_pointers() {
    std::vector<Operand_spot> spots;
    for (const Operand_spot& s : bit_spots())
        if (s.spot != Run_spot::via_w0 && s.spot != Run_spot::via_w1 &&
            s.spot != Run_spot::via_w2 && s.spot != Run_spot::via_w3)
            spots.push_back(s);
    return spots;
}

bool through_bit_jumps(K left, K right) {
    return (left == K::bi || right == K::bi) &&
           (left == K::nm || right == K::nm || (left == K::bi && right == K::bi));
}

Signed_relation_run pair(K left, K right) {
    Signed_relation_run run;
    run.title = std::string(name_of(left)) + " against " + name_of(right);
    run.members = members_of(left, right);
    run.left = left;
    run.right = right;
    const bool jumps = through_bit_jumps(left, right);
    // Against a bit only constants of 32 bits: a longer one is not equal to a bit in the
    // branch members, but taken by its low 32 bits in the unsigned value member of a constant
    // against a bit in near RAM.
    std::vector<std::string> texts = constants();
    if (left == K::bi || right == K::bi) std::erase(texts, "4294967296");
    if (left == K::nm) {
        run.left_constants = texts;
    } else {
        run.left_spots = left == K::bi && jumps ? bits_not_through_pointers() : spots_of(left);
        run.left_values = values_of(left);
    }
    if (right == K::nm) {
        run.right_constants = texts;
    } else {
        run.right_spots = right == K::bi && jumps ? bits_not_through_pointers() : spots_of(right);
        run.right_values = values_of(right);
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

std::vector<Kinds> integer_pairs() {
    std::vector<Kinds> pairs;
    for (const K l : {K::bt, K::nm, K::bi, K::wd, K::dw})
        for (const K r : {K::bt, K::nm, K::bi, K::wd, K::dw})
            if (l != K::nm || r != K::nm) pairs.push_back({l, r});
    return pairs;
}

class SignedValueRuns : public ::testing::TestWithParam<Kinds> {};

TEST_P(SignedValueRuns, EveryRelationBesideItsBranchMemberOnEveryPairOfPlaces) {
    run_signed_compares(pair(GetParam().left, GetParam().right));
}

INSTANTIATE_TEST_SUITE_P(IntegerPairs, SignedValueRuns, ::testing::ValuesIn(integer_pairs()),
                         pair_test_name);

// Two constants are compared as numbers while compiling.
TEST(SignedValueRunsOf, TwoConstants) {
    Signed_relation_run run = pair(K::nm, K::nm);
    run.left_constants = {"-1", "0", "1", "2.5", "-3", "127", "-128", "4294967295"};
    run.right_constants = run.left_constants;
    run_signed_compares(run);
}

// One operand on both sides, indirect operands among them (whose address tells nothing).
TEST(SignedValueRunsOf, OneOperandOnBothSides) {
    for (const K kind : {K::bt, K::bi, K::wd, K::dw}) {
        Signed_relation_run run = pair(kind, kind);
        run.right_is_left = true;
        run_signed_compares(run);
    }
}

// The members with bit jumps (a constant or a bit against a bit) once more with the
// optimiser's bit-jump markers expanded.
TEST(SignedValueRunsOf, BitsWithTheirJumpMarkersExpanded) {
    for (const Kinds k : {Kinds{K::nm, K::bi}, Kinds{K::bi, K::nm}, Kinds{K::bi, K::bi}}) {
        Signed_relation_run run = pair(k.left, k.right);
        run.title += ", bit jumps expanded";
        run.expand_bit_jumps = true;
        // Few enough places for one program, which then holds bit jumps to expand.
        const std::vector<Operand_spot> bits = {
            {Run_spot::near, 7}, {Run_spot::far, 0}, {Run_spot::w1, 0}};
        if (k.left == K::bi) run.left_spots = bits;
        if (k.right == K::bi) run.right_spots = bits;
        if (k.left == K::nm) run.left_constants = {"-1", "0", "1", "2", "-2147483648"};
        if (k.right == K::nm) run.right_constants = {"-1", "0", "1", "2", "4294967295"};
        run_signed_compares(run);
    }
}

} // namespace
