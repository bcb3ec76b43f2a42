#pragma once
// Runs signed compare-and-branch members on the simulator, with operands of every integer
// kind (byte, constant, bit, word, dword) in many places at once: each case copies the run's
// operand values into its places, calls the member with the label "1f" and the value tail
// behind it, and keeps W0 (1 when the branch was taken) in a result word of its own. One
// program holds many cases; each run presets the operand values and checks every case's
// result against the signed reference relation.

#include "compiler/compare/Branch_compare.h"

#include <cstdint>
#include <string>
#include <vector>

// Where a variable operand stands: a near or far variable declared unsigned or signed, a
// working register (a dword in it and the next), or a near variable behind a pointer.
enum class Spot : std::uint8_t {
    near,
    near_signed,
    far,
    far_signed,
    w0,
    w1,
    w2,
    w3,
    w4,
    via_w0,
    via_w1,
    via_w2,
    via_w3,
};

struct Spot_place {
    Spot spot = Spot::near;
    std::uint8_t bit = 0; // a bit operand's number in its byte
};

struct Signed_run {
    std::string title;
    Compare_kind left = Compare_kind::bt;
    Compare_kind right = Compare_kind::bt;
    std::vector<Compare_operator> operators; // empty: EQ, NE, GE and LE
    // The places of a variable side, each crossed with each of the other side's; pairs that
    // would share a register are left out.
    std::vector<Spot_place> left_places, right_places;
    std::vector<std::string> left_constants, right_constants; // the texts of a constant side
    std::vector<std::uint64_t> left_values, right_values;     // a variable side's patterns
    // The bit jumps written as marker lines (optimiser on) and expanded before assembling.
    bool expand_bit_jumps = false;
    // The right operand is the left one, the same text (right_places unused).
    bool right_is_left = false;
};

// The relation as the signed members decide it. A byte, word or dword is a two's complement
// number of its width, a bit 0 or 1. A constant counts as atol reads it in 32 bits, except
// in EQ and NE, where one outside both the unsigned and the signed range of the other
// operand never equals it and one inside compares by its low bits (a bit: by its value);
// two constants compare as numbers.
bool signed_reference(Compare_operator op, Compare_kind left_kind, std::uint64_t left_value,
                      const std::string& left_constant, Compare_kind right_kind,
                      std::uint64_t right_value, const std::string& right_constant);

// "SCMP<OP>__<L>__<R>__DS" (the integer kinds only).
std::string signed_member_name(Compare_operator op, Compare_kind left, Compare_kind right);

// Builds and runs the cases; fails the test with every mismatch.
void run_signed_pairs(const Signed_run& run);

// The edge values (raw patterns) and places of each kind, and the constants.
const std::vector<std::uint64_t>& signed_values_of(Compare_kind kind);
const std::vector<Spot_place>& spots_of(Compare_kind kind);
const std::vector<std::string>& signed_constants();
