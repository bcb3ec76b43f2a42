#pragma once
// The register work the float and the double arithmetic frames share: which W registers an
// operand's text names, the two loads into a routine's operand groups in an order that keeps
// both operands, and a destination pointer kept on the stack across the call.

#include "compiler/arith/Real_member_kinds.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace real_operand {

// W registers as a set: bit n stands for Wn.
using Registers = unsigned;

// The text with register n named W<m> instead, in every place.
std::string renamed_register(const std::string& text, int n, int m);

// The registers an operand's value occupies (its words from its register up), or its pointer
// registers; none for a constant or a variable in RAM.
Registers read_by(const Operand& x);
// The same where the operand's address (get_operand_address) is at hand.
Registers read_by(const Operand& x, std::int32_t address);

void push(int n); // "Push.w W<n>"
void pop(int n);  // "Pop.w W<n>"

// The "__"-separated parts of a member's name ("ADD", "BT", "FL", "FL").
std::vector<std::string_view> member_name_parts(std::string_view name);

// One operand of a routine as the placement sees it, for the length of the placement: the
// text is the operand's own.
struct Placed {
    const std::string& text;
    Registers reads = 0;  // the registers its text occupies or points through
    Registers writes = 0; // the registers its load changes
    int base = 0;         // where its registers come back after waiting on the stack
};

// Both operands into the routine's groups: `high` (the second operand's group) first where
// `high_first` asks for it, unless that order would overwrite what the other load reads; where
// neither order keeps both, the registers of `low` wait on the stack while `high` is loaded
// and come back from its base up. `load_low` gets the text `low` reads from then.
void place_pair(const Placed& low, const Placed& high, Registers low_group, bool high_first,
                const std::function<void(const std::string&)>& load_low,
                const std::function<void()>& load_high);

// The text of an operand that waited on the stack, its registers popped from base up.
std::string relocated(const std::string& text, const std::vector<int>& saved, int base);

// The one pointer register in `scratch` that an indirect destination goes through, or -1.
int scratch_pointer(const std::string& dest_text, Registers scratch);
// The same where the destination's address (get_operand_address) is at hand.
int scratch_pointer(const std::string& dest_text, std::int32_t dest_address, Registers scratch);

// The value of that many bytes in W0.. through the destination's pointer, which waited on the
// stack and comes back in W4.
void store_through_kept_pointer(int bytes, const std::string& dest_text, int pointer);

} // namespace real_operand
