/*
 * Declares the functions that produce a bitwise complement for each supported pairing of operand
 * kinds. Operands travel as text in strings and nothing is returned, so a caller learns of no
 * outcome through the return value. The kinds settle the parameter list: a destination string is
 * there unless the result goes to the accumulator, and a bit operand is followed directly by its
 * bit number. Signs come last, source before destination. Not every pairing exists, so a caller
 * has to work from the pairs declared here.
 */
#pragma once
// The "~" generators: the bitwise complement of one operand into a destination, one member
// per source kind and destination kind, and complement_acc for W0's low byte in place.
// Found by kinds through find_prefix_generator('~', ...).
// Each takes the signs the caller's source and destination values hold (a view's own, a
// temporary's by what wrote it); a member into the accumulator takes the source's only.

#include "compiler/expr/Prefix_generators.h"

#include <cstdint>
#include <string>

// Takes no operand and no sign, so the value must already be in W0's low byte when this is called,
// and that value is replaced by its complement.
void complement_acc();
// With no destination string, the caller must treat the accumulator as overwritten by the result.
void complement_byte_to_acc(const std::string& source, bool source_signed);
// Both strings have the same type, and so do both flags, so swapping either pair still compiles.
// Keep the order source, destination, source sign, destination sign.
void complement_byte_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed);
// The bit number belongs to dest and sits before the flags. An integer and a bool convert to each
// other silently, so a misplaced argument here raises no type error.
void complement_byte_to_bit(const std::string& source, const std::string& dest,
                            std::uint8_t dest_bit, bool source_signed, bool dest_signed);
// The source sign matters once a byte is widened before the complement, as C does. Byte 0x80
// becomes 0x0080 if unsigned and 0xFF80 if signed, and the complements are 0xFF7F and 0x007F.
void complement_byte_to_word(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed);
void complement_byte_to_dword(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed);
// Quad destinations are declared for byte, word and quad sources only.
void complement_byte_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed);
void complement_byte_to_float(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed);
void complement_byte_to_double(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed);
// A constant is also passed as a string, with its sign given separately, so the type system cannot
// tell it from the name of a stored operand.
void complement_const_to_acc(const std::string& source, bool source_signed);
void complement_const_to_byte(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed);
void complement_const_to_bit(const std::string& source, const std::string& dest,
                             std::uint8_t dest_bit, bool source_signed, bool dest_signed);
void complement_const_to_word(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed);
void complement_const_to_dword(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed);
void complement_const_to_float(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed);
void complement_const_to_double(const std::string& source, const std::string& dest,
                                bool source_signed, bool dest_signed);
// Here the bit number qualifies the source, so it comes straight after it and before the sign.
void complement_bit_to_acc(const std::string& source, std::uint8_t source_bit, bool source_signed);
void complement_bit_to_byte(const std::string& source, std::uint8_t source_bit,
                            const std::string& dest, bool source_signed, bool dest_signed);
// The only form with two bit numbers, each following its own string. In C terms the complement of
// 1 is 0xFE in the low byte: its lowest bit is 0, yet the whole value is nonzero. Taking the low
// bit and testing for nonzero would therefore store different results, which matters for each
// member that ends in a bit.
void complement_bit_to_bit(const std::string& source, std::uint8_t source_bit,
                           const std::string& dest, std::uint8_t dest_bit, bool source_signed,
                           bool dest_signed);
void complement_bit_to_word(const std::string& source, std::uint8_t source_bit,
                            const std::string& dest, bool source_signed, bool dest_signed);
void complement_bit_to_dword(const std::string& source, std::uint8_t source_bit,
                             const std::string& dest, bool source_signed, bool dest_signed);
void complement_bit_to_float(const std::string& source, std::uint8_t source_bit,
                             const std::string& dest, bool source_signed, bool dest_signed);
void complement_bit_to_double(const std::string& source, std::uint8_t source_bit,
                              const std::string& dest, bool source_signed, bool dest_signed);
// Accumulator results are declared for byte, constant, bit, word and dword sources; quad, float
// and double sources always need a destination string.
void complement_word_to_acc(const std::string& source, bool source_signed);
void complement_word_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed);
void complement_word_to_bit(const std::string& source, const std::string& dest,
                            std::uint8_t dest_bit, bool source_signed, bool dest_signed);
// At equal width the complement has the same bit pattern whether the operand is read as signed or
// unsigned. The flags change how those bits are read, not the bits.
void complement_word_to_word(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed);
void complement_word_to_dword(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed);
void complement_word_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed);
void complement_word_to_float(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed);
void complement_word_to_double(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed);
void complement_dword_to_acc(const std::string& source, bool source_signed);
void complement_dword_to_byte(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed);
void complement_dword_to_bit(const std::string& source, const std::string& dest,
                             std::uint8_t dest_bit, bool source_signed, bool dest_signed);
// For an integer narrowed by truncation, the low word of the result depends only on the low word
// of the source: 0x12345678 complements to 0xEDCBA987, whose low word 0xA987 is the complement of
// 0x5678.
void complement_dword_to_word(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed);
void complement_dword_to_dword(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed);
void complement_dword_to_float(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed);
void complement_dword_to_double(const std::string& source, const std::string& dest,
                                bool source_signed, bool dest_signed);
// The only member with a quad source, so a quad operand can be complemented only into another
// quad.
void complement_quad_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed);
// Standard C defines ~ for integer operands only, so its rules do not settle the result for this
// source or for the other float and double sources below.
void complement_float_to_byte(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed);
void complement_float_to_bit(const std::string& source, const std::string& dest,
                             std::uint8_t dest_bit, bool source_signed, bool dest_signed);
void complement_float_to_word(const std::string& source, const std::string& dest,
                              bool source_signed, bool dest_signed);
void complement_float_to_dword(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed);
void complement_float_to_float(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed);
void complement_float_to_double(const std::string& source, const std::string& dest,
                                bool source_signed, bool dest_signed);
void complement_double_to_byte(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed);
// Same parameter order as the other members that end in a bit: the number selects the bit within
// dest, never within source.
void complement_double_to_bit(const std::string& source, const std::string& dest,
                              std::uint8_t dest_bit, bool source_signed, bool dest_signed);
void complement_double_to_word(const std::string& source, const std::string& dest,
                               bool source_signed, bool dest_signed);
void complement_double_to_dword(const std::string& source, const std::string& dest,
                                bool source_signed, bool dest_signed);
void complement_double_to_float(const std::string& source, const std::string& dest,
                                bool source_signed, bool dest_signed);
// Sign flags are taken even where both kinds are floating, which keeps one parameter list for all
// pairs without a bit or accumulator operand.
void complement_double_to_double(const std::string& source, const std::string& dest,
                                 bool source_signed, bool dest_signed);
