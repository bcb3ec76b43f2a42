#pragma once
// The signed compare-and-branch members "SCMP<OP>__<L>__<R>__DS": the twins of the unsigned
// members for relations the condition compiler marked signed, 216 in all, with the same
// arguments, comment line and rows (compiler/compare/Branch_compare.h). A row writes its own
// code (a shape), hands over to its unsigned twin (forward_to, not exchanged), or calls the
// member of the mirrored kinds with the operands exchanged.

#include "compiler/compare/Branch_compare.h"

#include <cstdint>
#include <span>
#include <string>

// Every signed row, in the order of its three sections: EQ and NE; GE and LE; GT and LT.
std::span<const Branch_compare_row> signed_compare_rows();
// The sections, each kept beside the shapes it names.
std::span<const Branch_compare_row> signed_equality_rows(); // EQ, NE (72 rows)
std::span<const Branch_compare_row> signed_ge_le_rows();    // GE, LE (72 rows)
std::span<const Branch_compare_row> signed_gt_lt_rows();    // GT, LT (72 rows)

// Registers the compare-and-branch rows and the compare-to-value rows
// (compiler/compare/Signed_compare_values.h).
void register_signed_compare_members();

// A constant as the signed members read it: as the C library's atol does, in 32 bits, wrapping
// (blanks, a sign, decimal digits up to the first other character: "2.5" is 2, "4294967295"
// is -1, no digits 0).
std::int32_t read_signed_compare_constant(const std::string& text);

// Where a constant lies against the signed range of a byte (8) or word (16) operand.
enum class Signed_range : std::uint8_t { below, inside, above };
Signed_range signed_range_of(std::int32_t value, int width);

// The warning of a relation that the operand's type decides, in pass 3: "Comparison will
// always be true because of variable type overload", or "... false ...".
void report_type_overload(bool always_true);
