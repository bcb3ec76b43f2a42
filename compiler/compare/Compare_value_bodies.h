#pragma once
// The bodies that write the compare-to-value rows' code, and the run of one row.

#include "compiler/compare/Compares.h"

// A row's member: its comment line when show_expression_parts is set, then the constant
// result of its decision when that holds, else its body.
void run_compare_value_row(const Compare_value_row& row, const Member_arguments& a);
