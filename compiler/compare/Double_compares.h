#pragma once
// The comparisons with a double on either side: "cmp<op>_<left>_<right>" and their value forms
// "bool_cmp<op>_<left>_<right>", unsigned and signed ("scmp", "bool_scmp"), six operators over
// thirteen kind pairs. One table of rows over one engine. A row's member is of one of three
// forms:
// - own: both operands brought into the working registers as doubles, the operand bound for
//   W4..W7 first, then the one bound for W0..W3, a call of the double comparison routine's
//   entry and one branch on the flags it leaves. EQ and NE put the left operand into W4..W7,
//   the orderings the right one.
// - forward: EQ and NE with a non-double left call the member of the exchanged pair, a bit
//   number travelling with its operand.
// - value: the row's jump member with the label "1f", then the value tail.
// The unsigned members convert a byte, word or dword by its declaration, the signed ones always
// as a two's complement number.

#include "compiler/compare/Branch_compare.h"
#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string_view>

enum class Double_kind : std::uint8_t { dbl, flt, dword, word, bit, num, byte };
enum class Double_form : std::uint8_t { own, forward, value };

struct Double_compare_row {
    Member_name name; // "cmpge_double_word", "bool_scmpne_bit_double" ...
    bool is_signed;
    Compare_operator op;
    Double_kind left;
    Double_kind right;
    Double_form form;
    Member_name callee = {}; // the member a forward or value row calls
};

// Every row: the unsigned section, then the signed one (156 each).
std::span<const Double_compare_row> double_compare_rows();
std::span<const Double_compare_row> unsigned_double_compare_rows();
std::span<const Double_compare_row> signed_double_compare_rows();

// What a row's member does.
void run_double_compare_row(const Double_compare_row& row, const Member_arguments& a);

// The entry of the double comparison routine that an own ordering or equality member calls in
// the mode given: in mode 2 (jump when the selector's relation is false) an ordering member
// calls the entry of the relation it complements and keeps its own branch, so that an
// unordered pair (a NaN) jumps.
std::string_view double_compare_entry(Compare_operator op, int mode);

// Registers the 156 unsigned members.
void register_double_compare_members();
