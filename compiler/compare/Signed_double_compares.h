#pragma once
// The signed comparisons with a double on either side, "scmp<op>_<left>_<right>" and
// "bool_scmp<op>_<left>_<right>": the rows of the double table whose integer operands are read
// as two's complement numbers (compiler/compare/Double_compares.h).

// Registers the 156 signed members.
void register_signed_double_compare_members();
