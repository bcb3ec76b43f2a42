#pragma once
// The signed compare-and-branch members of a byte, word or dword variable against a constant,
// and of a bit against a constant. The constant is read as atol reads it, in 32 bits
// (read_signed_compare_constant). A member's table of cases, tested from the top, picks the
// shortest code for the constant: a compare with zero, a 5-bit literal, a register compare,
// or a test of the variable's sign bit. A byte or word member's table first tests the signed
// range of the variable's type: outside it the relation has one outcome for every value,
// written as "Goto <label>" or nothing, with the warning that says which.

#include "compiler/compare/Branch_compare.h"

#include <cstdint>
#include <limits>
#include <span>

namespace signed_compare {

enum class Constant_form : std::uint8_t {
    always,          // "Goto <label>", warning "... always be true ..."
    never,           // nothing, warning "... always be false ..."
    cp0,             // "Cp0.<size> x"
    add_literal,     // x into W0; "Add.<size> W0,#<-c>,[W15]"
    sub_literal,     // x into W0; "Sub.<size> W0,#<k>,[W15]"
    registers,       // x into W1, k into W0; "Sub.<size> W1,W0,[W15]"
    sign_clear,      // a jump when x's sign bit is clear
    sign_set,        // a jump when it is set
    dword_literal,   // x into W0:W1; "Sub.w W0,#<k>,[W15]", "Subb.w W1,#0,[W15]"
    dword_word,      // x into W0:W1, k into W2; "Sub.w W0,W2,[W15]", "Subb.w W1,#0,[W15]"
    dword_registers, // x into W2:W3, k into W0:W1; "Sub.w W2,W0,[W15]", "Subb.w W3,W1,[W15]"
    dword_two_words, // the same with k's low and high words loaded one by one
};

// Where a word's sign bit is tested: bit 15 of the word, or bit 7 of its high byte "<x>H".
enum class Sign_bit : std::uint8_t { of_word, of_high_byte };

constexpr std::int64_t lowest_constant = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t highest_constant = std::numeric_limits<std::int32_t>::max();

struct Constant_case {
    std::int64_t low; // the constants the case takes
    std::int64_t high;
    Constant_form form;
    // The branch after a compare. For a sign-bit test, the branch of the register compare
    // with c itself that an operand through a pointer (which has no part names) takes instead.
    Condition_code condition = cond_z;
    bool less_one = false; // the compare takes k = c - 1 rather than c
    Sign_bit sign_bit = Sign_bit::of_word;
};

using Constant_table = std::span<const Constant_case>;

// The first case of the table that takes the constant, written for the row's variable (the
// side that is not NM).
void compare_with_constant(const Branch_compare_row& row, const Member_arguments& a,
                           Constant_table table);

// The tables of the greater-or-equal and less-or-equal members.
void constant_at_least_byte(const Branch_compare_row& row, const Member_arguments& a); // c >= b
void constant_at_most_byte(const Branch_compare_row& row, const Member_arguments& a);  // c <= b
void constant_at_most_word(const Branch_compare_row& row, const Member_arguments& a);  // c <= w
void word_at_least_constant(const Branch_compare_row& row, const Member_arguments& a); // w >= c
void word_at_most_constant(const Branch_compare_row& row, const Member_arguments& a);  // w <= c
void constant_at_least_dword(const Branch_compare_row& row, const Member_arguments& a);
void constant_at_most_dword(const Branch_compare_row& row, const Member_arguments& a);
void dword_at_least_constant(const Branch_compare_row& row, const Member_arguments& a);
void dword_at_most_constant(const Branch_compare_row& row, const Member_arguments& a);

// A byte (left) against the constant 0: "Cp0.b <byte>" and the row's condition; any other
// constant goes to the row's forwarded member, the operands exchanged.
void byte_against_zero_or_mirrored(const Branch_compare_row& row, const Member_arguments& a);

} // namespace signed_compare
