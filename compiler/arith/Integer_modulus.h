#pragma once
// The remainder members: the unsigned "MOD__BT__NM__WD" ... and the signed "SMOD__..." (125
// each, Signed_integer_modulus.cpp). The 16-bit hardware divide leaves the remainder in W1,
// the 32-bit routines in W5:W4; a constant power of two up to 128 becomes a mask in the
// unsigned family. The signed family runs the same shapes with its own divide ("Div.SW"), its
// routine and its widening loads, and gives the remainder the dividend's sign.

#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One member call as a shape sees it: the arguments, the member's kinds and whether the
// family divides signed numbers.
struct Modulus_call {
    const Member_arguments& a;
    std::string_view left, right, dest;
    bool is_signed;
};

using Modulus_shape = void (*)(const Modulus_call&);

// A shape, or the member it calls with its arguments unchanged.
struct Modulus_row {
    Member_name name;
    Modulus_shape shape = nullptr;
    Member_name forward_to = {};
};

std::span<const Modulus_row> integer_modulus_rows();
std::span<const Modulus_row> signed_integer_modulus_rows();

void register_integer_modulus_members();
void register_signed_integer_modulus_members();

namespace modulus_detail {

void run_modulus_row(const Modulus_row& row, const Member_arguments& a, bool is_signed);

// The remainder for operands and destinations anywhere: a 16-bit divide where both
// operands fit it, a plain result where a constant divisor is beyond every 16-bit dividend,
// else the 32-bit routine; the divisor 0 at run time leaves the dividend.
void general_remainder(const Modulus_call& c);
// Two constants: the remainder folded into the destination's constant loader (a divisor 0
// counts as 1).
void fold_remainder(const Modulus_call& c);
// A bit divisor with a destination narrower than a dword: refused in pass 3, no code.
void refuse_bit_divisor(const Modulus_call& c);

// The remainder in W1 (after the 16-bit divide) or W5:W4 (after the routine) into the
// destination by its kind; a dword destination takes W1 widened by the family's rule.
void store_remainder(const Modulus_call& c, int reg, const std::string& dest);

// A constant divisor 0 or 1 (or 0 only) gives 0 without a divide; other divisors take the
// general form.
void constant_divisor_zero_is_zero(const Modulus_call& c);
void constant_divisor_zero_only(const Modulus_call& c);
// A byte by a byte into a dword, the divisor byte read through its address.
void byte_by_byte_to_dword(const Modulus_call& c);
// A dword by a word into W0: the dividend waits in W5:W4 while the divisor widens.
void dword_by_word_to_w0(const Modulus_call& c);

// Each operand in near RAM or a constant, and the destination no pointer.
bool plain_operands(const Modulus_call& c);

// W5:W4 := the remainder of W1:W0 by W3:W2 through the signed routine that fits the operands
// (signed_divide32_routine), with the dividend's sign; W1:W0 := the quotient.
void signed_divide32_remainder();

} // namespace modulus_detail
