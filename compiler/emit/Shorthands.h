/*
 * Declares functions that write assembly instructions in the order they are called, so a sequence
 * of calls reads like the program it produces. Operands are passed as text, and the skip functions
 * act on whatever the caller emits next.
 */
#pragma once
// One-call names for the byte operations, literal operations on W0, status-flag and bit
// operations that the generators write again and again. A to_file flag of 0 leaves the result
// in W0 ("WREG") instead of in var.

#include <cstdint>
#include <string>

void emit_pwrsav_sleep();
void emit_retfie();
void emit_byte_neg(const std::string& var);
void emit_byte_com(const std::string& var, std::uint8_t to_file);
void emit_clrwdt_or_nop();
void emit_goto_instruction(const std::string& label);
void emit_byte_and(const std::string& var, std::uint8_t to_file);
void emit_w0_and_literal(const std::string& k);
void emit_w0_clr();
void emit_clrwdt();
// W0 is overwritten whichever value to_file has.
void emit_byte_swap(const std::string& var, std::uint8_t to_file);
void emit_byte_sub(const std::string& var, std::uint8_t to_file);
void emit_byte_inc(const std::string& var, std::uint8_t to_file);
void emit_byte_dec(const std::string& var, std::uint8_t to_file);
void emit_byte_xor(const std::string& var, std::uint8_t to_file);
void emit_w0_xor_literal(const std::string& k);
void emit_byte_ior(const std::string& var, std::uint8_t to_file);
// W0 may be overwritten when var is in far memory; the same holds for emit_byte_setm.
void emit_byte_clr(const std::string& var);
void emit_byte_setm(const std::string& var);
// Takes a decimal number only, whereas emit_w0_mov_byte_literal also accepts other text.
void emit_w0_sub_literal(const std::string& k);
void emit_byte_add(const std::string& var, std::uint8_t to_file);
void emit_w0_add_literal(const std::string& k);
void emit_w0_mov_byte_literal(const std::string& k);
void emit_byte_mov_from_wreg(const std::string& var);
void emit_byte_mov(const std::string& var, std::uint8_t to_file);
// The caller emits the single-word instruction to be skipped directly after this call.
void emit_byte_dec_skip_if_zero(const std::string& var, std::uint8_t to_file);
// Both rotations pass through the carry, so its state before the call decides the bit that enters.
void emit_byte_rrc(const std::string& var, std::uint8_t to_file);
void emit_byte_rlc(const std::string& var, std::uint8_t to_file);
void emit_byte_rotate_right(const std::string& var, std::uint8_t to_file);
void emit_byte_rotate_left(const std::string& var, std::uint8_t to_file);
void emit_skip_if_bit_set(const std::string& var, std::uint8_t bit);
void emit_skip_if_bit_clear(const std::string& var, std::uint8_t bit);
void emit_clear_carry();
void emit_set_carry();
void emit_clear_zero();
void emit_set_zero();
// The four flag skips test SR as it stands, so they belong directly after the instruction that
// sets the flag.
void emit_skip_if_carry();
void emit_skip_if_no_carry();
void emit_skip_if_zero();
void emit_skip_if_not_zero();
void emit_set_bit(const std::string& var, std::uint8_t bit);
void emit_clear_bit(const std::string& var, std::uint8_t bit);
void emit_w0_ior_literal(const std::string& k);
void emit_byte_addc(const std::string& var, std::uint8_t to_file);
