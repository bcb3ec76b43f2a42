#pragma once
// The unsigned division members with a dword operand or a dword destination, one row each:
// the member's given name, the way it divides, and its operand and destination kinds.

#include "compiler/emit/Member_key.h"
#include "compiler/expr/Operand_kind.h"

#include <array>
#include <cstddef>
#include <string_view>

enum class Divide_dword_shape {
    // Both operands widened into W1:W0 and W3:W2, the 32-bit routine called.
    library,
    // A constant dividend over the routine; 0 gives 0 without a division.
    constant_dividend,
    // A dword by a constant: moves and shifts for 1 and powers of two, else the routine.
    constant_divisor,
    // A dword by a constant into the working registers: the routine for all but 0 and 1.
    working_constant_divisor,
    // The hardware's 16-bit divide, skipped for a divisor of 0 (the dividend is kept).
    guarded16,
    // The same, the byte divisor read through its address in W1.
    guarded16_byte_by_address,
    // A byte or word by a constant: the hardware divide without a guard.
    constant_divisor16,
    // A bit by a constant: the guarded divide with the constant in W2.
    guarded_constant_divisor16,
    // Two constants: the quotient loaded as a constant.
    fold,
    // A dword by a word in two hardware divides.
    two_step,
};

struct Divide_dword_row {
    Member_name name;
    Divide_dword_shape shape;
    Operand_kind left;
    Operand_kind right;
    Operand_kind dest; // A: the quotient stays in the working registers
};

inline constexpr std::size_t divide_dword_row_count = 61;
const std::array<Divide_dword_row, divide_dword_row_count>& divide_dword_rows();
