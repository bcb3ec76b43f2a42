#pragma once
// Runs comparison members on the simulator in pairs, with the library's own routine texts
// behind their calls. A case names a relation's member that jumps when it holds (called in
// mode 3), the member its key takes in mode 2 (which jumps when it fails) and, when it has
// one, its value member (mode 1), with the two operands in their places: a near or a far
// variable, W registers, a pseudo-variable over W registers, or a constant. Each member call
// writes code of its own: it copies the run's operand values from their masters into
// the places, calls the member (a jump member with the label "1f" and the value tail behind
// it; a value member after W0 is preset to 0xA5C3) and keeps W0 in a result word. One program
// holds hundreds of calls and is assembled once; each run presets the masters with one pair
// of values and checks every result: the mode-3 jump exactly when the relation holds, the
// mode-2 one exactly when it does not, the value exactly 1 or 0 in the whole of W0.
//
// The harness serves any width of operand: a bit, byte, word, dword, float or double.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class Pair_place : std::uint8_t { near, far, wreg, pseudo, constant };

struct Pair_side {
    Pair_place place = Pair_place::near;
    Type_code type = type_float; // a near or far variable's declared type
    bool is_signed = false;      // and its declaration
    int bytes = 4;               // the operand's width: 1 (a byte or a bit), 2, 4 or 8
    int reg = 0;                 // the first W register of a wreg or pseudo place
    std::string text; // a pseudo-variable as the symbol table spells it ("FWREG4"), a constant
    int bit = -1;     // a bit operand's number in its byte (or word, up to 15)
};

struct Pair_case {
    std::string title;
    std::string jump;    // jumps when the relation holds (mode 3); empty: none
    std::string partner; // the key's mode-2 member, which jumps when it fails; empty: none
    std::string value;   // the value member (mode 1); empty: none
    Pair_side left, right;
    bool same = false; // the right operand is the left one's text
    // Whether the relation holds for the run's raw values (a constant side's value unused; a
    // bit's value 0 or 1).
    std::function<bool(std::uint64_t left, std::uint64_t right)> holds;
};

struct Pair_values {
    std::uint64_t left = 0, right = 0;
};

// Builds the programs and runs every case over every pair of values; fails the test with the
// mismatches (the first few in full, and their count).
void run_branch_pairs(const std::vector<Pair_case>& cases, const std::vector<Pair_values>& values);

// Every pair of a left and a right list.
std::vector<Pair_values> crossed_values(const std::vector<std::uint64_t>& left,
                                        const std::vector<std::uint64_t>& right);
