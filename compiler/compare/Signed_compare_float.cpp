/*
 * Compares two operands as floats by calling a library routine that takes them in W0:W1 and W2:W3.
 * The caller picks the pair for the left operand, and the right one gets the other.
 */
#include "compiler/compare/Signed_compare_float.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/compare/Compare_float.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"

#include <string>

namespace signed_compare {

constexpr int first_pair = 0;  // W0:W1
constexpr int second_pair = 2; // W2:W3

void call_float_value_routine(std::string_view routine, Compare_kind left, Compare_kind right,
                              const Member_arguments& a, bool left_in_w2) {
    const std::string entry(routine);
    request_library_routine(entry);
    const Float_operand l{left, a.left, a.left_bit, left_in_w2 ? second_pair : first_pair,
                          left_operand_signed(a)};
    const Float_operand r{right, a.right, a.right_bit, left_in_w2 ? first_pair : second_pair,
                          right_operand_signed(a)};
    // The operand bound for W2:W3 is passed first in both branches, so left_in_w2 swaps the
    // arguments as well as the pairs.
    if (left_in_w2)
        load_float_operands(l, r, Integer_conversion::signed_value);
    else
        load_float_operands(r, l, Integer_conversion::signed_value);
    emit_call(entry);
}

} // namespace signed_compare
