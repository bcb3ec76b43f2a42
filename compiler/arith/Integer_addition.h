#pragma once
// The unsigned integer addition members ("ADD__BT__NM__WD" ...): one per kind of left
// operand, right operand and destination, 125 in all. Those with a dword operand or a dword
// destination are in Integer_addition_dword.cpp.

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Widening_policy.h"
#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// How a forwarding row passes its arguments on: as received, or with the two operands (each
// with its bit number) exchanged and the destination kept.
enum class Addition_order : std::uint8_t { as_received, swapped };

// One member: a shape that writes its code, or the member it calls with its arguments.
struct Addition_row {
    Member_name name;
    Member_function shape = nullptr; // nullptr for a forwarder
    Member_name forward_to = {};
    Addition_order order = Addition_order::as_received;
};

// The 64 members of bytes, words, bits and constants, and the 61 with a dword, in the
// order of their Parts' tables.
std::span<const Addition_row> integer_addition_rows();
std::span<const Addition_row> integer_addition_dword_rows();

// Adds the family's rows to the member registry.
void register_integer_addition_members();
void register_integer_addition_dword_members();

// What the two units of the family share.
namespace addition_detail {

constexpr std::int32_t indirect = -1;

using member_operands::bit_value_into;
using member_operands::forward_member;
using member_operands::is_byte_register;
using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::is_w0;
using member_operands::register_of;
using member_operands::same_operand;
using member_operands::suffix;
using member_operands::unary_into_w0;
using member_operands::w;
using member_operands::wreg;

// The shapes that widen a byte or a word into a word or dword sum, with the family's
// widening: the unsigned rows pass zero_extension (the movers that extend by the declared
// type), the signed family sign_extension.
void byte_plus_byte_to_word(const Member_arguments& a, const Widening_policy& p);
void byte_plus_constant_to_word(const Member_arguments& a, const Widening_policy& p);
void byte_plus_bit_to_word(const Member_arguments& a, const Widening_policy& p);
void byte_plus_word_to_word(const Member_arguments& a, const Widening_policy& p);
void byte_plus_byte_to_dword(const Member_arguments& a, const Widening_policy& p);
void byte_plus_constant_to_dword(const Member_arguments& a, const Widening_policy& p);
void byte_plus_bit_to_dword(const Member_arguments& a, const Widening_policy& p);
void byte_plus_word_to_dword(const Member_arguments& a, const Widening_policy& p);
void byte_plus_dword_to_dword(const Member_arguments& a, const Widening_policy& p);
void constant_plus_word_to_dword(const Member_arguments& a, const Widening_policy& p);
void bit_plus_word_to_dword(const Member_arguments& a, const Widening_policy& p);
void word_plus_word_to_dword(const Member_arguments& a, const Widening_policy& p);
// Unsigned, the word adds only the carry into the dword's high word; signed, it is widened.
void word_plus_dword_to_dword(const Member_arguments& a, const Widening_policy& p);

using Widening_shape = void (*)(const Member_arguments&, const Widening_policy&);

// A widening shape as a row's member, with the policy fixed.
template <Widening_shape shape, const Widening_policy& policy>
void widened_with(const Member_arguments& arguments) {
    shape(arguments, policy);
}

// The row's call: its shape, or the member it forwards to.
void run_addition_row(const Addition_row& row, const Member_arguments& arguments);

// Registers every row of a table: a shape as itself, a forwarder through run_addition_row.
template <typename Rows> void register_addition_rows(const Rows& rows) {
    register_member_rows(rows, run_addition_row);
}

} // namespace addition_detail
