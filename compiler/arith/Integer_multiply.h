#pragma once
// The integer multiplication members: the unsigned "MUL__BT__NM__WD" ... (125, those with a
// dword operand or destination in Integer_multiply_dword.cpp) and the signed "SMUL__..."
// (Signed_integer_multiply.cpp). Each family is a table of rows: a shape that writes the
// code, or a member it calls with its arguments, with or without the store of its own
// destination from W0 afterwards.

#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class Multiply_order : std::uint8_t { as_received, swapped };

// One member call as a shape sees it: the arguments, the member's three kinds and whether
// the family widens its byte and word factors with their sign.
struct Multiply_call {
    const Member_arguments& a;
    std::string_view left, right, dest; // "BT", "WD", "BI", "NM", "DW"; dest also "WR"
    bool signed_factors;
};

using Multiply_shape = void (*)(const Multiply_call&);

struct Multiply_row {
    Member_name name;
    Multiply_shape shape = nullptr; // nullptr for a forwarder
    Member_name forward_to = {};
    Multiply_order order = Multiply_order::as_received;
    bool store_after = false; // the forwarder then stores W0 into its own destination
};

std::span<const Multiply_row> integer_multiply_rows();
std::span<const Multiply_row> integer_multiply_dword_rows();
std::span<const Multiply_row> signed_integer_multiply_rows();

void register_integer_multiply_members(); // both blocks of MUL__
void register_signed_integer_multiply_members();

// What the two families share.
namespace multiply_detail {

// The kinds of a member from its name ("MUL__BT__WD__DW").
struct Member_kinds {
    std::string_view left, right, dest;
};
Member_kinds kinds_of_member(const Member_name& name);

// Runs a row of either family: its shape, or its forward and store.
void run_multiply_row(const Multiply_row& row, const Member_arguments& a, bool signed_factors);

// The product in its general form, for operands and destinations anywhere: the factors are
// loaded into W registers in an order and into registers that overwrite nothing still to be
// read, multiplied in hardware (the 32-bit product sequence where a factor is wider than
// 16 bits and the destination a dword) and stored.
void general_product(const Multiply_call& c);

// A variable in near RAM: no W register, pointer or far address, which the written-out
// shapes would have to work around.
bool in_near_ram(const std::string& operand);
// Each operand a near RAM variable or a constant, and the destination no pointer.
bool plain_operands(const Multiply_call& c);
// A W register that a multiply can write as its product's pair: W0, W2 ... W12 (W14's
// pair would be the stack pointer).
bool product_pair(const std::string& operand);

// W0 (W1:W0 for a dword) into the destination by its kind.
void store_from_w0(std::string_view kind, const std::string& dest, std::uint8_t bit);
// W1:W0 := W1:W0 * W3:W2 modulo 2^32; writes W4 and W5.
void emit_product_sequence();
// Both factors constants: the product folded into the destination's constant loader.
void fold_product(const Multiply_call& c);
// The two factors as dwords through the 32-bit product sequence, the right (or the left)
// one into W3:W2 first; widened by the family's rule.
void dword_factors_right_first(const Multiply_call& c);
void dword_factors_left_first(const Multiply_call& c);
// The first register of a dword destination that a two-word shift of W1:W0 can write
// directly (address at most 30, not W1, whose low word would be written before the high
// word reads W1); -1 when the shift goes through W1:W0 and a store.
int shift_pair_target(const std::string& dest);

} // namespace multiply_detail
