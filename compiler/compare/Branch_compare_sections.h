#pragma once
// The three sections of the compare-and-branch table, each kept beside the shapes it names.

#include "compiler/compare/Branch_compare.h"

#include <span>

// The byte, constant, bit and word pairs (96 rows).
std::span<const Branch_compare_row> integer_compare_rows();
// The pairs with a dword side and no float side (54 rows).
std::span<const Branch_compare_row> dword_compare_rows();
// The pairs with a float side (66 rows).
std::span<const Branch_compare_row> float_compare_rows();
