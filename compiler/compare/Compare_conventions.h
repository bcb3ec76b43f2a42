#pragma once
// What every compare-and-branch member shares: the comment line, the classes of operand
// addresses, how a constant's text is read, and the value tail's parts.

#include "compiler/compare/Branch_compare.h"

#include <cstdint>
#include <string>
#include <string_view>

// With show_expression_parts on, "; <name> <left>[,<bit>],<right>[,<bit>],<label>", a bit
// number standing behind a BI operand; nothing when it is off.
void emit_compare_comment(const Branch_compare_row& row, const Member_arguments& a);
// The same line for a compare-to-value member, which takes no label:
// "; <name> <left>[,<bit>],<right>[,<bit>]".
void emit_compare_value_comment(std::string_view name, Compare_kind left, Compare_kind right,
                                const Member_arguments& a);

// The arguments of a forwarded call: the same, or left and right exchanged with their bit
// numbers; the label stays.
Member_arguments exchanged_arguments(const Member_arguments& a);

// Where an operand is, by its data address: through a pointer register (address -1), a working
// register W0 to W15 (addresses 0 to 30; register = address / 2), or a variable in RAM, near or
// far (loaded through a mover).
enum class Operand_place : std::uint8_t { indirect, wreg, ram };
struct Operand_class {
    Operand_place place;
    int wreg = -1;             // the register's number, for a wreg operand
    std::int32_t address = -1; // the address as get_operand_address gave it
};
Operand_class classify_compare_operand(const std::string& text);
// The W registers, bit n for Wn, that an operand of that many words occupies, or points
// through; none for a variable in RAM.
std::uint32_t compare_operand_registers(const std::string& text, int words);
// "W<n>".
std::string wreg_text(int n);

// A constant's text as the members read it: blanks, an optional sign, then decimal digits up
// to the first other character (no digits: 0); a "$", "%" or "0x" literal by its digits. The
// whole value, sign applied, so that a member can tell whether it fits its operand.
std::int64_t read_compare_constant(const std::string& text);
// The same value as an unsigned 32-bit number: a negative text as its two's complement.
std::uint32_t compare_constant_u32(const std::string& text);
// The text as a double-precision number (two constants compared while compiling).
double read_compare_number(const std::string& text);

// Whether "l op r" holds, for what a member settles while compiling.
template <typename T> bool relation_holds(Compare_operator op, T l, T r) {
    switch (op) {
    case Compare_operator::eq:
        return l == r;
    case Compare_operator::ne:
        return l != r;
    case Compare_operator::ge:
        return l >= r;
    case Compare_operator::le:
        return l <= r;
    case Compare_operator::gt:
        return l > r;
    case Compare_operator::lt:
        return l < r;
    }
    return false;
}
