#pragma once
// The sign a member reads for each of its operands: the one the operand's value holds, as the
// caller hands it over.

#include "compiler/emit/Member_registry.h"

inline bool left_operand_signed(const Member_arguments& a) {
    return a.left_signed;
}
inline bool right_operand_signed(const Member_arguments& a) {
    return a.right_signed;
}
inline bool dest_operand_signed(const Member_arguments& a) {
    return a.dest_signed;
}
