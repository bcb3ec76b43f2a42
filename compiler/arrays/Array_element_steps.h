#pragma once
// What every array element member shares: the call convention, the operand tests, the comment
// line, the element of a constant index and the index refusals.
//
// Members are called by their given names through the member registry. Their arguments sit in
// Member_arguments as follows:
//   left, left_bit    the array operand text (left_bit unused)
//   right, right_bit  the index text and, for a BitIndex member, the index bit
//   dest, dest_bit    a load's destination or a store's source, with its bit number
//   mode              the float-array members' signed flag
//   left_signed       the array's sign, which its elements have
//   right_signed      the index's sign
//   dest_signed       a store's source's own sign (a load reads none)
// A WREG0in member has no source; its dest is "WREG0".

#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Widenings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace array_steps {

enum class Array_kind : std::uint8_t { byte, word, dword, float_array };

// The arguments of a load member (array, index[, index bit], destination[, bit]) and of a
// store member (source[, source bit], array, index[, index bit]).
Member_arguments load_arguments(const std::string& array, const std::string& index,
                                std::uint8_t index_bit, const std::string& dest,
                                std::uint8_t dest_bit, int flag = 0);
Member_arguments store_arguments(const std::string& source, std::uint8_t source_bit,
                                 const std::string& array, const std::string& index,
                                 std::uint8_t index_bit, int flag = 0);

// The signs of the values an element member works on, as the caller's values hold them.
struct Element_signs {
    bool array = false;  // the array's, which its elements have
    bool source = false; // a store's source; a value in a register has none of its own
    bool index = false;  // the index's
};
// The arguments with those signs given.
Member_arguments with_signs(Member_arguments arguments, Element_signs signs);
// The signs a member reads: the array's (its elements'), and a store's source's own.
bool element_signed(const Member_arguments& a);
bool store_source_signed(const Member_arguments& a);
// The signs of a widening into a W register or a load's destination: the value's own; the
// register holds none of its own.
inline Move_signs into_register(bool source_signed) {
    return {source_signed, false};
}
// The arguments with a register in place of the value: it has no sign of its own.
Member_arguments with_register_value(Member_arguments arguments, const std::string& reg);

// Operand tests on get_operand_address: a W register (0 to 30 read unsigned), an even one,
// indirect (-1), far (0x2000 or more read unsigned, so indirect too), W0 itself.
std::int32_t address_of(const std::string& operand);
bool is_w_register(const std::string& operand);
bool is_even_w_register(const std::string& operand);
bool is_indirect(const std::string& operand);
bool is_far(const std::string& operand);
bool is_w0(const std::string& operand);
// The W register's number (its address / 2) and its instruction text "W<n>".
int w_number(const std::string& operand);
std::string w_text(const std::string& operand);
// A word index that is W2 to W15.
bool is_index_register(const std::string& operand);
// A word index in W0 or W1, which no member can use.
bool is_w0_or_w1(const std::string& operand);

// With show_expression_parts set: "; <name> <operands>" through emit_line.
void member_comment(std::string_view name, const std::string& operands);
// "[<index>]" or "[<index>.<bit>]".
std::string bracketed(const std::string& index);
std::string bracketed(const std::string& index, std::uint8_t bit);
// "<variable>.<bit>".
std::string dotted(const std::string& variable, std::uint8_t bit);

// A constant's text read as a decimal integer: leading blanks, an optional sign, then digits
// up to the first other character (none gives 0), accumulated modulo 2^32.
std::uint32_t decimal_value(std::string_view text);
// The same written back in signed decimal ("07" gives "7", "+3" gives "3").
std::string decimal_text(std::string_view text);

// The element operand of a constant index, by the array operand's category and the array
// kind's own category sets: the array and "_<index>", the element symbol's text with its last
// character replaced, or the array operand itself. Byte arrays take the index text as given,
// the others its decimal_text. When the formed name is no symbol (the index is negative or
// past the last element), reports "Array index out of range" in pass 3.
std::string constant_index_element(Array_kind kind, const std::string& array,
                                   const std::string& index);

// The W0/W1 index refusals, in pass 3.
void refuse_index_register();      // "Cannot use WREG0 or WREG1 as the Index of the array"
void refuse_index_for_operation(); // "Cannot use WREG0 or WREG1 for this operation"

// An integer element of `bytes` (1, 2 or 4) converted into a Float or Double by the array's
// own sign. The element's sign comes with it: the place it was loaded into (W0, an element
// symbol) holds no sign of its own to ask for.
void convert_element_to_real(int bytes, bool is_signed, bool to_double, const std::string& source,
                             const std::string& dest);

// Calls another member by its key with these arguments (a forward to a sibling).
void forward(const Member_key& key, const Member_arguments& arguments);
inline void forward(const Member_name& name, const Member_arguments& arguments) {
    forward(name.key, arguments);
}

} // namespace array_steps
