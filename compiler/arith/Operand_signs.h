#pragma once
// The sign a member reads for each of its operands: the one the operand's value holds, as the
// dispatcher hands it over. A caller that had only the texts leaves signs_given false, and the
// operand's declared sign is read by its name instead.

#include "compiler/emit/Member_registry.h"
#include "compiler/symbols/Symbol_table.h"

inline bool left_operand_signed(const Member_arguments& a) {
    return a.signs_given ? a.left_signed : is_symbol_signed(a.left);
}
inline bool right_operand_signed(const Member_arguments& a) {
    return a.signs_given ? a.right_signed : is_symbol_signed(a.right);
}
inline bool dest_operand_signed(const Member_arguments& a) {
    return a.signs_given ? a.dest_signed : is_symbol_signed(a.dest);
}
