#pragma once
// Moves whose source is 32 or 64 bits wide: copies, narrowings, the widening of a dword to 64
// bits, and the conversions between integers and floats through the soft-float routines.

#include <cstdint>
#include <string>

void move_dword_to_dword(const std::string& src, const std::string& dst);
void move_float_to_float(const std::string& src, const std::string& dst);
// The same copy where the caller has both operands' addresses (get_operand_address) at hand.
void move_float_to_float_at(const std::string& src, std::int32_t src_address,
                            const std::string& dst, std::int32_t dst_address);
void move_qword_to_qword(const std::string& src, const std::string& dst);
void move_double_to_double(const std::string& src, const std::string& dst);
void move_dword_to_byte(const std::string& src, const std::string& dst);
void move_dword_to_word(const std::string& src, const std::string& dst);
void move_dword_to_byte_in_w0(const std::string& src);
void move_dword_to_bit(const std::string& src, const std::string& var, std::uint8_t bit);
// The same moves with the source's sign given by a caller that holds the value.
void move_dword_to_qword(const std::string& src, const std::string& dst, bool source_signed);

// A conversion through a library routine: the source loaded into W0 by load_source, the
// routine called, the result stored from W0 by store. Requests the routine in every pass.
using Register_move = void (*)(const std::string& src, const std::string& dst);
void convert_through_routine(Register_move load_source, const std::string& src,
                             const std::string& routine, Register_move store,
                             const std::string& dst);

void convert_dword_to_float(const std::string& src, const std::string& dst, bool source_signed);
void convert_dword_to_double(const std::string& src, const std::string& dst, bool source_signed);
void convert_float_to_byte_by_sign(const std::string& src, const std::string& dst,
                                   bool dest_signed);
void convert_float_to_word_by_sign(const std::string& src, const std::string& dst,
                                   bool dest_signed);
void convert_float_to_dword_by_sign(const std::string& src, const std::string& dst,
                                    bool dest_signed);
void convert_float_to_qword_by_sign(const std::string& src, const std::string& dst,
                                    bool dest_signed);
void convert_float_to_bit(const std::string& src, const std::string& var, std::uint8_t bit);
void convert_float_to_wreg_signed(const std::string& src);
void convert_float_to_double(const std::string& src, const std::string& dst);
void convert_double_to_float(const std::string& src, const std::string& dst);
void convert_double_to_byte_by_sign(const std::string& src, const std::string& dst,
                                    bool dest_signed);
void convert_double_to_word_by_sign(const std::string& src, const std::string& dst,
                                    bool dest_signed);
void convert_double_to_dword_by_sign(const std::string& src, const std::string& dst,
                                     bool dest_signed);
void convert_double_to_bit(const std::string& src, const std::string& var, std::uint8_t bit);

// Word k of an operand: the same text for an indirect operand, the next W registers for a
// register, the "HH" parts for a variable.
std::string word_part(const std::string& operand, int k);
// Calls a library routine and asks for its text.
void call_library_routine(const std::string& routine);
// The 64-bit value in W0..W3 after the low 32 bits were put in W0:W1: the upper words are
// filled with the sign of W1, and the whole stored into dst (not a W register).
void store_sign_extended_w0_to_qword(const std::string& dst);
