#pragma once
// Bitwise, shift, digit and reversal results into a float ("OR__BT__NM__FL", "SSHR__DW__BT__FL"
// ...): each member runs the integer member of its operator and operands into the working
// registers ("WREG0", a word or a dword) and converts that integer into the float destination.
// The seven unsigned units convert with the unsigned routines, the two signed shift units with
// the signed ones.

#include "compiler/emit/Member_key.h"
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bitwise_into_float {

// The width of the integer the member computes: a word, a dword, or the dword when a constant
// operand lies outside the unit's word range.
enum class Width : std::uint8_t { word, dword, word_unless_large_constant };

enum class Shape : std::uint8_t {
    convert, // the integer member into W0 (W0:W1), then the converter of its width
    forward, // AND, OR, XOR: the member with the operands exchanged
    refuse,  // an error reported in pass 3; nothing written, nothing requested
};

struct Row {
    Member_name name;
    Shape shape;
    Width width = Width::word;
    Member_name target = {}; // forward: the member run with the operands exchanged;
                             // convert: the integer member when the rule's name is not it
    int error = 0;
    std::string_view error_text = {};
};

struct Unit {
    Member_name name;
    bool signed_unit;
    std::span<const Row> rows;
};

// The nine units in the order Float_and, Float_or, Float_xor, Float_shiftleft,
// Float_shiftright, Float_dig, Float_reverse, Signed_float_shiftleft, Signed_float_shiftright.
std::span<const Unit> units();

// The integer member a converting row runs for the operands' texts, and its width.
struct Integer_step {
    std::string member; // its name
    Member_key key;
    bool dword;
};
Integer_step integer_step(const Row& row, bool signed_unit, std::string_view left,
                          std::string_view right);

} // namespace bitwise_into_float

// Registers the 215 members; one call from register_generator_members().
void register_float_destination_members();
