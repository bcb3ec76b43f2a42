#pragma once
// The program-memory address of a label or code table into a variable, the signed float and
// double conversions, and the jump that ends a JUMP, BDC or BNDC statement.

#include <cstdint>
#include <optional>
#include <string>

void move_label_to_byte(const std::string& label, const std::string& dst);
void move_label_to_word(const std::string& label, const std::string& dst);
void move_label_to_dword(const std::string& label, const std::string& dst);
void move_label_to_qword(const std::string& label, const std::string& dst);
// Copies `reads` words (bytes when `bytes`) of the code table at `label` into RAM from `dest`
// on: W12 takes the RAM address, W0 the table's, and one repeated table read moves them all.
void copy_code_table_to_ram(const std::string& dest, const std::string& label, std::uint32_t reads,
                            bool bytes);
void move_label_to_bit(const std::string& label, const std::string& var, std::uint8_t bit);
void reject_label_to_float(const std::string& label, const std::string& dst);
void reject_label_to_double(const std::string& label, const std::string& dst);

void move_psv_label_to_byte(const std::string& label, const std::string& dst);
void move_psv_label_to_word(const std::string& label, const std::string& dst);
void move_psv_label_to_dword(const std::string& label, const std::string& dst);
void move_psv_label_to_qword(const std::string& label, const std::string& dst);
void move_psv_label_to_bit(const std::string& label, const std::string& var, std::uint8_t bit);
void reject_psv_label_to_float(const std::string& label, const std::string& dst);
void reject_psv_label_to_double(const std::string& label, const std::string& dst);

// A signed unit's float or double into an integer destination holding dest_signed (a view's
// own sign): an unsigned variable converts from 0 up by the unsigned routine, which sends a
// negative value on through the signed one; a signed destination, a register or an element's
// address by the signed routine.
void convert_float_to_byte_signed(const std::string& src, const std::string& dst, bool dest_signed);
void convert_float_to_word_signed(const std::string& src, const std::string& dst, bool dest_signed);
void convert_float_to_dword_signed(const std::string& src, const std::string& dst,
                                   bool dest_signed);
void convert_double_to_byte_signed(const std::string& src, const std::string& dst,
                                   bool dest_signed);
void convert_double_to_word_signed(const std::string& src, const std::string& dst,
                                   bool dest_signed);
void convert_double_to_dword_signed(const std::string& src, const std::string& dst,
                                    bool dest_signed);
// The sign src holds: its value's own, as the caller has it (value_signed: a variable's, a
// view's, the value worked out into a temporary); none for a W register or an operand of no
// symbol.
std::optional<bool> held_sign(const std::string& src, bool value_signed);
enum class Integer_source : std::uint8_t { byte, word, dword };
// An integer operand into a float or double by the sign it holds (held_sign), or as signed in
// a signed unit where it holds no known sign.
void convert_integer_to_real(Integer_source source, const std::string& src, const std::string& dst,
                             bool signed_unit, std::optional<bool> held, bool to_double);
// An integer into a float or double by the sign its value holds, which the caller gives: an
// unsigned value converts as unsigned, a signed one as two's complement.
void convert_byte_to_float_signed(const std::string& src, const std::string& dst,
                                  bool source_signed);
void convert_word_to_float_signed(const std::string& src, const std::string& dst,
                                  bool source_signed);
void convert_dword_to_float_signed(const std::string& src, const std::string& dst,
                                   bool source_signed);
void convert_byte_to_double_signed(const std::string& src, const std::string& dst,
                                   bool source_signed);
void convert_word_to_double_signed(const std::string& src, const std::string& dst,
                                   bool source_signed);
void convert_dword_to_double_signed(const std::string& src, const std::string& dst,
                                    bool source_signed);
// The signed integer-to-real conversions above convert an unsigned value as unsigned; these
// read every source as a two's complement number, as the signed comparisons compare it.
void convert_byte_to_float_twos_complement(const std::string& src, const std::string& dst);
void convert_word_to_float_twos_complement(const std::string& src, const std::string& dst);
void convert_dword_to_float_twos_complement(const std::string& src, const std::string& dst);
void convert_byte_to_double_twos_complement(const std::string& src, const std::string& dst);
void convert_word_to_double_twos_complement(const std::string& src, const std::string& dst);
void convert_dword_to_double_twos_complement(const std::string& src, const std::string& dst);

// Reads the rest of the statement as a label and writes "Goto <label>".
void emit_goto_rest_of_line();
