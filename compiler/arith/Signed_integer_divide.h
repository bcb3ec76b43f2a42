#pragma once
// The signed integer division members ("SDIV__WD__NM__WD" ...), which an expression with a
// signed variable uses: one per kind of dividend, divisor and destination. Bytes and words
// are divided as signed values whatever their declared type, the quotient truncated toward
// zero: in 16 bits by the hardware's signed divide where both operands fit it, else in 32
// bits by the library routine.

#include "compiler/emit/Member_key.h"
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class Signed_divide_shape : std::uint8_t {
    // A bit divisor into a 16-bit destination: error 49, no code.
    refused,
    // Divisor into W2, dividend into W0, the divide skipped for a zero divisor.
    guarded,
    // The same; a word divisor in W2 to W15 is divided by where it stands.
    guarded_register_divisor,
    // A byte by a byte into a dword: the divisor read through its address in W1.
    byte_by_address,
    // A byte or word by a constant: short cuts for 0, 1 and -1, else the unguarded divide.
    by_constant,
    // A constant by a byte or word into a 16-bit destination.
    constant_dividend,
    // A bit by a constant: the guarded divide with the constant in W2.
    bit_by_constant,
    // Two constants: the quotient loaded as a constant.
    fold,
    // Both operands widened with their sign into W1:W0 and W3:W2, the routine called.
    routine,
    // A dword by a constant: short cuts for 0 and 1, else the routine.
    dword_by_constant,
    // A dword by a word into the working registers: the word widened by a multiply by 1.
    dword_by_word_working,
};

struct Signed_divide_row {
    Member_name name;
    Signed_divide_shape shape;
};

// The 125 members in the order of the Integer_member_set.
std::span<const Signed_divide_row> signed_integer_divide_rows();

// Adds the family's rows to the member registry.
void register_signed_integer_divide_members();

// The hardware's 16-by-16 signed divide of the dividend register by the divisor register
// ("W0", "W2"): the quotient in W0, the remainder in W1.
void emit_signed_divide16(const std::string& dividend, const std::string& divisor);
// The same, skipped when the divisor register is 0: W0 then keeps the dividend.
void emit_signed_guarded_divide16(const std::string& dividend, const std::string& divisor);

// The signed library routine that divides W1:W0 by W3:W2: the one that takes the operand
// unsigned_dword_operand names unsigned, else the one for two signed operands.
const char* signed_divide32_routine();
// W1:W0 divided by W3:W2 by that routine: requests it and writes its call.
void emit_signed_divide32_call();
