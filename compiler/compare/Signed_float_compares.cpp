/*
 * Fixes the integer conversion to the signed one for the shared float compares, since a row's
 * shape receives only row and arguments.
 */
#include "compiler/compare/Signed_float_compares.h"

#include "compiler/compare/Compare_float.h"

// A byte holding 200 thus enters the comparison as -56.0.
void signed_value_against_float(const Branch_compare_row& row, const Member_arguments& a) {
    compare_value_with_float(row, a, Integer_conversion::signed_value);
}

// A word 0xFFFF on the right counts as -1.0, not 65535.0.
void float_against_signed_value(const Branch_compare_row& row, const Member_arguments& a) {
    compare_float_with_value(row, a, Integer_conversion::signed_value);
}
