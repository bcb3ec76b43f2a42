#pragma once

// The member grids of the integer arithmetic families: one member called
// directly with its operands and destination in the places a setup names, over its kinds'
// edge values, against a reference that widens and combines the operands as the family does.

#include "support/Value_grid.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where an operand or the destination is for one run of a member.
enum class Where {
    ram,
    far,
    reg,      // a W register: W2 or W3 by slot (W6:W7, W8:W9 for a dword); W4 (W4:W5) for dest
    w0,       // W0 (W0:W1)
    w1,       // W1 (a dword: W2:W3)
    pointer,  // "[W3]"
    word_bit, // a bit operand or destination as a bit of a word in RAM, not bit 0
};

struct Member_setup {
    std::string title;
    Where left = Where::ram;
    Where right = Where::ram;
    Where dest = Where::ram;
    bool in_place = false;        // the destination is the left operand
    bool same = false;            // the right operand is the left one
    bool declared_signed = false; // byte, word and dword operands in memory declared signed
};

// The one setup with the operands and the destination in RAM.
const std::vector<Member_setup>& in_ram_setup();
// The one setup in RAM with the byte, word and dword operands and destination declared signed
// (the unsigned units convert by the declarations, the signed ones whatever they are).
const std::vector<Member_setup>& declared_signed_setup();

// The bit a bit operand takes in a W register or a word, by slot (0 for the left operand).
std::uint8_t bit_number(std::size_t slot, Where where);

// The placements that the families' member grids try, one group per kind of hazard: the
// scratch registers holding operands, far RAM, pointers, bits away from bit 0, the
// destination as an operand.
struct Member_placements {
    std::vector<Member_setup> registers;
    std::vector<Member_setup> w0_and_w1;
    std::vector<Member_setup> w0_destination;
    std::vector<Member_setup> far;
    std::vector<Member_setup> pointer;
    std::vector<Member_setup> bit_positions;
    std::vector<Member_setup> in_place;
    std::vector<Member_setup> with_itself;
};
const Member_placements& member_placements();

// The product's high and middle words are those of the 32-bit product of the operands taken
// as 16-bit values: a byte widened by its declared type, a constant's low 16 bits, a bit 0
// or 1; the high word is bits 16 to 31, the middle word bits 8 to 23. Two constants are
// multiplied with all their 32 bits, as the folds do.
// The remainder and the quotient divide the 32-bit values, unsigned, or signed with C's
// truncation in the families that sign-extend; a divisor 0 at run time leaves the dividend
// as remainder, and as quotient where both operands fit the 16-bit divide (the 32-bit
// routines give all ones, or 1 for a negative dividend when signed). Two constants'
// quotient is folded in 32 bits, a divisor 0 counting as 1.
// The digit is digit n (the right operand's low byte) of the left operand in decimal, 0 from
// n = 10 on (from 5 on in 16 bits); the reversal the left operand's lowest n - 1 bits in
// reverse order, each round past the width shifting in a 1, 0 for n = 0. Both read the left
// operand as a 16-bit value, a constant from -32768 to 65535 too (a digit of any other
// constant, read as a signed 32-bit number, reads it at 32 bits), or at 32 bits in the wide
// members; a byte or word widens by its declared type. Into the working registers they leave a
// word, the wide reversal a dword.
// The shifts (the right shift arithmetic where the family sign-extends) read their value and
// count by the member's form: see shift_result.
// AND, OR and XOR combine the operands' bit patterns: a byte or word widened with zeros
// (the family does not sign-extend), a bit 0 or 1, a constant's 32 bits.
enum class Member_operation {
    sum,
    difference,
    product,
    high_word,
    middle_word,
    remainder,
    quotient,
    digit,
    reversal,
    shift_left,
    shift_right,
    bitwise_and,
    bitwise_or,
    bitwise_xor
};

// How a family reads and combines its operands.
struct Member_family {
    Member_operation operation = Member_operation::sum;
    // Bytes and words widen with their sign at their own width, whatever their declared
    // type; otherwise with zeros (the high and middle words: by their declared type).
    bool sign_extends = false;
    std::vector<std::string> constants;     // a constant operand's values, one program each
    std::vector<std::string> few_constants; // when both operands are constants
    bool wide = false;                      // a digit or reversal member of the 32-bit routine
};

// The constants of the unsigned families.
const std::vector<std::string>& unsigned_member_constants();
const std::vector<std::string>& few_unsigned_member_constants();

// A member's kinds, from its name ("ADD__BT__NM__WD", "SSUB__BT__NM__WD").
struct Member_kinds {
    std::string left, right, dest;
};
Member_kinds kinds_of(std::string_view name);

// A shift member's result. A constant count is read whole (a byte shifted right: its low
// byte); past the value's width the result is 0, and the sign in every place for the
// arithmetic shift (a byte into a byte, a bit or W0 is 8 bits wide, other 16-bit forms 16, a
// dword 32). A variable count in
// the 16-bit forms is the register's low five bits, 16 to 31 giving 0 (the arithmetic shift:
// the sign); the 32-bit loop counts the count as loaded, a byte or a word, as a signed word:
// 0 and 32769 up leave the value, 32 to 32768 shift every bit out. Two constants: the count's
// low five bits, logically. A left shift widens a byte or word by its declared type
// (value_signed), the logical right shift with zeros, the arithmetic one with its sign; a
// constant value beyond 16 bits (signed, arithmetically) shifted right by a variable takes
// the loop. A bit destination takes bit 0 of the result.
struct Shift_operands {
    std::uint64_t value = 0; // at its operand's width; a constant's 32 bits
    std::uint64_t count = 0; // likewise; a bit 0 or 1
    bool value_signed = false;
};
std::uint64_t shift_result(std::string_view name, const Shift_operands& x);

// The grid of one member in one setup; false when the setup does not apply to its kinds.
bool member_grid(std::string_view name, const Member_setup& s, const Member_family& family,
                 Member_grid& grid);

// Every combination of integer operand and destination kinds (without a dword operand when
// with_dword_operands is false) that the dispatcher resolves under the operator code calls a
// registered member, one whose name begins with the prefix when one is given.
void expect_member_for_every_combination(int code, std::string_view prefix = {},
                                         bool with_dword_operands = true);
