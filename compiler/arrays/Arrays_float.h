#pragma once
// The element members of float arrays, called by their given names through the member
// registry (argument convention in Array_element_steps.h; mode is the signed flag).

#include "compiler/emit/Member_key.h"
#include <cstdint>
#include <span>

namespace float_array {

// A store's source kind or a load's destination kind.
enum class Value : std::uint8_t { wreg0, byte, num, bit, word, dword, floating };
// The index kind: a byte, constant, bit or word operand, or the index already in W0.
enum class Index : std::uint8_t { byte, num, bit, word, wreg0 };

// One member: its given name and the parameters its recipe runs with.
struct Member_row {
    Member_name name;
    bool load;
    Value value;
    Index index;
    // A variable index is moved into W<index_register> and scaled from there into W1.
    std::uint8_t index_register;
    // A word index in a W register is scaled in place ("Sl.w W<n>,#2,W1").
    bool register_form;
    // The comment shows a bit index as "[<index>.<bit>]" (otherwise "[<index>]").
    bool comment_index_bit;
    // The index is moved into W1 before the value and kept on the stack across it.
    bool index_first;
};

std::span<const Member_row> member_rows();

} // namespace float_array

void register_float_array_members();
