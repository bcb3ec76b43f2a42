#pragma once
// The compare-and-branch shapes with a float side. A float relation is decided at run time by
// one entry of the soft-float comparison routine: the first operand goes to W0:W1 and the
// second to W2:W3 as single-precision values, the entry is called, and a branch on the status
// flags it leaves follows. EQ and NE call "___nesf2"; GE calls "___gesf2" and GT "___gtsf2",
// except in mode 2, where they call "___ltsf2" and "___lesf2" so that a NaN jumps; the row's
// condition is the branch. Each shape sets the required flag of its entry in every pass on the
// paths that call it, and no flag on a path settled while compiling.

#include "compiler/compare/Branch_compare.h"

#include <cstdint>
#include <string>
#include <string_view>

// A byte, constant, bit, word or dword on the left of a float (EQ, NE, GE, GT). Equality with
// a constant that reads as zero clears W2:W3 with one multiply and puts the float in W0:W1.
void compare_value_with_float(const Branch_compare_row& row, const Member_arguments& a);

// A float on the left of a byte, constant, bit, word or dword (GE, GT). A constant that reads
// as zero goes through the entry too: a test of the sign bit would find -0.0 below 0.
void compare_float_with_value(const Branch_compare_row& row, const Member_arguments& a);

// How a byte, word or dword side becomes a float: by its declaration (a variable declared
// signed through the signed routine), or always as a two's complement number (the signed
// members). A bit is 0 or 1 either way.
enum class Integer_conversion : std::uint8_t { by_declaration, signed_value };
void compare_value_with_float(const Branch_compare_row& row, const Member_arguments& a,
                              Integer_conversion integers);
void compare_float_with_value(const Branch_compare_row& row, const Member_arguments& a,
                              Integer_conversion integers);

// One operand of a float comparison routine: a float (fl), a constant (nm), or a byte, word,
// dword or bit converted by `integers`, bound for the register pair W<pair>:W<pair + 1>.
struct Float_operand {
    Compare_kind kind;
    std::string text;
    std::uint8_t bit = 0;
    int pair = 0;
    bool is_signed = false; // the sign the integer's value holds
};
// Loads both operands into their pairs, the first one first unless that would overwrite an
// operand not yet read or the first's result, then the other way round; a float held in the
// registers the other load needs waits on the stack. Before pass 4, which writes nothing, the
// loads run in the given order so that the converters set their routines' flags.
void load_float_operands(const Float_operand& first, const Float_operand& second,
                         Integer_conversion integers);

// Two floats (EQ, NE, GE, GT). GE and GT of one variable with itself are settled while
// compiling; EQ and NE never are (a NaN is not equal to itself), and they go through the
// routine so that a positive and a negative zero are equal.
void compare_float_with_float(const Branch_compare_row& row, const Member_arguments& a);

// LE and LT of two floats: one variable with itself settled while compiling, otherwise the
// row's forwarded call with the operands exchanged.
void compare_float_pair_mirrored(const Branch_compare_row& row, const Member_arguments& a);

// The entry of the float comparison routine that an operator with code of its own calls in
// that mode: in mode 2 (jump when the relation fails) GE and GT call the entries of LT and LE,
// which report an unordered pair as 1, otherwise their own, which report it as -1.
std::string_view float_compare_entry(Compare_operator op, int mode);

// A float constant's value formatted again: general format, up to 15 significant digits, "."
// as the decimal separator.
std::string float_constant_text(double value);
