#pragma once
// The bitwise members: AND ("AND__BT__NM__WD" ...), OR ("OR__...") and XOR ("XOR__..."), 125
// each. One engine writes all three over an operator descriptor (the mnemonic, the bit gate,
// the shortcuts of a destination that is its own left operand, how two constants fold); each
// family is a table of rows, OR's being AND's with its own rows put over them, XOR's OR's
// with its own. Operands are bit patterns: a byte or word widens with zeros whatever its
// declared type, a bit is 0 or 1, a constant has its 32 bits; a bit destination takes bit 0
// of the result.

#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string_view>

// The code a row's member writes itself.
enum class Bitwise_shape : std::uint8_t {
    forward,              // none: the row calls forward_to
    accumulate,           // low byte of L op R into W0
    accumulate_byte,      // the same, into a byte
    accumulate_bit,       // the same, bit 0 into a bit
    accumulate_word,      // the same, zero-extended into a word
    byte_core,            // byte op byte into a byte, by where the three are
    word_core,            // word op word into a word, by where the three are
    byte_word_byte,       // byte op word into a byte: in place, or through W0
    byte_word_word,       // byte op word into a word: the upper byte is the word's or 0
    word_byte_word,       // word op byte into a word, the byte widened with zeros
    word_byte_word_w2,    // the same, the byte widened into W2 first (OR)
    byte_constant_byte,   // byte op constant into a byte, with the in-place shortcuts
    byte_constant_word,   // byte op constant into a word (AND)
    byte_constant_bit,    // byte op constant into a bit (AND)
    word_constant_word,   // word op constant into a word, with the in-place shortcuts
    word_constant_byte,   // word op constant into a byte
    constant_word_word,   // constant op word into a word
    constant_dword_dword, // constant op dword into a dword, word by word
    dword_dword_dword,    // dword op dword into a dword, word by word
    constants,            // two constants: the folded value loaded
    constant_accumulate,  // constant op byte or word: low byte into W0
    constant_byte,        // the same into a byte (in place when D is R)
    constant_into_byte,   // the same into a byte, always through W0
    constant_word,        // the same into a word: the upper byte is the constant's or 0
    constant_bit,         // constant op byte or word into a bit (AND: by the zero flag)
    byte_bit,             // byte or word with a bit: low byte into W0
    byte_bit_byte,        // the same into a byte
    byte_bit_bit,         // the same into a bit
    byte_bit_word,        // the same into a word
    word_bit_word,        // word op bit into a word: the upper byte kept or cleared
    constant_bit_w0,      // constant op bit: into W0
    constant_bit_byte,    // the same into a byte
    constant_bit_word,    // the same into a word
    constant_bit_bit,     // constant op bit into a bit: by bit 0 of the constant
    bits,                 // bit op bit into W0
    bits_byte,            // the same into a byte
    bits_word,            // the same into a word
    bits_bit,             // bit op bit into a bit, written once into a port or latch
    // OR and XOR.
    byte_bit_or,           // byte with a bit: the byte unmasked, the gate on bit 0
    byte_bit_byte_or,      // the same into a byte, in place when D is L (OR)
    byte_bit_into_byte_or, // the same into a byte, always through W0
    byte_bit_bit_or,       // the same into a bit, bit 0 through the move
    masked_bit_bit_or,     // word with a bit into a bit: bit 0 masked first, then the gate
    byte_bit_word_or,      // byte with a bit into a word
    word_bit_word_or,      // word with a bit into a word: the upper byte copied
    constant_bit_w0_or,    // constant with a bit: the constant's low byte and the gate
    constant_bit_byte_or,
    constant_bit_word_or,
    byte_constant_bit_or, // byte or word with a constant into a bit: a copy for 0
    word_constant_bit_or, // the same with the word's own bit move
    constant_word_bit_or, // a constant OR a word into a bit: set when it is odd, else a copy
    bits_or,              // bit with bit into W0: the left bit's value, then the gate
    bits_byte_or,
    bits_word_or,
    bits_word_xor, // bit XOR bit into a word: counted, then the gate
};

// What runs after a forwarded member: a byte result in W0 into the dword destination, the
// high word 0, or the high word taken from the left or right operand (OR and XOR keep it).
enum class Bitwise_step : std::uint8_t {
    none,
    byte_to_dword,
    high_word_zero,
    high_of_left,
    high_of_right
};

// How the row passes its arguments on, to its shape or to the member it calls: as received,
// with the operands (each with its bit number) exchanged, or with the destination "WREG0".
enum class Bitwise_order : std::uint8_t { as_received, swapped, into_w0 };

struct Bitwise_row {
    Member_name name;
    Bitwise_shape shape = Bitwise_shape::forward;
    Bitwise_order order = Bitwise_order::as_received;
    Member_name forward_to = {};
    Bitwise_step then = Bitwise_step::none;
};

// The 125 rows of each family, in the order of the Integer_member_set.
std::span<const Bitwise_row> integer_and_rows();
std::span<const Bitwise_row> integer_or_rows();
std::span<const Bitwise_row> integer_xor_rows();

// Adds the three families' rows to the member registry.
void register_bitwise_members();

namespace bitwise_detail {

enum class Bitwise_operation : std::uint8_t { and_, or_, xor_ };

// Runs one row of a family for a call.
void run_bitwise_row(Bitwise_operation operation, const Bitwise_row& row,
                     const Member_arguments& arguments);

} // namespace bitwise_detail
