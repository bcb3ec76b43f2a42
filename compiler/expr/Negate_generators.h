/*
 * Emits, for an operand that carries a "-", the load and the negation as one step: in the loader's
 * variable path a prefixed operand goes to one of these instead of to a plain move, not after it.
 * The caller resolves the operand to text first, then the pair of source kind and destination kind
 * picks the member, so a new pair needs its own declaration here. Operands travel as text, with a
 * bit number beside each one of bit kind. The sign flags tell how to read the same stored bits,
 * which matters once the result is wider than the source.
 */
#pragma once
// The "-" generators: the two's-complement negation of one operand into a destination (a
// float or double by its sign bit), one member per source kind and destination kind, and
// negate_acc for W0's low byte in place. Found by kinds through find_prefix_generator('-', ...).
// Each takes the signs the caller's source and destination values hold (a view's own, a
// temporary's by what wrote it); a member into the accumulator takes the source's only.

#include "compiler/expr/Prefix_generators.h"

#include <cstdint>
#include <string>

// W0 must already hold the value. The loader gets there by loading a label, an array element or a
// command's result into W0 first and applying the prefix afterwards. No sign is needed, since
// negating a byte gives the same bits under both readings: 0x01 becomes 0xFF, and 0x80 stays 0x80.
void negate_acc();
void negate_byte_to_acc(const std::string& source, bool source_signed);
void negate_byte_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed);
// Bit 0 of a two's-complement negation equals bit 0 of the source: 5 and -5 both end in 1, 6 and
// -6 both in 0.
void negate_byte_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                        bool source_signed, bool dest_signed);
// Widening makes source_signed count. The byte 0xC8 is 200 unsigned, whose negation is 0xFF38 as a
// word, but -56 signed, whose negation is 0x0038.
void negate_byte_to_word(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed);
void negate_byte_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
void negate_byte_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed);
// The float range holds what a byte cannot: a signed byte of -128 negates to 128.0, while a
// negation kept in eight bits would still read -128.
void negate_byte_to_float(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
void negate_byte_to_double(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed);
// The loader passes the constant's low byte as decimal text: 300 arrives as "44". That is enough,
// because -44 and -300 share the low byte 0xD4.
void negate_const_to_acc(const std::string& source, bool source_signed);
void negate_const_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
void negate_const_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                         bool source_signed, bool dest_signed);
// Here the text is the full 32-bit value in signed decimal, so it may already start with a minus:
// 0xFFFFFFFF arrives as "-1". The loader passes source_signed as false even then, so the sign has
// to be taken from the text.
void negate_const_to_word(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
void negate_const_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed);
// The loader hands over the integer literal's own text, not its 32-bit form, so a wide decimal
// keeps its whole value. A float literal takes another route: its "-" is written into the text and
// it is loaded as a plain constant.
void negate_const_to_float(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed);
void negate_const_to_double(const std::string& source, const std::string& dest, bool source_signed,
                            bool dest_signed);
// A set bit counts as 1, so its negation is -1, 0xFF in a byte. A procedure's bit result does not
// come this way from the loader, which retypes it as a word with bit number 0.
void negate_bit_to_acc(const std::string& source, std::uint8_t source_bit, bool source_signed);
void negate_bit_to_byte(const std::string& source, std::uint8_t source_bit, const std::string& dest,
                        bool source_signed, bool dest_signed);
// Each bit number follows the name it belongs to. Names, numbers and flags convert or swap without
// a compile error, so keep this order in a call.
void negate_bit_to_bit(const std::string& source, std::uint8_t source_bit, const std::string& dest,
                       std::uint8_t dest_bit, bool source_signed, bool dest_signed);
void negate_bit_to_word(const std::string& source, std::uint8_t source_bit, const std::string& dest,
                        bool source_signed, bool dest_signed);
void negate_bit_to_dword(const std::string& source, std::uint8_t source_bit,
                         const std::string& dest, bool source_signed, bool dest_signed);
void negate_bit_to_float(const std::string& source, std::uint8_t source_bit,
                         const std::string& dest, bool source_signed, bool dest_signed);
void negate_bit_to_double(const std::string& source, std::uint8_t source_bit,
                          const std::string& dest, bool source_signed, bool dest_signed);
void negate_word_to_acc(const std::string& source, bool source_signed);
// Narrowing needs only the low byte of the source: 0x0102 negates to 0xFEFE, and 0x02 alone to
// 0xFE.
void negate_word_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed);
void negate_word_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                        bool source_signed, bool dest_signed);
void negate_word_to_word(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed);
// For a signed 0x8000 the order of widening and negating shows: widened first, the result is
// 0x00008000; negated as a word and then sign-extended, it would be 0xFFFF8000.
void negate_word_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
void negate_word_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed);
void negate_word_to_float(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
void negate_word_to_double(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed);
void negate_dword_to_acc(const std::string& source, bool source_signed);
void negate_dword_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
void negate_dword_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                         bool source_signed, bool dest_signed);
void negate_dword_to_word(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
// At equal width the lowest value has no positive counterpart: 0x80000000 negates to itself.
void negate_dword_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed);
void negate_dword_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
void negate_dword_to_float(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed);
void negate_dword_to_double(const std::string& source, const std::string& dest, bool source_signed,
                            bool dest_signed);
void negate_float_to_acc(const std::string& source, bool source_signed);
void negate_float_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
void negate_float_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                         bool source_signed, bool dest_signed);
void negate_float_to_word(const std::string& source, const std::string& dest, bool source_signed,
                          bool dest_signed);
void negate_float_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed);
// Flipping the sign bit leaves exponent and mantissa alone: 1.5 goes from 0x3FC00000 to
// 0xBFC00000, and zero becomes negative zero.
void negate_float_to_float(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed);
void negate_float_to_double(const std::string& source, const std::string& dest, bool source_signed,
                            bool dest_signed);
void negate_double_to_byte(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed);
void negate_double_to_bit(const std::string& source, const std::string& dest, std::uint8_t dest_bit,
                          bool source_signed, bool dest_signed);
// This also serves the accumulator: with no double member for it, the loader asks for a word with
// "WREG0" as the destination name and dest_signed false.
void negate_double_to_word(const std::string& source, const std::string& dest, bool source_signed,
                           bool dest_signed);
void negate_double_to_dword(const std::string& source, const std::string& dest, bool source_signed,
                            bool dest_signed);
void negate_double_to_float(const std::string& source, const std::string& dest, bool source_signed,
                            bool dest_signed);
void negate_double_to_double(const std::string& source, const std::string& dest, bool source_signed,
                             bool dest_signed);
// Quad destinations take integer sources only: byte, word, dword and quad.
void negate_quad_to_quad(const std::string& source, const std::string& dest, bool source_signed,
                         bool dest_signed);
