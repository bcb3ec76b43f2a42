#pragma once
// The unsigned integer subtraction members ("SUB__WD__NM__WD" ...): one per kind of left
// operand, right operand and destination, left minus right, 125 in all. Those with a dword
// operand or a dword destination are in Integer_subtraction_dword.cpp. The signed family
// runs the same shapes with the sign-extending widening policy.

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Widening_policy.h"
#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// How a forwarding row passes its arguments on: as received, or with the two operands (each
// with its bit number) exchanged and the destination kept.
enum class Subtraction_order : std::uint8_t { as_received, swapped };

using Subtraction_shape = void (*)(const Widening_policy& policy, const Member_arguments&);

// One member: the shape that writes its code (by its number in the family's list of shapes)
// with the policy that widens its narrow operands, or the member it calls with its arguments.
struct Subtraction_row {
    Member_name name;
    int shape_number = 0;
    Subtraction_shape shape = nullptr; // nullptr for a forwarder
    Member_name forward_to = {};
    Subtraction_order order = Subtraction_order::as_received;
    const Widening_policy* policy = &zero_extension;
};

// The 64 members of bytes, words, bits and constants, and the 61 with a dword, in the
// order of the integer member set.
std::span<const Subtraction_row> integer_subtraction_rows();
std::span<const Subtraction_row> integer_subtraction_dword_rows();

// Adds the family's rows to the member registry.
void register_integer_subtraction_members();
void register_integer_subtraction_dword_members();

// The shapes the signed family runs with its own policy.
namespace subtraction_shapes {

// What an operand is: a byte, a word, a bit, a constant or a dword (of which a narrow result
// reads only the low byte or word).
enum class Part : std::uint8_t { byte, word, bit, constant, dword };
// The destination kinds: the working registers, a byte, a bit, a word, a dword.
enum class Dest : std::uint8_t { wr, byte, bit, word, dword };

// A word difference of two operands widened into W registers.
template <Part l, Part r, Dest d>
void word_difference(const Widening_policy& policy, const Member_arguments& a);
// A byte minus a constant into a word.
void byte_minus_constant_to_word(const Widening_policy& policy, const Member_arguments& a);
// A word minus a constant into a word.
void word_minus_constant_to_word(const Widening_policy& policy, const Member_arguments& a);
// The 32-bit pair subtraction of two widened operands; left_pair is W2 or W0.
template <Part l, Part r, int left_pair>
void pair_difference(const Widening_policy& policy, const Member_arguments& a);
// A byte, a word or a dword minus a constant into a dword.
void byte_minus_constant_to_dword(const Widening_policy& policy, const Member_arguments& a);
void word_minus_constant_to_dword(const Widening_policy& policy, const Member_arguments& a);
void dword_minus_constant_to_dword(const Widening_policy& policy, const Member_arguments& a);

} // namespace subtraction_shapes

// What the units of the family share.
namespace subtraction_detail {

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

// The row's call: its shape with its policy, or the member it forwards to.
void run_subtraction_row(const Subtraction_row& row, const Member_arguments& arguments);

template <typename Rows> void register_subtraction_rows(const Rows& rows) {
    register_member_rows(rows, run_subtraction_row);
}

// The registers a load into W0 would overwrite the operand in (W0 or a pointer in W0).
bool reads_w0(const std::string& operand);

std::string decimal(std::uint32_t value);
std::uint32_t value_of(const std::string& constant);

// W<reg> := the operand as a value of the width (8, 16 or 32 bits; W<reg+1> the high word),
// a byte or a word widened by the policy; and what that load overwrites besides.
struct Operand {
    subtraction_shapes::Part part;
    const std::string& text;
    std::uint8_t bit = 0;
    bool is_signed = false; // the sign the operand's value holds
};
enum class Width : std::uint8_t { byte, word, dword };
void load(const Widening_policy& policy, const Operand& x, int reg, Width width);

// Loads a into W<ra> and b into W<rb>, a first unless that would overwrite an operand still
// to be read: then in the other order, or into other registers among W0 to W3 (pairs W0
// and W2 for dwords). Returns the registers that a and b went into.
struct Loaded {
    int a;
    int b;
};
Loaded load_two(const Widening_policy& policy, const Operand& a, int ra, const Operand& b, int rb,
                Width width);

// Bit 0 of W<acc> into var.bit.
void store_bit0(int acc, const std::string& var, std::uint8_t bit);

} // namespace subtraction_detail
