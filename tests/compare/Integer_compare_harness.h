#pragma once
// Runs the compare-and-branch members of one pair of operand kinds (bytes, constants, bits,
// words) on the simulator, every operator beside its complement, with the operands in many
// places at once: each case copies the run's operand values into its places, calls the
// member with the label "1f" and the value tail behind it, and keeps W0 (1 when the branch was
// taken) in a result word of its own. One program holds many cases; each run presets the
// operand values and checks every case's result against the reference relation.

#include "compiler/compare/Branch_compare.h"

#include <cstdint>
#include <string>
#include <vector>

// Where a variable operand stands: a near or far variable, a working register, or a near
// variable behind a pointer register.
enum class Place : std::uint8_t { near, far, w0, w1, w2, w3, via_w0, via_w1, via_w2, via_w3 };

struct Side_place {
    Place place = Place::near;
    std::uint8_t bit = 0; // a bit operand's number in its byte
};

struct Pair_run {
    std::string title;
    Compare_kind left = Compare_kind::bt;
    Compare_kind right = Compare_kind::bt;
    std::vector<Compare_operator> operators; // empty: all six
    // The places of a variable side, each crossed with each of the other side; pairs that
    // would share a register are left out.
    std::vector<Side_place> left_places, right_places;
    std::vector<std::string> left_constants, right_constants; // the texts of a constant side
    std::vector<std::uint64_t> left_values, right_values;     // of a variable side
    // The bit jumps written as marker lines (optimiser on) and expanded before assembling.
    bool expand_bit_jumps = false;
    // The right operand is the left one, the same text (right_places unused).
    bool right_is_left = false;
};

// The relation as the members decide it: unsigned values; a constant by its 32-bit value in
// the ordering operators and, in EQ and NE, equal only when it fits the other operand's
// unsigned or signed range (a bit: 0 or 1) with the same low bits; two constants as numbers.
bool reference_relation(Compare_operator op, Compare_kind left_kind, std::uint64_t left_value,
                        const std::string& left_constant, Compare_kind right_kind,
                        std::uint64_t right_value, const std::string& right_constant);

// "CMP<OP>__<L>__<R>__DS".
std::string member_name(Compare_operator op, Compare_kind left, Compare_kind right);
const char* operator_name(Compare_operator op);
const char* kind_name(Compare_kind kind);

// Builds and runs the cases; fails the test with every mismatch.
void run_compare_pairs(const Pair_run& run);

// The usual grids.
const std::vector<std::uint64_t>& byte_grid();   // 0, 1, 127, 128, 254, 255
const std::vector<std::uint64_t>& word_grid();   // the bytes and 256, 32767 ... 65535
const std::vector<std::uint64_t>& bit_grid();    // 0, 1
const std::vector<std::string>& constant_grid(); // 0 to 4294967296 and negative texts
const std::vector<Side_place>& byte_places();    // near, far, W0 to W2, through W0, W1, W3
const std::vector<Side_place>& word_places();    // near, far, W0 to W3, through W0, W1, W3
const std::vector<Side_place>& bit_places();     // near, far, W0 to W2; bits 0 and 7
