#pragma once
// Runs signed compare-and-branch and compare-to-value members on the simulator: each case
// copies the run's operand values into its places (near or far RAM, declared signed or not; a
// W register or pair; a near variable behind a pointer register), calls the member (a branch
// member with the label "1f" and the value tail behind it) and keeps W0 (1 when the relation
// holds) in a result word of its own. One program holds many cases; each run presets the operand
// values and checks every case's result against the signed reference relation.

#include "compiler/compare/Branch_compare.h"

#include <cstdint>
#include <string>
#include <vector>

enum class Run_spot : std::uint8_t {
    near,
    far,
    w0,
    w1,
    w2,
    w3,
    w4,
    w6,
    via_w0,
    via_w1,
    via_w2,
    via_w3,
};

struct Operand_spot {
    Run_spot spot = Run_spot::near;
    std::uint8_t bit = 0;         // a bit operand's number
    bool declared_signed = false; // a RAM variable declared signed
};

struct Signed_relation_run {
    std::string title;
    // Of one pair of kinds, any relations. A compare-and-branch member runs with the label "1f"
    // and the value tail behind it; a compare-to-value member ("bool_scmp...", "BOOL_SCMP...")
    // runs on its own, twice: with W0 preset to a pattern in both bytes (unless an operand is
    // in W0 or reached through it) and the zero flag set, then clear. Either way W0 must end as
    // the whole word 1 or 0.
    std::vector<std::string> members;
    Compare_kind left = Compare_kind::bt;
    Compare_kind right = Compare_kind::bt;
    // A variable side's spots, each crossed with each of the other side's; pairs that would
    // share a register are left out.
    std::vector<Operand_spot> left_spots, right_spots;
    std::vector<std::string> left_constants, right_constants; // a constant side's texts
    // A variable side's values, as numbers of its own width (a bit: 0 or 1).
    std::vector<std::int64_t> left_values, right_values;
    // The bit jumps written as marker lines (optimiser on) and expanded before assembling.
    bool expand_bit_jumps = false;
    // The right operand is the left one, the same text.
    bool right_is_left = false;
};

// The relation as the signed members decide it: integer operands as given, a bit 0 or 1, a
// constant as atol reads it in 32 bits; in EQ and NE a constant equals a variable only when
// its whole value fits the variable's unsigned or signed range and its low bits are the
// variable's; two constants as real numbers.
bool signed_reference(Compare_operator op, Compare_kind left_kind, std::int64_t left_value,
                      const std::string& left_constant, Compare_kind right_kind,
                      std::int64_t right_value, const std::string& right_constant);

// The relation a member's name gives: "SCMPGT__...", "scmplt__...", "bool_scmpge__..." and
// "BOOL_SCMPGE__..." alike.
Compare_operator operator_of(const std::string& member);

void run_signed_compares(const Signed_relation_run& run);

// The usual values and places.
const std::vector<std::int64_t>& signed_byte_values();       // -128, -1, 0, 1, 127
const std::vector<std::int64_t>& signed_word_values();       // -32768, -129 ... 32767
const std::vector<std::int64_t>& signed_dword_values();      // -2^31, -65536 ... 2^31 - 1
const std::vector<std::int64_t>& bit_values();               // 0, 1
std::vector<Operand_spot> variable_spots(Compare_kind kind); // near, far, W0 to W3, pointers
std::vector<Operand_spot> bit_spots();                       // bits 0 and 7 near, far, in W0 to W2
